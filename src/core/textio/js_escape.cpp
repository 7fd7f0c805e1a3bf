#include "core/textio/js_escape.h"

#include <optional>

#include "core/textio/utf8.h"

namespace proseloom {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::string_view kRightQuote = "\xE2\x80\x99";  // ’

bool KeptByEscape(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c == '@' || c == '*' || c == '_' || c == '+' || c == '-' || c == '.' || c == '/';
}

void AppendUnit(std::string& out, char32_t unit, std::string_view unitPrefix) {
    // Units below 0x100 get '%' and two digits; others get the prefix and four digits. Space gives
    // "%20", U+4E2D gives "%u4E2D".
    if (unit < 0x100) {
        out += '%';
    } else {
        out += unitPrefix;
        out += kHex[(unit >> 12) & 0xF];
        out += kHex[(unit >> 8) & 0xF];
    }
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `count` hexadecimal digits at text[at], or none.
std::optional<char32_t> HexAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const int digit = HexValue(text[at + k]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

// The code unit of an escape at text[i] and the escape's length, or none.
std::optional<char32_t> UnitAt(std::string_view text, std::size_t i, std::size_t& length) {
    const char c = text[i];
    if (c != '%' && c != '\\') return std::nullopt;
    if (i + 1 < text.size() && text[i + 1] == 'u') {
        length = 6;
        // Bad or missing digits give none, and JsUnescape then copies the '%' or '\' as an
        // ordinary character.
        return HexAt(text, i + 2, 4);
    }
    if (c != '%') return std::nullopt;
    length = 3;
    return HexAt(text, i + 1, 2);
}

bool IsHigh(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string JsEscape(std::string_view text, std::string_view unitPrefix) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeChar(text, i);
        if (KeptByEscape(c)) {
            out += static_cast<char>(c);
        } else if (c > 0xFFFF) {
            // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give 0xD83D, and
            // its low ten bits, 0x200, give 0xDE00.
            AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), unitPrefix);
            AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), unitPrefix);
        } else {
            AppendUnit(out, c, unitPrefix);
        }
    }
    return out;
}

std::string JsUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        const std::optional<char32_t> unit = UnitAt(text, i, length);
        if (!unit) {
            const std::size_t end = NextCharEnd(text, i);
            const std::string_view ch = text.substr(i, end - i);
            out += ch == kRightQuote ? std::string_view("'") : ch;
            i = end;
            continue;
        }
        i += length;
        char32_t c = *unit;
        std::size_t nextLength = 0;
        const std::optional<char32_t> next =
            IsHigh(c) && i < text.size() ? UnitAt(text, i, nextLength) : std::nullopt;
        if (next && IsLow(*next)) {
            // Joins the pair, the reverse of JsEscape: 0xD83D and 0xDE00 give 0x10000 + (0x3D <<
            // 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (*next - 0xDC00);
            i += nextLength;
        } else if (IsHigh(c) || IsLow(c)) {
            c = '?';  // a lone surrogate is no character
        }
        // An escaped U+2019 becomes an apostrophe too, like a literal one copied at the branch
        // above.
        if (c == 0x2019) c = '\'';
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace proseloom
