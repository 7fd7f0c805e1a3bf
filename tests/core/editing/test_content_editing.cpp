/*
 * Tests reference colouring, key sequences and name completion over an ElementIndex of libraries.
 * Entry builds one library and SampleIndex three, one of them excluded. WalkedSpans is a slow
 * reference walk that ReferenceSpans must equal, on fixed cases, on random lines and on byte
 * ranges. BuildCandidateIndex turns the index into completion candidates that FindCandidates
 * filters by the typed fragment. Removing candidates through CandidatePositions and
 * RemoveCandidates must leave what a rebuild over the changed index gives.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/editing/content_editing.h"
#include "core/library/element_index.h"
#include "core/library/library_names.h"
#include "core/textio/regex.h"

namespace proseloom {
namespace {

struct Element {
    std::string name;
    int type = 0;
};

ElementIndexEntry Entry(std::string library, const std::vector<Element>& elements,
                        bool excluded = false) {
    ElementIndexEntry entry{std::move(library), {}, {}, {}, excluded};
    for (const Element& element : elements) {
        entry.elementNames.push_back(element.name);
        entry.elementTypes.push_back(element.type);
        // Record numbers run 1, 2, 3 in list order, so in 甲 北京 is record 1 and 北 京 is record 4.
        entry.recordNumbers.push_back(static_cast<int>(entry.recordNumbers.size()) + 1);
    }
    return entry;
}

// 京 is in two checked libraries with different types, 海 only in an excluded one, 城 in the
// excluded one first, 怪 has an unknown type code.
ElementIndex SampleIndex() {
    ElementIndex index;
    index.AddLibrary(Entry("停用", {{"海", 1}, {"城", 2}, {"北京", 4}}, true));
    index.AddLibrary(Entry("甲", {{"北京", 0}, {"京", 1}, {"标题", 2}, {"北 京", 3}}));
    index.AddLibrary(Entry("乙", {{"京", 3}, {"城", 4}, {"怪", 7}, {"a", 3}}));
    return index;
}

// The reference behaviour: the pattern's matches, each looked up by walking every checked
// library's names in order.
std::vector<ReferenceSpan> WalkedSpans(std::string_view line, const ElementIndex& index) {
    ScriptRegex regex;
    // A lazy run of one or more characters that are neither brackets nor line ends, between 【 and
    // 】.
    EXPECT_TRUE(regex.Create("【([^【】\\r\\n]+?)】"));
    std::vector<ReferenceSpan> spans;
    const int count = regex.Execute(line);
    // Matches are numbered from 1.
    for (int i = 1; i <= count; ++i) {
        const RegexSpan match = regex.MatchValueAt(i);
        const std::string name = regex.SubMatch(i, 1);
        std::optional<int> type;
        for (const ElementIndexEntry& entry : index.Entries()) {
            if (entry.excluded) continue;
            // The first non-excluded library holding the name decides, and within it the first
            // occurrence.
            for (std::size_t n = 0; n < entry.elementNames.size() && !type; ++n)
                if (entry.elementNames[n] == name) type = entry.elementTypes[n];
            if (type) break;
        }
        // Type codes 0 to 4 become colours 1 to 5; other codes and unknown names give no span.
        // Offsets and lengths are in bytes.
        if (type && *type >= 0 && *type <= 4)
            spans.push_back({match.byteStart, match.byteEnd - match.byteStart, *type + 1});
    }
    return spans;
}

TEST(ReferenceSpans, ColoursKnownReferencesByTheFirstCheckedLibrary) {
    const ElementIndex index = SampleIndex();
    using S = std::vector<ReferenceSpan>;
    // Each bracket and Chinese character takes 3 UTF-8 bytes, so 【北京】 gives offset 0, length 12
    // and colour 0 + 1, and in 【北【京】 only 【京】, at byte 6, matches.
    const struct {
        std::string line;
        S spans;
    } cases[] = {
        {"【北京】", {{0, 12, 1}}},  // 甲's type 0, not the excluded library's 4
        {"【京】", {{0, 9, 2}}},     // 甲 before 乙
        {"【城】", {{0, 9, 5}}},     // only 乙 counts
        {"【海】", {}},              // only in an excluded library
        {"【无】", {}},
        {"【怪】", {}},               // unknown type code
        {"【北【京】", {{6, 9, 2}}},  // only the inner part
        {"a【北 京】b【a】", {{1, 13, 4}, {15, 7, 4}}},
        {"【】【京", {}},
        {"【北京\r\n】", {}},
        {"【京】】【京】\r\n", {{0, 9, 2}, {12, 9, 2}}},
        {"", {}},
    };
    // Both the function and the reference walk must give the expected spans.
    for (const auto& c : cases) {
        EXPECT_EQ(ReferenceSpans(c.line, index), c.spans) << c.line;
        EXPECT_EQ(WalkedSpans(c.line, index), c.spans) << c.line;
    }
}

TEST(ReferenceSpans, EqualsTheWalkOverEveryIndexState) {
    // Random lines over the characters that matter, against three states of the index.
    const std::vector<std::string> pieces = {"【", "】", "北", "京", "城", "海",
                                             "a",  " ",  "\r", "\n", "怪", "标题"};
    // Three states: as built, with 甲 also excluded, and with 停用 included.
    std::vector<ElementIndex> indexes(3, SampleIndex());
    indexes[1].SetExcluded("甲", true);
    indexes[2].SetExcluded("停用", false);
    // A fixed seed makes every failure repeatable.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        // Lines of 0 to 13 pieces.
        const int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) line += pieces[random() % pieces.size()];
        for (const ElementIndex& index : indexes)
            ASSERT_EQ(ReferenceSpans(line, index), WalkedSpans(line, index)) << line;
        // Any part of the line gives the spans that overlap it.
        const std::size_t from = random() % (line.size() + 1);
        // from lies in 0..size and to in from..size+1, so the range may run past the end of the
        // line.
        const std::size_t to = from + random() % (line.size() + 2 - from);
        std::vector<ReferenceSpan> overlapping;
        for (const ReferenceSpan& span : ReferenceSpans(line, indexes[0]))
            if (span.offset < to && span.offset + span.length > from) overlapping.push_back(span);
        ASSERT_EQ(ReferenceSpans(line, indexes[0], from, to), overlapping)
            << line << " " << from << " " << to;
    }
}

TEST(KeySequence, InitialsForCharactersWithReadingsOthersKept) {
    const struct {
        std::string text;
        std::string keys;
    } cases[] = {
        {"北京", "bj"},
        {"【北京】", "【bj】"},
        {"ab北", "abb"},
        {"行了", "xl"},
        {"北 京", "b j"},
        {"\r\n北", "\r\nb"},
        {"😀Ａ", "😀Ａ"},
        {"", ""},
        {"\xff北",
         "\xff"
         "b"},
    };
    // The \xff case is split into two literals because "\xffb" would read b as another hex digit
    // of the escape.
    for (const auto& c : cases) EXPECT_EQ(KeySequence(c.text), c.keys) << c.text;
}

TEST(AutoInputFragment, FromTheLastOpeningBracket) {
    const struct {
        std::string line;
        std::optional<std::string> fragment;
    } cases[] = {
        {"【", "【"},
        {"写【b", "【b"},
        {"【甲】乙【bj", "【bj"},
        {"【甲】乙", "【甲】乙"},
        {"北京", std::nullopt},
        {"", std::nullopt},
    };
    // The fragment runs from the last 【 to the line's end, even past a closed reference; a line
    // with no 【 gives nothing.
    for (const auto& c : cases) EXPECT_EQ(AutoInputFragment(c.line), c.fragment) << c.line;
}

TEST(FindCandidates, MatchByKeySequenceInIndexOrder) {
    const CandidateIndex candidates = BuildCandidateIndex(SampleIndex());
    using V = std::vector<std::string>;
    // 【b matches 北京, 标题 and 北 京 by their initials, while 【b followed by a blank matches only 北 京,
    // whose key keeps the blank. 【j gives 京 twice, once per library, and 【 alone lists every
    // candidate in index order without 停用's elements.
    const struct {
        std::string fragment;
        V found;
    } cases[] = {
        {"【b", {"【北京】", "【标题】", "【北 京】"}},
        {"【bj", {"【北京】"}},
        {"【北", {"【北京】", "【标题】", "【北 京】"}},
        {"【北京", {"【北京】"}},
        {"【北京】", {"【北京】"}},
        {"【b ", {"【北 京】"}},
        {"【j", {"【京】", "【京】"}},  // one per library holding it
        {"【海", {}},                   // excluded library
        {"【x", {}},
        {"【",
         {"【北京】", "【京】", "【标题】", "【北 京】", "【京】", "【城】", "【怪】", "【a】"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCandidates(candidates, c.fragment), c.found) << c.fragment;
}

// Dropping deleted elements' candidates gives what a rebuild over the changed index gives,
// without visiting every other element's key.
TEST(RemoveCandidates, EqualsARebuildAfterTheDeletions) {
    ElementIndex index = SampleIndex();
    CandidateIndex candidates = BuildCandidateIndex(index);
    // 京 of 乙 (the second 京 of the list), 北京 and 北 京 of 甲; 停用 is excluded: its elements
    // were never candidates.
    std::vector<std::size_t> positions = CandidatePositions(index, "乙", {1, 77});
    // Records 4 and 1 of 甲 are at positions 3 and 0 and come back ascending, as 0 then 3.
    const std::vector<std::size_t> first = CandidatePositions(index, "甲", {4, 1});
    positions.insert(positions.end(), first.begin(), first.end());
    EXPECT_EQ(positions, (std::vector<std::size_t>{4, 0, 3}));
    EXPECT_TRUE(CandidatePositions(index, "停用", {2}).empty());
    EXPECT_TRUE(CandidatePositions(index, "无", {1}).empty());
    // The same records are deleted from the index, so the trimmed candidates can be compared with
    // a rebuild.
    index.RemoveElements("乙", {1});
    index.RemoveElements("甲", {1, 4});
    index.RemoveElements("停用", {2});
    RemoveCandidates(candidates, positions);
    const CandidateIndex rebuilt = BuildCandidateIndex(index);
    EXPECT_EQ(candidates.references, rebuilt.references);
    EXPECT_EQ(candidates.keys, rebuilt.keys);
}

TEST(FindCandidates, StopsAtTheLimit) {
    std::vector<Element> many;
    for (int i = 0; i < 150; ++i) many.push_back({"北" + std::to_string(i), 0});
    ElementIndex index;
    index.AddLibrary(Entry("甲", many));
    const CandidateIndex candidates = BuildCandidateIndex(index);
    // The bare 【 would match all 150 names; the result is capped at kMaxCandidates in index order,
    // ending at 北99.
    const auto found = FindCandidates(candidates, "【");
    ASSERT_EQ(found.size(), kMaxCandidates);
    EXPECT_EQ(found.front(), "【北0】");
    EXPECT_EQ(found.back(), "【北99】");
    // The third argument caps the result at 3: the first three names whose keys start with b1.
    EXPECT_EQ(FindCandidates(candidates, "【b1", 3),
              (std::vector<std::string>{"【北1】", "【北10】", "【北11】"}));
}

TEST(CandidateSeparator, NamesCannotHoldItSoEntriesWithBlanksStayWhole) {
    // kCandidateSeparator is the 0x1e byte that JoinCandidates puts between entries; a name
    // holding it is refused, while a blank is allowed.
    EXPECT_FALSE(EntryNameProblem(std::string("北") + kCandidateSeparator + "京", true).empty());
    EXPECT_TRUE(EntryNameProblem("北 京", true).empty());
    const std::vector<std::string> entries = {"【北 京】", "【标题】"};
    EXPECT_EQ(JoinCandidates(entries), "【北 京】\x1e【标题】");
    EXPECT_EQ(JoinCandidates({}), "");
}

}  // namespace
}  // namespace proseloom
