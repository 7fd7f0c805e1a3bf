/*
 * Checks RandomInt and ShuffleBag, both of which draw from a shared RandomGenerator. Every test
 * seeds its generator with a fixed value, so runs repeat. Most tests draw many times and compare
 * the set of values seen with the expected range. ShuffleBag keeps its unused values between Draw
 * calls, so the range passed to Draw only matters once the bag is empty. The tests also read the
 * bag's pool and set its sparse fields directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/engine/random.h"

namespace proseloom {
namespace {

// Each case gives the requested bounds and the smallest and largest value that must appear. No
// range here has more than five values, so 400 draws are expected to hit every value and the set
// size equals max - min + 1. For example, {-5, 2} reads -5 as 0 and must give exactly 0, 1, 2;
// {-3, -9} collapses to 0..0.
TEST(RandomIntTest, StaysWithinBoundsInEitherOrderAndReadsNegativeAsZero) {
    struct Case {
        std::int64_t low, high, min, max;
    };
    const Case cases[] = {{3, 7, 3, 7},  {7, 3, 3, 7},   {-5, 2, 0, 2},
                          {4, -1, 0, 4}, {-3, -9, 0, 0}, {5, 5, 5, 5}};
    RandomGenerator rng(1);
    for (const Case& c : cases) {
        std::set<std::int64_t> seen;
        for (int i = 0; i < 400; ++i) seen.insert(RandomInt(rng, c.low, c.high));
        EXPECT_EQ(*seen.begin(), c.min) << c.low << ".." << c.high;
        EXPECT_EQ(*seen.rbegin(), c.max) << c.low << ".." << c.high;
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min + 1));
    }
}

TEST(RandomIntTest, SameSeedRepeatsTheSequence) {
    RandomGenerator a(42);
    RandomGenerator b(7);
    // b starts from another seed, so matching a over 50 draws shows that Seed restarts the
    // sequence the way the constructor does.
    b.Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomInt(a, 0, 1000000), RandomInt(b, 0, 1000000));
}

TEST(ShuffleBagTest, EveryValueOnceBeforeAnyComesAgain) {
    RandomGenerator rng(3);
    ShuffleBag bag;
    // Each cycle of five draws, once sorted, must be exactly 1..5, so no value repeats inside a
    // cycle and the bag refills between cycles.
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::vector<std::int64_t> drawn;
        for (int i = 0; i < 5; ++i) drawn.push_back(bag.Draw(rng, 1, 5));
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    }
}

TEST(ShuffleBagTest, RefillsOnlyWhenEmptyAndResetEmpties) {
    RandomGenerator rng(5);
    ShuffleBag bag;
    // This fills the bag with 1..3 and takes one value, leaving two.
    bag.Draw(rng, 1, 3);
    // Two values of the old range are left; a new range does not apply until they are used.
    for (int i = 0; i < 2; ++i) {
        const auto v = bag.Draw(rng, 10, 20);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 3);
    }
    // The bag is empty now, so this draw refills it from 10..20, leaving ten values behind.
    EXPECT_GE(bag.Draw(rng, 10, 20), 10);
    // Without Reset, the ten leftovers from 10..20 would be drawn before the 1..2 range applied.
    bag.Reset();
    EXPECT_TRUE(bag.pool.empty());
    EXPECT_LE(bag.Draw(rng, 1, 2), 2);
}

TEST(ShuffleBagTest, ReversedBoundsStillDrawFromTheRange) {
    RandomGenerator rng(9);
    ShuffleBag bag;
    std::set<std::int64_t> drawn;
    // The bounds are reversed, yet three draws must give exactly 4, 5 and 6.
    for (int i = 0; i < 3; ++i) drawn.insert(bag.Draw(rng, 6, 4));
    EXPECT_EQ(drawn, (std::set<std::int64_t>{4, 5, 6}));
}

TEST(ShuffleBagTest, HugeRangeDrawsWithoutListingIt) {
    RandomGenerator rng(4);
    ShuffleBag bag;
    std::set<std::int64_t> drawn;
    // The range 0..2^40 is far too large to list; 1000 draws must all differ while pool stays
    // empty.
    for (int i = 0; i < 1000; ++i) {
        const auto v = bag.Draw(rng, 0, std::int64_t{1} << 40);
        EXPECT_LE(v, std::int64_t{1} << 40);
        drawn.insert(v);
    }
    EXPECT_EQ(drawn.size(), 1000u);
    EXPECT_TRUE(bag.pool.empty());

    // A small sparse cycle still gives every value once.
    ShuffleBag small;
    // Setting the sparse fields by hand makes a cycle of sparseLow .. sparseLow + sparseSize - 1,
    // here 10..13. The 0..0 range passed to Draw is not used while that cycle lasts, and Empty
    // reports true after the fourth draw.
    small.sparseLow = 10;
    small.sparseSize = 4;
    std::set<std::int64_t> values;
    for (int i = 0; i < 4; ++i) values.insert(small.Draw(rng, 0, 0));
    EXPECT_EQ(values, (std::set<std::int64_t>{10, 11, 12, 13}));
    EXPECT_TRUE(small.Empty());
}

}  // namespace
}  // namespace proseloom
