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

// Length (2 to 4) of the multi-byte sequence at `p` with `left` bytes available, 0 when it is
// not one.
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left, Utf8Check check);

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

// `text` with ASCII letters lowered; other bytes unchanged.
std::string AsciiLowerCopy(std::string_view text);

}  // namespace proseloom
