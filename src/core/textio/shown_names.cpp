#include "core/textio/shown_names.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Code points that move or break a line, or reorder what follows, on a terminal.
bool HidesItsEffect(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, const char* format, unsigned value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `digits` hex digits at `at`, or -1.
long HexAt(std::string_view text, std::size_t at, std::size_t digits) {
    // Checked before reading, so a cut escape such as "\x4" at the end gives -1 and its backslash
    // is kept literally.
    if (at + digits > text.size()) return -1;
    long value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat, so a dangling symbolic link still counts as present.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string EscapedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            if (b == '\\') {
                out += "\\\\";
            } else if (b == '\n') {
                out += "\\n";
            } else if (b == '\r') {
                out += "\\r";
            } else if (b == '\t') {
                out += "\\t";
            } else if (b < 0x20 || b == 0x7F) {
                AppendHex(out, "\\x%02X", b);
            } else {
                out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        const std::size_t length =
            Utf8SequenceLength(bytes + i, name.size() - i, Utf8Check::Strict);
        // Only the one bad byte is escaped and the scan resumes at the next byte, so a broken lead
        // byte never swallows the valid characters after it.
        if (length == 0) {
            AppendHex(out, "\\x%02X", b);
            ++i;
            continue;
        }
        std::size_t at = i;
        const char32_t c = DecodeChar(name, at);
        if (HidesItsEffect(c)) {
            AppendHex(out, "\\u%04X", static_cast<unsigned>(c));
        } else {
            // The original bytes are copied, not re-encoded from c.
            out.append(name.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string UnescapedName(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\' || i + 1 == shown.size()) {
            out += shown[i];
            continue;
        }
        const char next = shown[i + 1];
        // For example, "\x0A" gives HexAt(i+2, 2) = 10; i += 3 plus the loop's ++i moves past all
        // four characters.
        const long hex = next == 'x'   ? HexAt(shown, i + 2, 2)
                         : next == 'u' ? HexAt(shown, i + 2, 4)
                                       : -1;
        if (next == '\\' || next == 'n' || next == 'r' || next == 't') {
            out += next == '\\' ? '\\' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\t';
            ++i;
        } else if (next == 'x' && hex >= 0) {
            // A raw byte, so non-UTF-8 bytes escaped by EscapedName come back unchanged.
            out += static_cast<char>(hex);
            i += 3;
        } else if (next == 'u' && hex >= 0) {
            AppendUtf8(out, static_cast<char32_t>(hex));
            i += 5;
        } else {
            // Only the backslash is emitted here; the next character is handled on the following
            // iteration.
            out += '\\';
        }
    }
    return out;
}

std::string GivenPath(const std::string& given) {
    if (Exists(given)) return given;
    std::string unescaped = UnescapedName(given);
    // The second lookup runs only when unescaping changed something.
    if (unescaped != given && Exists(unescaped)) return unescaped;
    return given;
}

}  // namespace proseloom
