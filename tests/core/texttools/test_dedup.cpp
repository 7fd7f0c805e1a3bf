/*
 * Tests text deduplication. DedupItems splits text into items (lines unless a separator is given),
 * can compare on one sub-field, and keeps first occurrences, only unique items or only repeated
 * ones, joining the kept items with CR LF. FastDedupLines streams raw lines to a sink callback,
 * stops when the sink refuses, and returns how many lines it wrote. Shuffling, which must keep
 * every item, and the stepwise units of FormatDuration are tested too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/texttools/dedup.h"

namespace proseloom {
namespace {

// 777 and 321 appear twice and 222 three times; 123, 333, 555 and 655 appear once.
const char* kSevens = "777\r\n123\r\n321\r\n222\r\n333\r\n222\r\n321\r\n222\r\n555\r\n655\r\n777";

// Each kind keeps the order of first occurrences, so OnlyRepeated starts with 777, the list's
// opening item.
TEST(DedupItemsTest, KindsOnTheSevensList) {
    struct Case {
        DedupKind kind;
        std::string expected;
    };
    const Case cases[] = {
        {DedupKind::RemoveRepeats, "777\r\n123\r\n321\r\n222\r\n333\r\n555\r\n655"},
        {DedupKind::OnlyUnique, "123\r\n333\r\n555\r\n655"},
        {DedupKind::OnlyRepeated, "777\r\n321\r\n222"},
    };
    for (const Case& c : cases) {
        DedupOptions options;
        options.kind = c.kind;
        EXPECT_EQ(DedupItems(kSevens, options), c.expected) << static_cast<int>(c.kind);
    }
}

// The field is counted from 1, and 0 compares whole items. An empty separator means lines, and
// comparison is by bytes: "A" differs from "a" and " a" from "a". Empty items are dropped.
TEST(DedupItemsTest, KeysFieldsSeparatorsAndEmptyItems) {
    struct Case {
        std::string text, separator, subSeparator;
        int field;
        DedupKind kind;
        std::string expected;
    };
    // When the key repeats, OnlyRepeated keeps only the first item with that key, so "x;k"
    // survives and "y;k" does not.
    const Case cases[] = {
        {"11,22,33\n44,55,66\n77,22,88\n99,00,33", "", ",", 2, DedupKind::RemoveRepeats,
         "11,22,33\r\n44,55,66\r\n99,00,33"},
        {"11,22,33\n44,55,66\n77,22,88\n99,00,33", "", ",", 0, DedupKind::RemoveRepeats,
         "11,22,33\r\n44,55,66\r\n77,22,88\r\n99,00,33"},
        // Items with fewer fields share the empty key.
        {"a;b\nc\nd", "\r\n", ";", 2, DedupKind::RemoveRepeats, "a;b\r\nc"},
        {"a;b\nc\nd", "\r\n", ";", 2, DedupKind::OnlyUnique, "a;b"},
        {"a;b\nc\nd", "\r\n", ";", 2, DedupKind::OnlyRepeated, "c"},
        {"x;k\ny;k\nz", "", ";", 2, DedupKind::OnlyRepeated, "x;k"},
        {"A,a,a,b,", ",", "", 1, DedupKind::RemoveRepeats, "A,a,b"},
        {"a\r\n\r\nb\r\n\r\na", "\r\n", "", 1, DedupKind::RemoveRepeats, "a\r\nb"},
        {" a\na \na", "\n", "", 1, DedupKind::RemoveRepeats, " a\r\na \r\na"},
        {"x||y||x", "||", "", 1, DedupKind::OnlyUnique, "y"},
        {"", "", "", 1, DedupKind::RemoveRepeats, ""},
    };
    for (const Case& c : cases) {
        // Braced in the order separator, kind, subSeparator, field.
        DedupOptions options{c.separator, c.kind, c.subSeparator, c.field};
        EXPECT_EQ(DedupItems(c.text, options), c.expected) << c.text;
    }
}

std::string Fast(std::string_view bytes, DedupKind kind) {
    std::string out;
    // The sink appends each line plus "\n" to out and accepts every line.
    FastDedupLines(bytes, kind, AppendLines(out, "\n"));
    return out;
}

// Lines break on CR LF, LF or CR, and empty lines count as items. Each line is emitted when its
// kind is decided. For RemoveRepeats that is at its first sight, for OnlyRepeated at its second
// (222 repeats before 321 and 777), and for OnlyUnique at the end. Zero bytes stay inside a line.
TEST(FastDedupLinesTest, RawLinesInTheOrderOfTheirDecidingOccurrence) {
    struct Case {
        std::string bytes;
        DedupKind kind;
        std::string expected;
    };
    const Case cases[] = {
        {kSevens, DedupKind::RemoveRepeats, "777\n123\n321\n222\n333\n555\n655\n"},
        {kSevens, DedupKind::OnlyUnique, "123\n333\n555\n655\n"},
        // Second occurrence order, not first.
        {kSevens, DedupKind::OnlyRepeated, "222\n321\n777\n"},
        {"a\n\nb\n\na\n", DedupKind::RemoveRepeats, "a\n\nb\n"},
        {"a\n\nb\n\n", DedupKind::OnlyUnique, "a\nb\n"},
        {"a\n\nb\n\n", DedupKind::OnlyRepeated, "\n"},
        {"a\r\nb\na\rb", DedupKind::RemoveRepeats, "a\nb\n"},
        {"last", DedupKind::RemoveRepeats, "last\n"},
        {"", DedupKind::RemoveRepeats, ""},
        {std::string("a\0b\na\0c\na\0b", 11), DedupKind::RemoveRepeats,
         std::string("a\0b\na\0c\n", 8)},
    };
    for (const Case& c : cases) EXPECT_EQ(Fast(c.bytes, c.kind), c.expected) << c.bytes;
}

TEST(FastDedupLinesTest, StopsWhenTheSinkRefuses) {
    int given = 0;
    const std::uint64_t written = FastDedupLines("a\nb\nc\n", DedupKind::RemoveRepeats,
                                                 [&](std::string_view) { return ++given < 2; });
    EXPECT_EQ(written, 1u);
}

// 5000 distinct keys seen twice: RemoveRepeats must return exactly the first half, and OnlyUnique
// nothing.
TEST(FastDedupLinesTest, ManyKeysSurviveTheTableGrowing) {
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i) bytes += std::to_string(i) + "\n";
    std::string out = Fast(bytes, DedupKind::RemoveRepeats);
    EXPECT_EQ(out, bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(Fast(bytes, DedupKind::OnlyUnique), "");
}

TEST(ShuffleItemsTest, KeepsEveryItemEmptyOnesToo) {
    RandomGenerator rng(5);
    std::vector<std::string_view> items = ShuffleItemViews("a,b,,c,d,e", ",", rng);
    std::vector<std::string> sorted(items.begin(), items.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"", "a", "b", "c", "d", "e"}));
    // A single item without its separator is returned as it is.
    EXPECT_EQ(ShuffleItems("one", "", rng), "one");
}

TEST(FormatDurationTest, UnitsStepByStep) {
    struct Case {
        std::int64_t ms;
        std::string text;
    };
    // Values under 1000 stay in ms, then seconds, minutes, hours and days follow. A month is 30
    // days (3888000000 ms is 45 days, 1.5 months) and a year 360 days (540 days give 1.5). Two
    // decimals at most, trailing zeros dropped: 1234 gives 1.23, 60000 gives 1.
    const Case cases[] = {{15, "15 毫秒"},        {0, "0 毫秒"},     {1500, "1.5 秒"},
                          {90000, "1.5 分"},      {60000, "1 分"},   {5400000, "1.5 时"},
                          {129600000, "1.5 天"},  {1234, "1.23 秒"}, {3888000000, "1.5 月"},
                          {46656000000, "1.5 年"}};
    for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace proseloom
