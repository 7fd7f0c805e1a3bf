/*
 * Checks WrapKnownNames against PlainWrap, a direct version of the same rules, on fixed cases and
 * on random texts. WrapKnownNames puts 【】 around each occurrence of a known name that does not
 * already sit inside a reference. Names are tried longest first by GB18030 length, so a longer
 * name claims its text before the shorter names within it can. KnownElementNames, PrepareWrapNames
 * and Gb18030Length, which supply, order and measure the names, are checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "core/editing/wrap_known_names.h"
#include "core/library/element_index.h"
#include "core/textio/charset_conversion.h"

namespace proseloom {
namespace {

const std::string kOpen = "【";
const std::string kClose = "】";

std::size_t GbLength(std::string_view text) { return EncodedBytes(text, "GB18030").size(); }

// The plain algorithm on a string: one search over the whole text per name, longest first.
std::string PlainWrap(std::string text, const std::vector<std::string>& names) {
    // Name indices are sorted by GB18030 length, longest first; on equal length the later name
    // goes first, as the two 去北京城 cases require.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::size_t la = GbLength(names[a]), lb = GbLength(names[b]);
        return la != lb ? la > lb : a > b;
    });
    for (const std::size_t n : order) {
        const std::string& name = names[n];
        // An empty name is found at every position, so the search loop below would never advance.
        if (name.empty()) continue;
        std::size_t pos = 0;
        std::size_t at;
        while ((at = text.find(name, pos)) != std::string::npos) {
            // The nearest 【 before this occurrence matters only if it lies beyond the text already
            // handled, that is open >= pos.
            const std::size_t open = at > 0 ? text.rfind(kOpen, at - 1) : std::string::npos;
            if (open != std::string::npos && open >= pos) {
                const std::size_t close = text.find(kClose, at + name.size());
                // The occurrence already sits in a reference when a 】 follows within 100 GB18030
                // bytes of the name's start and no other 【 stands in between; the search then
                // skips past that 】. With 北京 followed by 47 长 the span is 4 + 94 = 98 bytes and
                // the reference stands; with 48 长 it is 100, so 北京 gets wrapped.
                if (close != std::string::npos && GbLength(text.substr(at, close - at)) < 100 &&
                    text.rfind(kOpen, close) == open) {
                    pos = close + kClose.size();
                    continue;
                }
            }
            // A 【 or 】 already touching the name is reused rather than doubled, as in the 【北京 and
            // 北京】 cases.
            if (at < kOpen.size() || text.compare(at - kOpen.size(), kOpen.size(), kOpen) != 0) {
                text.insert(at, kOpen);
                at += kOpen.size();
            }
            const std::size_t end = at + name.size();
            if (text.compare(end, kClose.size(), kClose) != 0) text.insert(end, kClose);
            // Searching on after the 】 keeps a wrapped name from being found again. Shorter names
            // met later inside it are skipped by the reference check above.
            pos = end + kClose.size();
        }
    }
    return text;
}

std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// In the 【x北京 case the 】 lies 4 + 120 bytes from the name's start, too far for a reference, and
// the old 【 does not touch the name, so a new pair is inserted.
TEST(WrapKnownNames, Cases) {
    using V = std::vector<std::string>;
    const struct {
        std::string text;
        V names;
        std::string wrapped;
    } cases[] = {
        {"北京北京", {"北京"}, "【北京】【北京】"},
        {"【北京】", {"北京"}, "【北京】"},
        {"去北京城", {"北京", "京城"}, "去北【京城】"},  // equal lengths: the later name first
        {"去北京城", {"京城", "北京"}, "去【北京】城"},
        {"北京城", {"北京", "北京城", "京城"}, "【北京城】"},  // longest first
        {"【北京", {"北京"}, "【北京】"},
        {"北京】", {"北京"}, "【北京】"},
        {"【北京】北京", {"北京"}, "【北京】【北京】"},
        {"【去北京】", {"北京"}, "【去北京】"},
        {"【去北京城】", {"北京", "京城"}, "【去北京城】"},
        {"【甲】北京【乙】", {"北京"}, "【甲】【北京】【乙】"},
        {"北京", {"", "北京"}, "【北京】"},  // an empty name is passed over
        {"北京", {""}, "北京"},
        {"北京", {"【北京】", "北京】"}, "北京"},  // no reference can hold these
        {"", {"北京"}, ""},
        {"ab北京", {"ab", "京"}, "【ab】北【京】"},
        // Lengths in GB18030 bytes: abc北 (5) before 北京 (4), though both are 6 UTF-8 bytes.
        {"abc北京", {"abc北", "北京"}, "【abc北】京"},
        // The 】 within 100 GB18030 bytes of the name's start: 98 here, 100 in the next case.
        {"【北京" + Repeat("长", 47) + "】", {"北京"}, "【北京" + Repeat("长", 47) + "】"},
        {"【北京" + Repeat("长", 48) + "】", {"北京"}, "【北京】" + Repeat("长", 48) + "】"},
        {"【x北京" + Repeat("长", 60) + "】", {"北京"}, "【x【北京】" + Repeat("长", 60) + "】"},
        {"北京\r\n北京", {"北京"}, "【北京】\r\n【北京】"},
        {"😀北京😀", {"北京", "😀"}, "【😀】【北京】【😀】"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapKnownNames(c.text, c.names), c.wrapped) << c.text;
        // Names holding a bracket are dropped before PlainWrap, while WrapKnownNames must pass
        // them over on its own.
        std::vector<std::string> usable;
        for (const std::string& name : c.names)
            if (name.find(kOpen) == std::string::npos && name.find(kClose) == std::string::npos)
                usable.push_back(name);
        EXPECT_EQ(PlainWrap(c.text, usable), c.wrapped) << c.text;
    }
}

TEST(WrapKnownNames, EqualsThePlainAlgorithmOnRandomTexts) {
    const std::vector<std::string> pieces = {"北", "京", "城", "【",
                                             "】", "a",  "b",  Repeat("长", 20)};
    const std::vector<std::string> letters = {"北", "京", "城", "a", "b"};
    // The fixed seed gives every run the same texts. There are 3000 rounds of up to 15 pieces,
    // then 50 rounds of 2000 pieces, with up to four names of one to three letters each, and each
    // name is doubled one time in four.
    std::mt19937 random(7);
    for (int round = 0; round < 3050; ++round) {
        // The last rounds' long texts spread the brackets over several words and levels of the
        // position sets.
        const int pieceCount = round < 3000 ? static_cast<int>(random() % 16) : 2000;
        std::string text;
        for (int i = pieceCount; i > 0; --i) text += pieces[random() % pieces.size()];
        std::vector<std::string> names;
        for (int n = static_cast<int>(random() % 5); n > 0; --n) {
            std::string name;
            for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i)
                name += letters[random() % letters.size()];
            names.push_back(name);
            if (random() % 4 == 0) names.push_back(name);  // the same name in two libraries
        }
        const std::string plain = PlainWrap(text, names);
        // Both overloads, on prepared names and on the raw list, must match the plain result.
        ASSERT_EQ(WrapKnownNames(text, PrepareWrapNames(names)), plain)
            << text << " / " << ::testing::PrintToString(names);
        ASSERT_EQ(WrapKnownNames(text, names), plain);
    }
}

TEST(WrapKnownNames, NamesOfCheckedLibrariesInIndexOrder) {
    ElementIndex index;
    index.AddLibrary({"甲", {"北京", "京城"}, {0, 0}, {1, 2}, false});
    index.AddLibrary({"停用", {"城"}, {0}, {1}, true});
    index.AddLibrary({"乙", {"海", "北京"}, {0, 0}, {1, 2}, false});
    // The library whose last field is true is left out; the other libraries' names follow in index
    // order, with duplicates kept.
    EXPECT_EQ(KnownElementNames(index), (std::vector<std::string>{"北京", "京城", "海", "北京"}));
    // Preparing orders by GB18030 length: the three 4-byte names keep their order ahead of the
    // 2-byte 海.
    EXPECT_EQ(PrepareWrapNames(KnownElementNames(index)).names,
              (std::vector<std::string>{"北京", "京城", "北京", "海"}));
}

TEST(WrapKnownNames, EmptyNamesAndNamesWithBracketsAreLeftOut) {
    // An empty name occurs everywhere; searching on after it never moves on.
    EXPECT_EQ(PrepareWrapNames({"", "北京", "【北", "京】", ""}).names,
              (std::vector<std::string>{"北京"}));
    EXPECT_EQ(WrapKnownNames("北京", std::vector<std::string>{""}), "北京");
}

// Each case is compared with the byte count of a real conversion, including a 4-byte emoji, a CRLF
// pair and a lone 0xFF byte.
TEST(Gb18030Length, CountsTheBytesOfTheEncoding) {
    for (const std::string text : {"", "a", "北京", "€", "\u0080", "😀", "ǎü", "\r\n", "\xff"})
        EXPECT_EQ(Gb18030Length(text), GbLength(text)) << text;
}

}  // namespace
}  // namespace proseloom
