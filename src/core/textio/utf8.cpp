#include "core/textio/utf8.h"

#include <cstring>

namespace proseloom {
namespace {

bool IsTrail(unsigned char b) { return (b & 0xC0) == 0x80; }

std::size_t StrictLength(const unsigned char* p, std::size_t left) {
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

std::size_t FourByteLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0xF0 || b > 0xF4 || left < 4) return 0;
    if (!IsTrail(p[1]) || !IsTrail(p[2]) || !IsTrail(p[3])) return 0;
    if (b == 0xF0 && p[1] < 0x90) return 0;   // overlong
    if (b == 0xF4 && p[1] >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
}

std::size_t LenientLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if ((b & 0xE0) == 0xC0) return (left >= 2 && IsTrail(p[1])) ? 2 : 0;
    if ((b & 0xF0) == 0xE0) return (left >= 3 && IsTrail(p[1]) && IsTrail(p[2])) ? 3 : 0;
    return 0;
}

}  // namespace

std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left, Utf8Check check) {
    if (left == 0 || p[0] < 0x80) return 0;
    if (p[0] >= 0xF0) return FourByteLength(p, left);
    return check == Utf8Check::Strict ? StrictLength(p, left) : LenientLength(p, left);
}

std::size_t SkipAscii(const unsigned char* p, std::size_t i, std::size_t size) {
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
        i += 8;
    }
    while (i < size && p[i] < 0x80) ++i;
    return i;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (true) {
        i = SkipAscii(p, i, size);
        if (i >= size) return true;
        const std::size_t length = Utf8SequenceLength(p + i, size - i, Utf8Check::Strict);
        if (length == 0) return false;
        i += length;
    }
}

std::size_t NextCharEnd(std::string_view text, std::size_t i) {
    if (i >= text.size()) return text.size();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const std::size_t length = Utf8SequenceLength(p, text.size() - i, Utf8Check::Strict);
    return i + (length == 0 ? 1 : length);
}

char32_t DecodeChar(std::string_view text, std::size_t& i) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const std::size_t length = Utf8SequenceLength(p, text.size() - i, Utf8Check::Strict);
    if (length == 0) {
        ++i;
        return p[0] < 0x80 ? p[0] : 0xFFFD;
    }
    char32_t c = p[0] & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (p[k] & 0x3F);
    i += length;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string AsciiLowerCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

}  // namespace proseloom
