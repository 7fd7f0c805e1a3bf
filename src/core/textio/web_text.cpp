#include "core/textio/web_text.h"

#include <algorithm>
#include <array>

#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

const std::string_view kHtmlEntityNames =
    "&amp;|&ndash;|&mdash;|&ldquo;|&rdquo;|&nbsp;|&lt;|&gt;|&quot;|&times;|&divide;|&middot;|"
    "&hellip;|&lsquo;|&rsquo;|&permil;|&prime;|&Prime;|&larr;|&uarr;|&rarr;|&darr;|&radic;|"
    "&prop;|&infin;|&ang;|&and;|&or;|&cap;|&cup;|&int;|&there4;|&sim;|&asymp;|&ne;|&equiv;|"
    "&le;|&ge;|&oplus;|&perp;";
const std::string_view kHtmlEntityChars =
    "&|–|—|“|”| |<|>|\"|×|÷|·|…|‘|’|‰|′|″|←|↑|→|↓|√|∝|∞|∠|∧|∨|∩|∪|∫|∴|～|≈|≠|≡|≤|≥|⊕|⊥";

namespace {

constexpr char32_t kTooLarge = 0x110000;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading digits of `text` in `base`; values past the Unicode range stop growing.
char32_t LeadingNumber(std::string_view text, int base) {
    char32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base) break;
        value = std::min<char32_t>(value * base + digit, kTooLarge);
    }
    return value;
}

// The text of a numeric entity body: decimal, else hexadecimal after its first character.
// Nothing for a body that names no character.
std::optional<std::string> NumericEntityText(std::string_view body) {
    char32_t code = LeadingNumber(body, 10);
    if (code == 0 && !body.empty()) code = LeadingNumber(body.substr(1), 16);
    if (code == 0) return std::nullopt;
    std::string out;
    if (code >= kTooLarge || (code >= 0xD800 && code <= 0xDFFF)) {
        out = "?";
    } else {
        AppendUtf8(out, code);
    }
    return out;
}

// Builds the result from the right: `rev` holds the finished tail reversed, so taking its
// front is popping from the back.
class ReverseTail {
public:
    void Prepend(std::string_view piece) {
        const std::size_t semi = piece.find(';');
        if (semi != std::string_view::npos) m_lastSemi = m_rev.size() + piece.size() - 1 - semi;
        m_rev.append(piece.rbegin(), piece.rend());
    }
    // Text from the front up to its first ";" (excluded), or nothing when it has none.
    std::optional<std::string> FrontUntilSemicolon() const {
        if (m_lastSemi == std::string::npos) return std::nullopt;
        return std::string(m_rev.rbegin(), m_rev.rbegin() + (m_rev.size() - 1 - m_lastSemi));
    }
    // Drops the front up to and including its first ";".
    void DropThroughSemicolon() {
        m_rev.resize(m_lastSemi);
        m_lastSemi = m_rev.rfind(';');
    }
    std::string Finish(std::string_view prefix) const {
        std::string out(prefix);
        out.append(m_rev.rbegin(), m_rev.rend());
        return out;
    }

private:
    std::string m_rev;
    std::size_t m_lastSemi = std::string::npos;
};

// "&#...;" entities from the last to the first; an entity without a closing ";" stays. A
// replaced entity can take its ";" from text already done, as a right-to-left walk does.
std::string UnescapeNumeric(std::string_view text) {
    ReverseTail tail;
    std::size_t end = text.size();  // text[0, end) is still untouched
    std::size_t at = end >= 2 ? text.rfind("&#", end - 2) : std::string_view::npos;
    while (at != std::string_view::npos) {
        const std::size_t semi = text.substr(0, end).find(';', at + 2);
        if (semi != std::string_view::npos) {
            std::optional<std::string> ch = NumericEntityText(text.substr(at + 2, semi - at - 2));
            tail.Prepend(text.substr(semi + 1, end - semi - 1));
            tail.Prepend(ch ? *ch : std::string(text.substr(at, semi + 1 - at)));
        } else if (std::optional<std::string> rest = tail.FrontUntilSemicolon()) {
            const std::string body = std::string(text.substr(at + 2, end - at - 2)) + *rest;
            std::optional<std::string> ch = NumericEntityText(body);
            if (ch) {
                tail.DropThroughSemicolon();
                tail.Prepend(*ch);
            } else {
                tail.Prepend(text.substr(at, end - at));
            }
        } else {
            tail.Prepend(text.substr(at, end - at));
        }
        end = at;
        at = end >= 2 ? text.rfind("&#", end - 2) : std::string_view::npos;
    }
    return tail.Finish(text.substr(0, end));
}

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes UrlEncode copies, for each choice of encodeAll and keepAmpEq.
const std::array<bool, 256>& KeptBytes(bool encodeAll, bool keepAmpEq) {
    static const std::array<std::array<bool, 256>, 4> tables = [] {
        std::array<std::array<bool, 256>, 4> all{};
        for (int choice = 0; choice < 4; ++choice) {
            for (int c = 0; c < 256; ++c) {
                const auto byte = static_cast<unsigned char>(c);
                const bool plain = IsAsciiAlnum(byte) || c == '.' || c == '_' || c == '-';
                const bool ampEq = c == '&' || c == '=';
                all[choice][byte] = ampEq ? (choice & 1) != 0 : plain && (choice & 2) == 0;
            }
        }
        return all;
    }();
    return tables[(encodeAll ? 2 : 0) + (keepAmpEq ? 1 : 0)];
}

}  // namespace

std::string HtmlEscape(std::string_view text) {
    return BatchReplace(text, kHtmlEntityChars, kHtmlEntityNames, "|", false, true, 0);
}

std::string HtmlUnescape(std::string_view text, bool namedOnly) {
    std::string named = BatchReplace(text, kHtmlEntityNames, kHtmlEntityChars, "|", false, true, 0);
    if (namedOnly) return named;
    return UnescapeNumeric(named);
}

std::string UrlEncode(std::string_view text, bool utf8, bool keepAmpEq, bool encodeAll) {
    const std::string converted = utf8 ? std::string() : Utf8ToGb18030(text);
    const std::string_view bytes = utf8 ? text : std::string_view(converted);
    const std::array<bool, 256>& keep = KeptBytes(encodeAll, keepAmpEq);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(bytes.size() * 3, '\0');
    char* to = out.data();
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep[c]) {
            *to++ = ch;
            continue;
        }
        to[0] = '%';
        to[1] = kHex[c >> 4];
        to[2] = kHex[c & 0x0F];
        to += 3;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

}  // namespace proseloom
