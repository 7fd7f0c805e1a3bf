/*
 * Stores an unsigned whole number as a vector of base-10^9 limbs, lowest first, and gives only the
 * operations combination counting needs. The constructor splits a 64-bit value into limbs, += adds
 * limb by limb with a carry, and * multiplies every limb pair into 64-bit cells. Digits, Log10 and
 * Text read the limbs back out. Each operation keeps zero as an empty vector and the top limb
 * nonzero, which IsZero and the defaulted == rely on.
 */
#include "core/engine/big_count.h"

#include <cmath>
#include <cstdio>

namespace proseloom {

namespace {

// 10^9 fits a uint32, and a limb product plus a cell plus a carry stays below 2^64, so multiplying
// needs no wider type.
constexpr std::uint32_t kBase = 1000000000u;
constexpr int kBaseDigits = 9;

}  // namespace

// For example, 1234567890123 becomes limbs {567890123, 1234}; zero leaves the vector empty.
BigCount::BigCount(std::uint64_t value) {
    while (value > 0) {
        m_limbs.push_back(static_cast<std::uint32_t>(value % kBase));
        value /= kBase;
    }
}

std::size_t BigCount::Digits() const {
    if (m_limbs.empty()) return 1;
    std::size_t digits = (m_limbs.size() - 1) * kBaseDigits;
    // Only the top limb can have fewer than nine digits: limbs {5, 12} give 9 + 2 = 11.
    for (std::uint32_t top = m_limbs.back(); top > 0; top /= 10) ++digits;
    return digits;
}

double BigCount::Log10() const {
    if (m_limbs.empty()) return -INFINITY;
    // The top two limbs carry all the precision a double holds.
    double top = m_limbs.back();
    std::size_t below = m_limbs.size() - 1;
    if (below > 0) {
        // Limbs {500000000, 3} give top = 3.5, so the result is log10(3.5) + 9.
        top += m_limbs[below - 1] / static_cast<double>(kBase);
    }
    return std::log10(top) + static_cast<double>(below * kBaseDigits);
}

std::string BigCount::Text() const {
    if (m_limbs.empty()) return "0";
    std::string text = std::to_string(m_limbs.back());
    text.reserve(Digits());
    char limb[16];
    // Counts i down from the second-highest limb to 0; lower limbs are zero-padded to nine digits,
    // so {5, 12} prints "12000000005".
    for (std::size_t i = m_limbs.size() - 1; i-- > 0;) {
        std::snprintf(limb, sizeof limb, "%09u", static_cast<unsigned>(m_limbs[i]));
        text += limb;
    }
    return text;
}

BigCount& BigCount::operator+=(const BigCount& other) {
    // Growing to the longer length lets one loop cover both operands; a final carry becomes a new
    // limb, as 999999999 + 1 gives {0, 1}.
    if (m_limbs.size() < other.m_limbs.size()) m_limbs.resize(other.m_limbs.size(), 0);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < m_limbs.size(); ++i) {
        std::uint64_t sum = std::uint64_t{m_limbs[i]} + carry;
        if (i < other.m_limbs.size()) sum += other.m_limbs[i];
        m_limbs[i] = static_cast<std::uint32_t>(sum % kBase);
        carry = static_cast<std::uint32_t>(sum / kBase);
    }
    if (carry > 0) m_limbs.push_back(carry);
    return *this;
}

BigCount operator*(const BigCount& a, const BigCount& b) {
    BigCount product;
    if (a.IsZero() || b.IsZero()) return product;
    // The product has at most len(a) + len(b) limbs, so carry propagation stays inside sums; every
    // cell is reduced below kBase, which makes the narrowing to uint32 below lossless.
    std::vector<std::uint64_t> sums(a.m_limbs.size() + b.m_limbs.size(), 0);
    for (std::size_t i = 0; i < a.m_limbs.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.m_limbs.size(); ++j) {
            const std::uint64_t cell =
                sums[i + j] + std::uint64_t{a.m_limbs[i]} * b.m_limbs[j] + carry;
            sums[i + j] = cell % kBase;
            carry = cell / kBase;
        }
        for (std::size_t k = i + b.m_limbs.size(); carry > 0; ++k) {
            const std::uint64_t cell = sums[k] + carry;
            sums[k] = cell % kBase;
            carry = cell / kBase;
        }
    }
    while (!sums.empty() && sums.back() == 0) sums.pop_back();
    product.m_limbs.assign(sums.begin(), sums.end());
    return product;
}

}  // namespace proseloom
