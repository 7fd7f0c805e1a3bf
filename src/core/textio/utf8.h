#pragma once
// Low-level UTF-8 scanning shared by the text helpers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace proseloom {

enum class Utf8Check {
    Strict,   // well-formed UTF-8 only
    Lenient,  // two- and three-byte forms by bit pattern alone; four-byte forms well-formed
};

namespace utf8_detail {

inline bool IsTrail(unsigned char b) { return (b & 0xC0) == 0x80; }

inline std::size_t StrictLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b >= 0xC2 && b <= 0xDF) return (left >= 2 && IsTrail(p[1])) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !IsTrail(p[1]) || !IsTrail(p[2])) return 0;
        if (b == 0xE0 && p[1] < 0xA0) return 0;   // overlong
        if (b == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    return 0;
}

inline std::size_t FourByteLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0xF0 || b > 0xF4 || left < 4) return 0;
    if (!IsTrail(p[1]) || !IsTrail(p[2]) || !IsTrail(p[3])) return 0;
    if (b == 0xF0 && p[1] < 0x90) return 0;   // overlong
    if (b == 0xF4 && p[1] >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
}

inline std::size_t LenientLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if ((b & 0xE0) == 0xC0) return (left >= 2 && IsTrail(p[1])) ? 2 : 0;
    if ((b & 0xF0) == 0xE0) return (left >= 3 && IsTrail(p[1]) && IsTrail(p[2])) ? 3 : 0;
    return 0;
}

}  // namespace utf8_detail

// Length (2 to 4) of the multi-byte sequence at `p` with `left` bytes available, 0 when it is
// not one. Inline: the detection loops call it for every multi-byte character.
inline std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left, Utf8Check check) {
    if (left == 0 || p[0] < 0x80) return 0;
    if (p[0] >= 0xF0) return utf8_detail::FourByteLength(p, left);
    return check == Utf8Check::Strict ? utf8_detail::StrictLength(p, left)
                                      : utf8_detail::LenientLength(p, left);
}

// The first index at or after `i` that does not hold an ASCII byte.
std::size_t SkipAscii(const unsigned char* p, std::size_t i, std::size_t size);

// True when every byte of `bytes` belongs to a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view bytes);

// `bytes` with every ill-formed part replaced by U+FFFD: one for each longest start of a
// well-formed sequence, else one per byte (as ICU's UTF-8 decoder does).
std::string RepairedUtf8(std::string_view bytes);

// End of the character starting at byte `i`; a byte that starts no valid sequence is a
// character of its own.
std::size_t NextCharEnd(std::string_view text, std::size_t i);

// Decodes the character at byte `i` (U+FFFD for an invalid byte) and moves `i` past it.
char32_t DecodeChar(std::string_view text, std::size_t& i);

// Appends code point `c` as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The value of a hexadecimal digit (either case); 99 for any other character, so that a test
// against a base below 16 also rejects it.
inline int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// `text` with ASCII letters lowered; other bytes unchanged.
std::string AsciiLowerCopy(std::string_view text);

}  // namespace proseloom
