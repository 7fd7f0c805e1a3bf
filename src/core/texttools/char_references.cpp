#include "core/texttools/char_references.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {
namespace {

// Uppercase hexadecimal digits, indexed by the value of one nibble.
constexpr char kHex[] = "0123456789ABCDEF";
// One past U+10FFFF. Number clamps to this value, so any overflowing number still compares as out
// of range.
constexpr char32_t kTooLarge = 0x110000;
// Longer texts between "&" and ";" are no reference: the longest name has eight letters.
constexpr std::size_t kLongestBody = 32;

// The named character references of HTML 4.01 with their code points.
constexpr std::string_view kEntityTable =
    "AElig 198 Aacute 193 Acirc 194 Agrave 192 Alpha 913 Aring 197 Atilde 195 Auml 196 "
    "Beta 914 Ccedil 199 Chi 935 Dagger 8225 Delta 916 ETH 208 Eacute 201 Ecirc 202 "
    "Egrave 200 Epsilon 917 Eta 919 Euml 203 Gamma 915 Iacute 205 Icirc 206 Igrave 204 "
    "Iota 921 Iuml 207 Kappa 922 Lambda 923 Mu 924 Ntilde 209 Nu 925 OElig 338 Oacute 211 "
    "Ocirc 212 Ograve 210 Omega 937 Omicron 927 Oslash 216 Otilde 213 Ouml 214 Phi 934 "
    "Pi 928 Prime 8243 Psi 936 Rho 929 Scaron 352 Sigma 931 THORN 222 Tau 932 Theta 920 "
    "Uacute 218 Ucirc 219 Ugrave 217 Upsilon 933 Uuml 220 Xi 926 Yacute 221 Yuml 376 "
    "Zeta 918 aacute 225 acirc 226 acute 180 aelig 230 agrave 224 alefsym 8501 alpha 945 "
    "amp 38 and 8743 ang 8736 aring 229 asymp 8776 atilde 227 auml 228 bdquo 8222 beta 946 "
    "brvbar 166 bull 8226 cap 8745 ccedil 231 cedil 184 cent 162 chi 967 circ 710 "
    "clubs 9827 cong 8773 copy 169 crarr 8629 cup 8746 curren 164 dArr 8659 dagger 8224 "
    "darr 8595 deg 176 delta 948 diams 9830 divide 247 eacute 233 ecirc 234 egrave 232 "
    "empty 8709 emsp 8195 ensp 8194 epsilon 949 equiv 8801 eta 951 eth 240 euml 235 "
    "euro 8364 exist 8707 fnof 402 forall 8704 frac12 189 frac14 188 frac34 190 frasl 8260 "
    "gamma 947 ge 8805 gt 62 hArr 8660 harr 8596 hearts 9829 hellip 8230 iacute 237 "
    "icirc 238 iexcl 161 igrave 236 image 8465 infin 8734 int 8747 iota 953 iquest 191 "
    "isin 8712 iuml 239 kappa 954 lArr 8656 lambda 955 lang 9001 laquo 171 larr 8592 "
    "lceil 8968 ldquo 8220 le 8804 lfloor 8970 lowast 8727 loz 9674 lrm 8206 lsaquo 8249 "
    "lsquo 8216 lt 60 macr 175 mdash 8212 micro 181 middot 183 minus 8722 mu 956 "
    "nabla 8711 nbsp 160 ndash 8211 ne 8800 ni 8715 not 172 notin 8713 nsub 8836 "
    "ntilde 241 nu 957 oacute 243 ocirc 244 oelig 339 ograve 242 oline 8254 omega 969 "
    "omicron 959 oplus 8853 or 8744 ordf 170 ordm 186 oslash 248 otilde 245 otimes 8855 "
    "ouml 246 para 182 part 8706 permil 8240 perp 8869 phi 966 pi 960 piv 982 plusmn 177 "
    "pound 163 prime 8242 prod 8719 prop 8733 psi 968 quot 34 rArr 8658 radic 8730 "
    "rang 9002 raquo 187 rarr 8594 rceil 8969 rdquo 8221 real 8476 reg 174 rfloor 8971 "
    "rho 961 rlm 8207 rsaquo 8250 rsquo 8217 sbquo 8218 scaron 353 sdot 8901 sect 167 "
    "shy 173 sigma 963 sigmaf 962 sim 8764 spades 9824 sub 8834 sube 8838 sum 8721 "
    "sup 8835 sup1 185 sup2 178 sup3 179 supe 8839 szlig 223 tau 964 there4 8756 theta 952 "
    "thetasym 977 thinsp 8201 thorn 254 tilde 732 times 215 trade 8482 uArr 8657 "
    "uacute 250 uarr 8593 ucirc 251 ugrave 249 uml 168 upsih 978 upsilon 965 uuml 252 "
    "weierp 8472 xi 958 yacute 253 yen 165 yuml 255 zeta 950 zwj 8205 zwnj 8204 ";

// Reads the table as alternating name and decimal code, each followed by one blank; the trailing
// blank of the string lets the last code advance `rest` to empty. The static local is built once
// and then shared by every lookup.
const std::unordered_map<std::string, char32_t>& Entities() {
    static const std::unordered_map<std::string, char32_t> table = [] {
        std::unordered_map<std::string, char32_t> names;
        std::string_view rest = kEntityTable;
        while (!rest.empty()) {
            const std::size_t blank = rest.find(' ');
            const std::string name(rest.substr(0, blank));
            rest.remove_prefix(blank + 1);
            const std::size_t next = rest.find(' ');
            char32_t code = 0;
            // Decimal digits accumulate left to right, e.g. "198" gives 1, 19, 198.
            for (char c : rest.substr(0, next)) code = code * 10 + static_cast<char32_t>(c - '0');
            rest.remove_prefix(std::min(next + 1, rest.size()));
            names[name] = code;
        }
        // Set after the loop, so it replaces the 160 that the table gives nbsp.
        names["nbsp"] = ' ';  // an ordinary space, as the program's other unescaping gives
        return names;
    }();
    return table;
}

// Counts significant nibbles (at most 8), then pads with zeros to minDigits. For example 0x4E2D
// gives "4E2D", 0x41 with 4 gives "0041", and 0x1F600 gives "1F600".
void AppendHex(std::string& out, char32_t value, int minDigits) {
    int digits = 1;
    while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
    for (int d = std::max(digits, minDigits) - 1; d >= 0; --d)
        out += kHex[(value >> (4 * d)) & 0xF];
}

void AppendReference(std::string& out, char32_t c, ReferenceForm form) {
    switch (form) {
        case ReferenceForm::Decimal:
            out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
            return;
        case ReferenceForm::Hexadecimal:
            out += "&#x";
            AppendHex(out, c, 4);
            out += ';';
            return;
        case ReferenceForm::Ucs2:
            if (c > 0xFFFF) {
                AppendReference(out, 0xD800 + ((c - 0x10000) >> 10), form);
                c = 0xDC00 + ((c - 0x10000) & 0x3FF);
            }
            out += "\\u";
            AppendHex(out, c, 4);
            return;
    }
}

// CR and LF depend only on `newlines`, even when `ascii` is set. Below U+0100, "&" and quotes pass
// through unless `ascii` is set; only "<" and ">" are always encoded.
bool Encoded(char32_t c, const ReferenceOptions& options) {
    if (c >= 0x100) return true;
    if (c == '\r' || c == '\n') return options.newlines;
    return options.ascii || c == '<' || c == '>';
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Appends character `code`, or "?" where no character can stand.
void AppendCode(std::string& out, char32_t code) {
    if (code >= kTooLarge || IsSurrogate(code)) {
        out += '?';
    } else {
        AppendUtf8(out, code);
    }
}

// 99 is at least every base used (10 and 16), so Number rejects the character.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The value of a text made only of digits of `base`; none when empty or another character
// is in it. Values past the Unicode range stop growing.
std::optional<char32_t> Number(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    char32_t value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= base) return std::nullopt;
        // Clamping keeps a long digit run from wrapping: "#99999999999" stays at 0x110000, and
        // AppendCode writes "?".
        value = std::min<char32_t>(value * base + digit, kTooLarge);
    }
    return value;
}

// The code a reference body (between "&" and ";") stands for; none when it is no reference.
std::optional<char32_t> ReferenceCode(std::string_view body) {
    // Only the "x" is case-insensitive. "#x" with no digits gives an empty string, which Number
    // rejects.
    if (body.starts_with("#x") || body.starts_with("#X")) return Number(body.substr(2), 16);
    if (body.starts_with("#")) return Number(body.substr(1), 10);
    const auto& names = Entities();
    auto found = names.find(std::string(body));
    // The exact lookup runs first so that "Aacute" and "aacute" stay distinct; the lower-case
    // retry lets "AMP" find "amp".
    if (found == names.end()) found = names.find(AsciiLowerCopy(body));
    if (found == names.end()) return std::nullopt;
    return found->second;
}

// Copies the text between ampersands and replaces each valid "&body;" with its character. The
// `semi` cache is searched again only once the scan passes it. A text with many "&" and no ";"
// therefore searches once and then keeps npos.
std::string DecodeHtmlReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t semi = 0;  // the first ";" at or after the current "&" (cached: linear time)
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) break;
        out.append(text.substr(i, amp - i));
        if (semi != std::string_view::npos && semi <= amp) semi = text.find(';', amp + 1);
        // A body longer than kLongestBody is rejected without a lookup. After a match, the scan
        // resumes past the ";", so "&amp;lt;" gives "&lt;" and is not decoded twice.
        const std::optional<char32_t> code =
            semi != std::string_view::npos && semi - amp - 1 <= kLongestBody
                ? ReferenceCode(text.substr(amp + 1, semi - amp - 1))
                : std::nullopt;
        // A zero code, as in "&#0;", leaves the reference as text.
        if (code && *code >= 1) {
            AppendCode(out, *code);
            i = semi + 1;
        } else {
            // Only the "&" is consumed, so an "&" inside a rejected body can still start a
            // reference: "&&amp;" gives "&&".
            out += '&';
            i = amp + 1;
        }
    }
    if (i < text.size()) out.append(text.substr(i));
    return out;
}

// The value of "\uXXXX" at text[i], or none.
std::optional<char32_t> EscapeAt(std::string_view text, std::size_t i) {
    if (text.substr(i, 2) != "\\u" || i + 6 > text.size()) return std::nullopt;
    return Number(text.substr(i + 2, 4), 16);
}

std::string DecodeUcs2(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t slash = text.find('\\', i);
        if (slash == std::string_view::npos) break;
        out.append(text.substr(i, slash - i));
        i = slash;
        std::optional<char32_t> unit = EscapeAt(text, i);
        if (!unit || *unit == 0) {
            out += '\\';
            ++i;
            continue;
        }
        i += 6;
        char32_t c = *unit;
        // The next escape is read only after a high surrogate. If it is not a low surrogate, the
        // high one alone becomes "?", and the following escape is decoded on its own in the next
        // round.
        const std::optional<char32_t> low =
            c >= 0xD800 && c <= 0xDBFF ? EscapeAt(text, i) : std::nullopt;
        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
            i += 6;
        }
        AppendCode(out, c);
    }
    if (i < text.size()) out.append(text.substr(i));
    return ReplaceAll(ReplaceAll(out, "\\\"", "\""), "\\/", "/");
}

}  // namespace

// DecodeChar advances i past one character. An unencoded character is copied as its original
// bytes, not re-encoded.
std::string EncodeReferences(std::string_view text, const ReferenceOptions& options) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeChar(text, i);
        if (Encoded(c, options)) {
            AppendReference(out, c, options.form);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

std::string DecodeReferences(std::string_view text, ReferenceForm form) {
    // Decimal and Hexadecimal share one decoder, so either form decodes both numeric notations and
    // names.
    return form == ReferenceForm::Ucs2 ? DecodeUcs2(text) : DecodeHtmlReferences(text);
}

}  // namespace proseloom
