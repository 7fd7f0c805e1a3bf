#pragma once

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace proseloom {

// The one source of randomness of the composer and the text tools. Seeded from the clock unless
// a seed is given, so tests and `--seed N` runs repeat exactly.
class RandomGenerator {
public:
    RandomGenerator();
    explicit RandomGenerator(std::uint64_t seed);

    // Restarts the sequence from seed.
    void Seed(std::uint64_t seed);
    // Restarts the sequence from the clock.
    void SeedFromClock();
    // Uniform integer in the closed range [low, high]; expects low <= high.
    std::int64_t Uniform(std::int64_t low, std::int64_t high);

private:
    std::mt19937_64 m_engine;
};

// The process-wide generator used where no other is passed.
RandomGenerator& DefaultRandom();

// Uniform integer between the two bounds (either order); a negative bound is read as 0.
std::int64_t RandomInt(RandomGenerator& rng, std::int64_t low, std::int64_t high);
// The same with DefaultRandom().
std::int64_t RandomInt(std::int64_t low, std::int64_t high);

// Draws integers without repetition: every value of the range once, in random order, before
// any value comes again. The pool is refilled only when empty.
struct ShuffleBag {
    std::vector<std::int64_t> pool;

    // A range too large to list is kept as the values sparseLow.. of sparseSize entries, with the
    // entries that draws have moved in sparseMoved.
    std::int64_t sparseLow = 0;
    std::uint64_t sparseSize = 0;
    std::unordered_map<std::uint64_t, std::int64_t> sparseMoved;

    // Fills an empty pool with low..high (bounds taken in either order), then takes one entry.
    std::int64_t Draw(RandomGenerator& rng, std::int64_t low, std::int64_t high);
    // The same with DefaultRandom().
    std::int64_t Draw(std::int64_t low, std::int64_t high);
    // Empties the pool.
    void Reset();
    // True when the next draw refills.
    bool Empty() const { return pool.empty() && sparseSize == 0; }
};

}  // namespace proseloom
