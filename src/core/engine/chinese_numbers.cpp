/*
 * Writes integers as text: Chinese numerals, money amounts, digit-by-digit readings and bijective
 * base-26 letters. PositiveNumerals turns a positive magnitude into numerals digit by digit,
 * inserting 零, 万 and 亿. ChineseNumerals and ChineseAmount wrap it with the zero case, the
 * kMaxChineseNumeral limit and the 负 sign. LettersOf and ChineseDigits stand apart from it.
 */
#include "core/engine/chinese_numbers.h"

#include <array>
#include <string_view>

namespace proseloom {

namespace {

constexpr std::array<std::string_view, 10> kSimpleDigits = {"零", "一", "二", "三", "四",
                                                            "五", "六", "七", "八", "九"};
constexpr std::array<std::string_view, 10> kFormalDigits = {"零", "壹", "贰", "叁", "肆",
                                                            "伍", "陆", "柒", "捌", "玖"};
// Units inside a group of four digits: ones, tens, hundreds, thousands.
constexpr std::array<std::string_view, 4> kSimpleUnits = {"", "十", "百", "千"};
constexpr std::array<std::string_view, 4> kFormalUnits = {"", "拾", "佰", "仟"};

std::uint64_t Magnitude(std::int64_t n) {
    // Negating in unsigned arithmetic gives the magnitude even of the smallest int64, whose signed
    // negation would overflow.
    return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// Numerals of 1..kMaxChineseNumeral. Digits go from the highest; a run of zeros between
// non-zero digits is one 零; 万 closes a non-zero group of positions 4-7 and 12, 亿 closes the
// positions 8 and above when any of them is non-zero (so 10^12 is 一万亿).
std::string PositiveNumerals(std::uint64_t n, bool formal) {
    const auto& digitNames = formal ? kFormalDigits : kSimpleDigits;
    const auto& unitNames = formal ? kFormalUnits : kSimpleUnits;
    // Thirteen slots hold every magnitude up to kMaxChineseNumeral, the largest value that reaches
    // this function.
    std::array<int, 13> digits{};
    int top = 0;
    for (std::uint64_t rest = n; rest > 0; rest /= 10) {
        digits[static_cast<std::size_t>(top++)] = static_cast<int>(rest % 10);
    }
    std::string out;
    bool pendingZero = false;
    bool groupUsed = false;
    for (int pos = top - 1; pos >= 0; --pos) {
        const int d = digits[static_cast<std::size_t>(pos)];
        if (d == 0) {
            // A zero is only noted, and becomes one 零 when the next non-zero digit comes.
            pendingZero = !out.empty();
        } else {
            if (pendingZero) out += digitNames[0];
            pendingZero = false;
            out += digitNames[static_cast<std::size_t>(d)];
            out += unitNames[static_cast<std::size_t>(pos % 4)];
            groupUsed = true;
        }
        // Trace of 100005: 一十 is written, then position 4 is zero but its group was used, so 万
        // follows; the zeros at positions 3-1 then give 零 before 五, making 一十万零五.
        const bool closesWan = (pos == 4 || pos == 12) && groupUsed;
        const bool closesYi = pos == 8 && !out.empty();
        if (closesWan || closesYi) {
            out += closesYi ? "亿" : "万";
            // Zeros just before 万 or 亿 are dropped, so 10^12 gives no 零 between 万 and 亿.
            pendingZero = false;
        }
        if (pos % 4 == 0) groupUsed = false;
    }
    return out;
}

}  // namespace

std::string LettersOf(std::int64_t n, bool lowerCase) {
    const char first = lowerCase ? 'a' : 'A';
    std::string out;
    while (n > 0) {
        const std::int64_t d = n % 26;
        out.insert(out.begin(), static_cast<char>(d == 0 ? first + 25 : first + d - 1));
        // A remainder of 0 stands for Z, so one is taken off before dividing: 52 gives Z, then
        // (51)/26 = 1 gives A, making AZ.
        n = d == 0 ? (n - 1) / 26 : n / 26;
    }
    return out;
}

std::string ChineseNumerals(std::int64_t n, bool formal) {
    // PositiveNumerals would return an empty string for 0.
    if (n == 0) return std::string(kSimpleDigits[0]);
    const std::uint64_t magnitude = Magnitude(n);
    if (magnitude > static_cast<std::uint64_t>(kMaxChineseNumeral)) return "溢出";
    const std::string numerals = PositiveNumerals(magnitude, formal);
    return n < 0 ? "负" + numerals : numerals;
}

std::string ChineseAmount(std::int64_t n, bool formal) {
    // Zero gets no 元整.
    if (n == 0) return std::string(kSimpleDigits[0]);
    const std::uint64_t magnitude = Magnitude(n);
    if (magnitude > static_cast<std::uint64_t>(kMaxChineseNumeral)) return "溢出";
    const std::string amount = PositiveNumerals(magnitude, formal) + "元整";
    return n < 0 ? "负" + amount : amount;
}

std::string ChineseDigits(std::int64_t n) {
    std::string out = n < 0 ? "负" : "";
    // Each decimal character indexes the simple digits, so 2008 gives 二零零八.
    for (const char c : std::to_string(Magnitude(n))) {
        out += kSimpleDigits[static_cast<std::size_t>(c - '0')];
    }
    return out;
}

}  // namespace proseloom
