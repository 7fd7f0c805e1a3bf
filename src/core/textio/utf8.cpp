/*
 * Scans UTF-8 bytes for validation, repair, per-character stepping and decoding, all built on
 * Utf8SequenceLength in Strict mode, which returns 0 both for ASCII and for ill-formed starts.
 * SkipAscii and IsValidUtf8 load eight bytes into a 64-bit word and test their high bits before
 * falling back to byte-by-byte work. RepairedUtf8 copies well-formed runs unchanged and asks
 * BrokenSequenceLength how many bytes each U+FFFD replaces. NextCharEnd and DecodeChar treat a
 * byte that starts no valid sequence as a one-byte character.
 */
#include "core/textio/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace proseloom {
namespace {

// Bytes at `p` that begin a well-formed sequence before it breaks off, at least one: the part
// that one U+FFFD stands for.
std::size_t BrokenSequenceLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    std::size_t needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        needed = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        needed = 3;
        if (b == 0xE0) low = 0xA0;   // overlong below
        if (b == 0xED) high = 0x9F;  // surrogates above
    } else if (b >= 0xF0 && b <= 0xF4) {
        needed = 4;
        if (b == 0xF0) low = 0x90;   // overlong below
        if (b == 0xF4) high = 0x8F;  // beyond U+10FFFF above
    } else {
        // C0, C1, F5 to FF and stray trail bytes each stand alone.
        return 1;
    }
    std::size_t length = 1;
    // Only the byte after the lead has a narrowed range: E0 80 stops at length 1, so E0 and 80
    // each become a U+FFFD, while E6 97 41 gives length 2 and one U+FFFD for E6 97 before the A.
    while (length < needed && length < left && p[length] >= low && p[length] <= high) {
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

}  // namespace

std::string RepairedUtf8(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::string out;
    out.reserve(size + 16);
    // copied marks the first byte not yet written to out. Well-formed runs are appended in one
    // piece just before the next replacement or at the end.
    std::size_t copied = 0;
    std::size_t i = 0;
    while (true) {
        i = SkipAscii(p, i, size);
        if (i >= size) break;
        const std::size_t length = Utf8SequenceLength(p + i, size - i, Utf8Check::Strict);
        if (length != 0) {
            i += length;
            continue;
        }
        out.append(bytes.substr(copied, i - copied));
        out.append(kReplacement);
        // Always advances by at least one byte, so the loop ends.
        i += BrokenSequenceLength(p + i, size - i);
        copied = i;
    }
    out.append(bytes.substr(copied));
    return out;
}

std::size_t SkipAscii(const unsigned char* p, std::size_t i, std::size_t size) {
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // memcpy loads the eight bytes whatever their alignment; a set high bit means one of them
        // is not ASCII.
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
    while (i < size) {
        // ASCII bytes ahead are skipped eight at a time, up to the first one that is not.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            const std::uint64_t high = word & 0x8080808080808080ULL;
            if (high == 0) {
                i += 8;
                continue;
            }
            // Advances by the whole bytes below the lowest set marker bit, then checks the byte
            // reached.
            i += static_cast<std::size_t>(std::countr_zero(high)) / 8;
        } else if (p[i] < 0x80) {
            ++i;
            continue;
        }
        // Most Chinese characters: a lead byte E1 to EC needs only two trail bytes.
        const unsigned char b = p[i];
        // Leads E1 to EC carry no second-byte limit. The AND test requires bit 7 in both following
        // bytes and the OR test bit 6 in neither, so both lie in 80 to BF.
        if (b >= 0xE1 && b <= 0xEC && i + 2 < size && ((p[i + 1] & p[i + 2]) & 0xC0) == 0x80 &&
            ((p[i + 1] | p[i + 2]) & 0x40) == 0) {
            i += 3;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(p + i, size - i, Utf8Check::Strict);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t NextCharEnd(std::string_view text, std::size_t i) {
    if (i >= text.size()) return text.size();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const std::size_t length = Utf8SequenceLength(p, text.size() - i, Utf8Check::Strict);
    return i + (length == 0 ? 1 : length);
}

// Expects i below text.size(): p[0] is read even when no bytes remain.
char32_t DecodeChar(std::string_view text, std::size_t& i) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const std::size_t length = Utf8SequenceLength(p, text.size() - i, Utf8Check::Strict);
    if (length == 0) {
        ++i;
        // ASCII bytes also take this branch, since Utf8SequenceLength gives 0 for them, and decode
        // to themselves.
        return p[0] < 0x80 ? p[0] : 0xFFFD;
    }
    // 0x7F >> length masks the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    char32_t c = p[0] & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (p[k] & 0x3F);
    i += length;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    // The form is chosen by value alone: U+00E9 takes the two-byte branch and becomes C3 A9.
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
