#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/texttools/text_count.h"

namespace proseloom {
namespace {

TEST(TextCount, CharactersSpacesAndLines) {
    EXPECT_EQ(CountCharacters("中a\r\n"), 3);
    EXPECT_EQ(CountCharacters("a\r\r\nb\n\n"), 5);
    EXPECT_EQ(CountCharacters(""), 0);
    EXPECT_EQ(CountSpaces(" a 中　b "), 3);  // U+3000 is no space here
    EXPECT_EQ(CountLines("abc"), 1);
    EXPECT_EQ(CountLines(""), 1);
    EXPECT_EQ(CountLines("a\r\nb\nc\rd\r\n"), 5);
}

TEST(TextCount, OccurrencesIgnoreCaseAndDoNotOverlap) {
    EXPECT_EQ(CountOccurrences("Abcabc ABC", "abc"), 3);
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("中国中国", "中"), 2);
    EXPECT_EQ(CountOccurrences("abc", "x"), 0);
}

// An empty text would be found again at the same place for ever.
TEST(TextCount, AnEmptyTextOccursNever) {
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
    EXPECT_EQ(CountOccurrences("", ""), 0);
}

TEST(TextCount, SizeTexts) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1234567, "1.18 MB"},
        {1048575, "1024 KB"},  // 1023.999 rounds to two decimals
        {std::uint64_t{5} << 40, "5 TB"},
        {std::numeric_limits<std::uint64_t>::max(), "16 EB"},
    };
    for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace proseloom
