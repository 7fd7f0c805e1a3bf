#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace proseloom {

// An exact unsigned whole number of any size, for counting combinations: only what counting
// needs (add, multiply, print, size).
class BigCount {
public:
    BigCount() = default;
    explicit BigCount(std::uint64_t value);

    bool IsZero() const { return m_limbs.empty(); }
    // Decimal digits of the number (1 for zero).
    std::size_t Digits() const;
    // The common logarithm, close enough to compare and to estimate with.
    double Log10() const;
    // Decimal text without separators ("0" for zero).
    std::string Text() const;

    BigCount& operator+=(const BigCount& other);
    friend BigCount operator*(const BigCount& a, const BigCount& b);
    friend bool operator==(const BigCount&, const BigCount&) = default;

private:
    // Base 10^9, lowest limb first, no leading zero limbs.
    std::vector<std::uint32_t> m_limbs;
};

}  // namespace proseloom
