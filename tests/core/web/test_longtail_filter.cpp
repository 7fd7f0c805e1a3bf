/*
 * Tests for the long-tail phrase filters. PhraseSimilarity scores a phrase against the seed word.
 * PassesFilters combines that score with the mustContain, fuzzy, include and exclude switches of
 * LongTailFilters.
 */
#include <gtest/gtest.h>

#include "core/web/longtail_filter.h"

namespace proseloom {
namespace {

// Each seed character can be matched by only one phrase character, so the repeated 女 in 女女 covers
// half of 女装 and scores 50. An empty side on either end scores 0.
TEST(PhraseSimilarity, MatchesEachCharacterOnce) {
    EXPECT_EQ(PhraseSimilarity("装女", "女装"), 100);
    EXPECT_EQ(PhraseSimilarity("女鞋男包", "女装"), 37);
    EXPECT_EQ(PhraseSimilarity("女女", "女装"), 50);
    EXPECT_EQ(PhraseSimilarity("", "女装"), 0);
    EXPECT_EQ(PhraseSimilarity("女装", ""), 0);
}

TEST(PassesFilters, AppliesTheChecksInOrder) {
    LongTailFilters filters;
    struct Case {
        const char* phrase;
        bool passes;
    };
    // Under default filters the reordered 装女 passes although it does not contain 女装. 女鞋男包 and the
    // empty phrase fail.
    const Case defaults[] = {{"女装夏季", true}, {"装女", true}, {"女鞋男包", false}, {"", false}};
    for (const Case& c : defaults)
        EXPECT_EQ(PassesFilters(c.phrase, "女装", filters), c.passes) << c.phrase;

    // With fuzzy off, 装女 fails, so the default filters accept it only through the similarity
    // score.
    filters.fuzzy = false;
    EXPECT_FALSE(PassesFilters("装女", "女装", filters));
    filters.mustContain = false;
    EXPECT_TRUE(PassesFilters("男鞋", "女装", filters));
    // Default filters accept a phrase that differs from the seed only in letter case.
    EXPECT_TRUE(PassesFilters("ABC", "abc", LongTailFilters{}));

    filters.include = true;
    filters.includeWords = "夏|冬";
    EXPECT_TRUE(PassesFilters("女装夏季", "女装", filters));
    EXPECT_FALSE(PassesFilters("女装春季", "女装", filters));
    // Exclude wins over include: 女装夏季 has the included 夏 but also the excluded 季.
    filters.exclude = true;
    filters.excludeWords = "品牌|季";
    EXPECT_FALSE(PassesFilters("女装夏季", "女装", filters));
    EXPECT_TRUE(PassesFilters("冬天女装", "女装", filters));
}

TEST(PassesFilters, AnEmptyIncludeListRestrictsNothing) {
    LongTailFilters filters;
    filters.include = true;
    // A list made only of separators holds no words, so it does not reject anything.
    filters.includeWords = "|";
    EXPECT_TRUE(PassesFilters("女装夏季", "女装", filters));
}

}  // namespace
}  // namespace proseloom
