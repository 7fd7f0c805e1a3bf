/*
 * Converts bytes to and from Base64 text, and to and from lists of byte numbers in base 10, 16 or
 * 2. Decoders return a Result whose failure message names the offending character or item by its
 * 1-based position and quotes at most 24 bytes of it. Sextets is a lazily built reverse table of
 * the Base64 alphabet. ByteOf and DigitValue parse one number item.
 */
#include "core/texttools/byte_codes.h"

#include <array>
#include <cstdint>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kDigits[] = "0123456789ABCDEF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Value of each byte in the alphabet; -1 for others.
const std::array<int, 256>& Sextets() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> values;
        values.fill(-1);
        for (std::size_t k = 0; k < kAlphabet.size(); ++k)
            values[static_cast<unsigned char>(kAlphabet[k])] = static_cast<int>(k);
        return values;
    }();
    return table;
}

// A piece of the input for a message: at most a few characters, whole.
std::string Quoted(std::string_view item) {
    std::string shown = CutToByteLimit(item, 24);
    // The ellipsis is added only when the item was actually shortened.
    if (shown.size() < item.size()) shown += "…";
    return "“" + shown + "”";
}

Status Base64Failure(std::string_view reason) {
    return Status::Failure("不是有效的 Base64 文本：" + std::string(reason));
}

const char* BaseName(int base) { return base == 16 ? "十六进制" : base == 2 ? "二进制" : "十进制"; }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Returning 99 makes every non-digit fail the digit >= base test for any base up to 16.
    return 99;
}

// The byte an item stands for, or -1.
int ByteOf(std::string_view item, int base) {
    int value = 0;
    for (char c : item) {
        const int digit = DigitValue(c);
        if (digit >= base) return -1;
        value = value * base + digit;
        // Checking after every digit stops long items early. For example, "256" in base 10 reaches
        // 25 and then fails at 256. Leading zeros such as "00FF" are accepted.
        if (value > 255) return -1;
    }
    return value;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Whole 3-byte groups become 4 characters. The rest is handled below.
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 0x3F];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0) return out;
    // With two bytes left, "Ma" gives group 0x4D6100 and the output "TWE=". With one byte left,
    // two "=" are added.
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    out += '=';
    return out;
}

Result<std::string> Base64Decode(std::string_view text) {
    const std::array<int, 256>& sextets = Sextets();
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int count = 0;    // sextets in `group`
    int padding = 0;  // "=" seen
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = sextets[static_cast<unsigned char>(c)];
        if (value < 0)
            return Base64Failure("第 " + std::to_string(CharCount(text.substr(0, i)) + 1) +
                                 " 个字符 " + Quoted(text.substr(i, NextCharEnd(text, i) - i)) +
                                 " 不是 Base64 字符");
        // A letter after any "=" fails. A run of padding alone, as in "QQ==", is accepted by the
        // final check.
        if (padding > 0) return Base64Failure("“=” 之后还有字符");
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>(group >> 16);
            out += static_cast<char>(group >> 8);
            out += static_cast<char>(group);
            group = 0;
            count = 0;
        }
    }
    // One leftover sextet carries only 6 bits, which is no full byte. When padding is present, it
    // must fill the last group to exactly 4.
    if (count == 1 || padding > 2 || (padding > 0 && count + padding != 4))
        return Base64Failure("长度不对，最后一组不完整");
    // Two sextets hold 12 bits, and the byte is group >> 4. Three hold 18 bits, giving bytes group
    // >> 10 and group >> 2, with the char cast keeping the low 8 bits. So "TWE" without padding
    // decodes to "Ma".
    if (count >= 2) out += static_cast<char>(group >> (count == 2 ? 4 : 10));
    if (count == 3) out += static_cast<char>(group >> 2);
    return out;
}

std::string ByteNumbers(std::string_view bytes, int base, std::string_view separator) {
    std::string out;
    out.reserve(bytes.size() * (base == 2 ? 9 : 4));
    char digits[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += separator;
        unsigned value = static_cast<unsigned char>(bytes[i]);
        int n = 0;
        // Digits are produced lowest first and copied out in reverse. 255 in base 2 needs all 8
        // slots.
        do {
            digits[n++] = kDigits[value % static_cast<unsigned>(base)];
            value /= static_cast<unsigned>(base);
        } while (value != 0);
        while (n > 0) out += digits[--n];
    }
    return out;
}

Result<std::string> BytesFromNumbers(std::string_view text, int base) {
    std::string out;
    out.reserve(text.size() / 2);
    std::size_t i = 0;
    std::size_t index = 0;
    while (i < text.size()) {
        // Runs of commas and blanks count as one separator, so ", ,41" is a single item.
        if (IsBlank(text[i]) || text[i] == ',') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsBlank(text[end]) && text[end] != ',') ++end;
        const std::string_view item = text.substr(i, end - i);
        // index counts items from 1, which is the position named in the failure message.
        ++index;
        const int value = ByteOf(item, base);
        if (value < 0)
            return Status::Failure("第 " + std::to_string(index) + " 个代码 " + Quoted(item) +
                                   " 不是 0 到 255 之间的" + BaseName(base) + "数");
        out += static_cast<char>(value);
        i = end;
    }
    return out;
}

}  // namespace proseloom
