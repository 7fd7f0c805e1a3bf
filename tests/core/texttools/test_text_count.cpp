#include <gtest/gtest.h>

#include "core/texttools/text_count.h"

namespace proseloom {
namespace {

TEST(TextCount, CharactersSpacesAndLines) {
    EXPECT_EQ(CountCharacters("中a\r\n"), 3);
    EXPECT_EQ(CountCharacters("a\r\r\nb\n\n"), 6);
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

}  // namespace
}  // namespace proseloom
