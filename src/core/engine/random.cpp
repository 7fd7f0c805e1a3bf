/*
 * Draws uniform integers from a seedable generator, and draws integers without repetition through
 * ShuffleBag. RandomInt clamps its bounds before calling Uniform. A bag keeps its values between
 * calls and reads its bounds only when empty: small ranges are listed, and large ones are kept as
 * a lazily shuffled sequence. Overloads without a generator use the shared DefaultRandom.
 */
#include "core/engine/random.h"

#include <algorithm>
#include <chrono>

namespace proseloom {

namespace {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

RandomGenerator::RandomGenerator() : m_engine(ClockSeed()) {}

RandomGenerator::RandomGenerator(std::uint64_t seed) : m_engine(seed) {}

void RandomGenerator::Seed(std::uint64_t seed) { m_engine.seed(seed); }

void RandomGenerator::SeedFromClock() { m_engine.seed(ClockSeed()); }

std::int64_t RandomGenerator::Uniform(std::int64_t low, std::int64_t high) {
    // Written out instead of std::uniform_int_distribution so a seed gives the same sequence
    // with every standard library.
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    if (span == 0) return low;
    // The full 64-bit span has no range + 1 to reduce by, so the raw engine output is the draw.
    if (span == UINT64_MAX) return static_cast<std::int64_t>(m_engine());
    const std::uint64_t range = span + 1;
    // Outputs at or above limit are redrawn so every residue is equally likely: for a range of 6,
    // UINT64_MAX % 6 is 3, so the top four outputs are rejected.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t x = m_engine();
    while (x >= limit) x = m_engine();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + x % range);
}

RandomGenerator& DefaultRandom() {
    static RandomGenerator generator;
    return generator;
}

std::int64_t RandomInt(RandomGenerator& rng, std::int64_t low, std::int64_t high) {
    // Negative bounds become 0 and reversed ones are swapped: (-5, 3) draws from [0, 3], (7, 2)
    // from [2, 7].
    low = std::max<std::int64_t>(low, 0);
    high = std::max<std::int64_t>(high, 0);
    if (low > high) std::swap(low, high);
    return rng.Uniform(low, high);
}

std::int64_t RandomInt(std::int64_t low, std::int64_t high) {
    return RandomInt(DefaultRandom(), low, high);
}

namespace {

// Ranges up to this many values are listed; larger ones are drawn from without listing them.
constexpr std::uint64_t kListedRange = std::uint64_t{1} << 20;

// A position missing from sparseMoved still holds its starting value sparseLow + at; a present one
// holds the value swapped into it.
std::int64_t SparseAt(const ShuffleBag& bag, std::uint64_t at) {
    const auto it = bag.sparseMoved.find(at);
    return it != bag.sparseMoved.end()
               ? it->second
               : static_cast<std::int64_t>(static_cast<std::uint64_t>(bag.sparseLow) + at);
}

}  // namespace

std::int64_t ShuffleBag::Draw(RandomGenerator& rng, std::int64_t low, std::int64_t high) {
    if (Empty()) {
        // Reversed bounds would leave the pool empty and the draw below out of range.
        if (low > high) std::swap(low, high);
        const std::uint64_t size =
            static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
        // size wraps to 0 only when the range covers all 2^64 values; that range and those above
        // kListedRange go sparse, the wrapped one counted as UINT64_MAX.
        if (size != 0 && size <= kListedRange) {
            pool.reserve(static_cast<std::size_t>(size));
            for (std::int64_t v = low; v <= high; ++v) pool.push_back(v);
        } else {
            sparseLow = low;
            sparseSize = size == 0 ? UINT64_MAX : size;
            sparseMoved.clear();
        }
    }
    if (!pool.empty()) {
        const auto at =
            static_cast<std::size_t>(RandomInt(rng, 1, static_cast<std::int64_t>(pool.size())) - 1);
        const std::int64_t value = pool[at];
        // The last entry takes the drawn one's place: every remaining value stays equally likely.
        pool[at] = pool.back();
        pool.pop_back();
        return value;
    }
    const auto at = static_cast<std::uint64_t>(rng.Uniform(
        0, static_cast<std::int64_t>(std::min<std::uint64_t>(sparseSize, INT64_MAX) - 1)));
    const std::int64_t value = SparseAt(*this, at);
    const std::uint64_t last = sparseSize - 1;
    // The last position's value fills the drawn slot and the last position is dropped, so only
    // moved positions take memory.
    if (at != last) sparseMoved[at] = SparseAt(*this, last);
    sparseMoved.erase(last);
    --sparseSize;
    return value;
}

// Empties both forms so the next Draw fills the bag again from the bounds it is given.
void ShuffleBag::Reset() {
    pool.clear();
    sparseSize = 0;
    sparseMoved.clear();
}

std::int64_t ShuffleBag::Draw(std::int64_t low, std::int64_t high) {
    return Draw(DefaultRandom(), low, high);
}

}  // namespace proseloom
