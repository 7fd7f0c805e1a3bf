/*
 * Carries out the codec operations. ConvertText sends byte operations to ConvertBytes, form data
 * to FormToQuery, and every other operation to ConvertCharacters, each a switch from an operation
 * to its helper. Byte operations turn the text into UTF-8 or GB18030 bytes with BytesOf and read
 * decoded bytes back with TextOf; a failed decode passes its status on unchanged. ScopeOf tells a
 * caller how much of the text an operation must see at once. The file also holds URL decoding,
 * per-line URL encoding, and the quoted-expression builder, which cuts text into quoted literals
 * joined by "+" and named constants.
 */
#include "core/texttools/codec.h"

#include <algorithm>

#include "core/engine/generated_values.h"
#include "core/textio/chinese_script.h"
#include "core/textio/js_escape.h"
#include "core/textio/regex.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"
#include "core/textio/web_text.h"
#include "core/texttools/byte_codes.h"
#include "core/texttools/line_map.h"

namespace proseloom {
namespace {

constexpr std::string_view kLeftQuote = "“";
constexpr std::string_view kRightQuote = "”";
// Bytes that can start a special character of the quoted-expression form (“ and ” start with
// E2).
constexpr std::string_view kSpecialStarts = "\r\"\t\xE2";

// -1 marks any character that is not a hexadecimal digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%2F" and "%3F" back to "/" and "?".
std::string KeepPathMarks(std::string_view encoded) {
    // Applied to already encoded text, so only the escapes of these two marks are undone, e.g.
    // "a%2Fb%3Fc" becomes "a/b?c".
    return ReplaceAll(ReplaceAll(encoded, "%2F", "/", false), "%3F", "?", false);
}

// ASCII letters only; bytes of multibyte UTF-8 characters lie outside 'a' to 'z' and stay
// unchanged.
std::string AsciiUpperCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// Bytes of the text for the byte operations, and a text from such bytes.
std::string BytesOf(std::string_view text, bool utf8) {
    return utf8 ? std::string(text) : Utf8ToGb18030(text);
}
std::string TextOf(std::string_view bytes, bool utf8) {
    return utf8 ? RepairedUtf8(bytes) : Gb18030ToUtf8(bytes);
}

// A failed decode keeps its status; decoded bytes become text in the chosen encoding.
Result<std::string> TextFromBytes(Result<std::string> bytes, bool utf8) {
    if (!bytes) return bytes.GetStatus();
    return TextOf(*bytes, utf8);
}

// The special characters of the quoted-expression form, each with its constant.
enum class Special { None, LineBreak, Quote, QuotePair, LeftQuote, RightQuote, Tab };

// None has no constant and gives an empty view.
std::string_view ConstantOf(Special special) {
    switch (special) {
        case Special::LineBreak:
            return "#换行符+";
        case Special::Quote:
            return "#引号+";
        case Special::QuotePair:
            return "#左引号+#右引号+";
        case Special::LeftQuote:
            return "#左引号+";
        case Special::RightQuote:
            return "#右引号+";
        case Special::Tab:
            return "字符 (#Tab键)+";
        case Special::None:
            break;
    }
    return {};
}

// The special character at text[i] and its length in bytes.
Special SpecialAt(std::string_view text, std::size_t i, std::size_t& length) {
    // Order matters: "“”" is tested before "“", so an adjacent pair becomes one QuotePair. "\r\n"
    // matches only as a pair.
    const std::string_view rest = text.substr(i);
    const std::pair<std::string_view, Special> specials[] = {
        {"\r\n", Special::LineBreak},       {"\"", Special::Quote},
        {"“”", Special::QuotePair},         {kLeftQuote, Special::LeftQuote},
        {kRightQuote, Special::RightQuote}, {"\t", Special::Tab}};
    for (const auto& [mark, special] : specials) {
        if (rest.starts_with(mark)) {
            length = mark.size();
            return special;
        }
    }
    return Special::None;
}

// Name and value pairs of form data.
using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Nothing when the engine gave up on the text.
std::optional<FormPairs> MultipartPairs(std::string_view text) {
    // If the pattern cannot be created, the result is an empty list, not a failure. Each match
    // gives a name and a single-line, non-empty value.
    FormPairs pairs;
    ScriptRegex regex;
    if (!regex.Create("Content-Disposition: form-data; name=\"(.*)\"\\r\\n\\r\\n([^\\r\\n]+)"))
        return pairs;
    const int count = regex.Execute(text);
    if (regex.LimitHit()) return std::nullopt;
    for (int i = 1; i <= count; ++i) pairs.emplace_back(regex.SubMatch(i, 1), regex.SubMatch(i, 2));
    return pairs;
}

// Each line holding the separator gives the text before its first separator and the rest.
FormPairs SeparatedPairs(std::string_view text) {
    // Tab is the separator only when every non-empty line holds one. For "a\tb" and "c:d" the
    // colon wins, so the first line, which has no colon, gives no pair.
    bool tabs = true;
    ForEachLine(text, [&tabs](std::string_view line) {
        if (!line.empty() && line.find('\t') == std::string_view::npos) tabs = false;
        return tabs;
    });
    const char separator = tabs ? '\t' : ':';
    FormPairs pairs;
    ForEachLine(text, [&](std::string_view line) {
        const std::size_t at = line.find(separator);
        if (at != std::string_view::npos)
            pairs.emplace_back(line.substr(0, at), line.substr(at + 1));
        return true;
    });
    return pairs;
}

Result<std::string> ConvertBytes(CodecOp op, std::string_view text, bool utf8) {
    switch (op) {
        case CodecOp::Base64:
            return Base64Encode(BytesOf(text, utf8));
        case CodecOp::Unbase64:
            return TextFromBytes(Base64Decode(text), utf8);
        case CodecOp::Dec:
            // Decimal codes are joined with ",", hexadecimal and binary codes with a space.
            return ByteNumbers(BytesOf(text, utf8), 10, ",");
        case CodecOp::Undec:
            return TextFromBytes(BytesFromNumbers(text, 10), utf8);
        case CodecOp::Hex:
            return ByteNumbers(BytesOf(text, utf8), 16, " ");
        case CodecOp::Unhex:
            return TextFromBytes(BytesFromNumbers(text, 16), utf8);
        case CodecOp::Bin:
            return ByteNumbers(BytesOf(text, utf8), 2, " ");
        case CodecOp::Unbin:
            return TextFromBytes(BytesFromNumbers(text, 2), utf8);
        // Reached only for operations that are not byte operations, whose text is returned
        // unchanged.
        default:
            return std::string(text);
    }
}

bool IsByteOp(CodecOp op) {
    switch (op) {
        case CodecOp::Base64:
        case CodecOp::Unbase64:
        case CodecOp::Dec:
        case CodecOp::Undec:
        case CodecOp::Hex:
        case CodecOp::Unhex:
        case CodecOp::Bin:
        case CodecOp::Unbin:
            return true;
        default:
            return false;
    }
}

std::string ConvertCharacters(CodecOp op, std::string_view text, const CodecOptions& options) {
    switch (op) {
        case CodecOp::UrlEncode:
            // UrlEncode's third argument keeps "&" and "=", so the flag is inverted here, while
            // UrlEncodeLine takes encodeAmpEq itself.
            if (!options.urlPerLine) return UrlEncode(text, options.urlUtf8, !options.encodeAmpEq);
            return MapLines(text, [&options](std::string_view line, std::string& out) {
                out += UrlEncodeLine(line, options.urlUtf8, options.encodeAmpEq);
            });
        case CodecOp::UrlDecode:
            return UrlDecode(text, options.urlUtf8);
        case CodecOp::JsEscape:
            return MapLines(
                text, [](std::string_view line, std::string& out) { out += JsEscapeLine(line); });
        case CodecOp::JsUnescape:
            return JsUnescape(text);
        case CodecOp::Traditional:
            return ToTraditional(text);
        case CodecOp::Simplified:
            return ToSimplified(text);
        case CodecOp::Upper:
            return AsciiUpperCopy(text);
        case CodecOp::Lower:
            return AsciiLowerCopy(text);
        case CodecOp::FullWidth:
            return ToFullWidth(text);
        case CodecOp::HalfWidth:
            return ToHalfWidth(text);
        case CodecOp::HtmlUnescape:
            return HtmlUnescape(text);
        case CodecOp::RefEncode:
            return EncodeReferences(text, options.references);
        case CodecOp::RefDecode:
            return DecodeReferences(text, options.references.form);
        case CodecOp::Quoted:
            return QuotedExpression(text);
        default:
            return std::string(text);
    }
}

}  // namespace

// Built once. CodecOpFromWord searches these pairs in this order.
const std::vector<CodecOpName>& CodecOpNames() {
    static const std::vector<CodecOpName> names = {
        {"url-encode", CodecOp::UrlEncode},
        {"url-decode", CodecOp::UrlDecode},
        {"js-escape", CodecOp::JsEscape},
        {"js-unescape", CodecOp::JsUnescape},
        {"base64", CodecOp::Base64},
        {"unbase64", CodecOp::Unbase64},
        {"traditional", CodecOp::Traditional},
        {"simplified", CodecOp::Simplified},
        {"upper", CodecOp::Upper},
        {"lower", CodecOp::Lower},
        {"full-width", CodecOp::FullWidth},
        {"half-width", CodecOp::HalfWidth},
        {"dec", CodecOp::Dec},
        {"undec", CodecOp::Undec},
        {"hex", CodecOp::Hex},
        {"unhex", CodecOp::Unhex},
        {"bin", CodecOp::Bin},
        {"unbin", CodecOp::Unbin},
        {"html-unescape", CodecOp::HtmlUnescape},
        {"ref-encode", CodecOp::RefEncode},
        {"ref-decode", CodecOp::RefDecode},
        {"form-to-query", CodecOp::FormToQuery},
        {"quoted", CodecOp::Quoted},
    };
    return names;
}

// Linear, case-sensitive match; an unknown word gives no value.
std::optional<CodecOp> CodecOpFromWord(std::string_view word) {
    for (const CodecOpName& name : CodecOpNames())
        if (name.word == word) return name.op;
    return std::nullopt;
}

// Byte operations, form data and the quoted form need the whole text. With `newlines`, RefEncode
// turns CR and LF into references like any other character, so the text can be cut anywhere.
CodecScope ScopeOf(CodecOp op, const CodecOptions& options) {
    if (IsByteOp(op) || op == CodecOp::FormToQuery || op == CodecOp::Quoted)
        return CodecScope::Whole;
    if (op == CodecOp::UrlEncode && !options.urlPerLine) return CodecScope::Pieces;
    if (op == CodecOp::RefEncode && options.references.newlines) return CodecScope::Pieces;
    return CodecScope::Lines;
}

Result<std::string> ConvertText(CodecOp op, std::string_view text, const CodecOptions& options) {
    if (IsByteOp(op)) return ConvertBytes(op, text, options.bytesUtf8);
    if (op == CodecOp::FormToQuery) return FormToQuery(text, options.urlUtf8);
    return ConvertCharacters(op, text, options);
}

// Text without "%" is returned unchanged. Decoding works on bytes, so "%E4%B8%AD" gives three
// bytes that TextOf reads as one UTF-8 character. A "%" not followed by two hexadecimal digits, as
// in "%zz", is copied.
std::string UrlDecode(std::string_view text, bool utf8) {
    if (text.find('%') == std::string_view::npos) return std::string(text);
    const std::string bytes = BytesOf(text, utf8);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int high = HexValue(bytes[i + 1]);
            const int low = HexValue(bytes[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += bytes[i];
    }
    return TextOf(out, utf8);
}

std::string UrlEncodeLine(std::string_view line, bool utf8, bool encodeAmpEq) {
    const bool keepAmpEq = !encodeAmpEq;
    const std::size_t slashes = line.find("//");
    if (slashes == std::string_view::npos) return KeepPathMarks(UrlEncode(line, utf8, keepAmpEq));
    const std::size_t slash = line.find('/', slashes + 2);
    if (slash == std::string_view::npos) return UrlEncode(line, utf8, keepAmpEq);
    return std::string(line.substr(0, slash)) +
           KeepPathMarks(UrlEncode(line.substr(slash), utf8, keepAmpEq));
}

std::string JsEscapeLine(std::string_view line) {
    // The apostrophe is replaced before escaping, so JsEscape never sees it.
    return JsEscape(ReplaceAll(line, "'", "’"), "\\u");
}

Result<std::string> FormToQuery(std::string_view text, bool utf8) {
    // CR LF line ends let the multipart pattern's "\r\n" match. A "------" anywhere selects the
    // multipart reading.
    const std::string crlf = ToCrLf(text);
    const std::optional<FormPairs> pairs =
        crlf.find("------") != std::string::npos ? MultipartPairs(crlf) : SeparatedPairs(crlf);
    if (!pairs) return Status::Failure("POST 数据太复杂，无法转换");
    std::string out;
    for (const auto& [name, value] : *pairs) {
        if (!out.empty()) out += '&';
        // Only values are URL-encoded; names are copied as they are.
        out += name + "=" + UrlEncode(value, utf8, false);
    }
    return out;
}

// For a"b the result is “a”+#引号+“b”. For a lone ", the build gives “”+#引号+“”, and the two
// replacements drop the empty literals, leaving #引号.
std::string QuotedExpression(std::string_view text) {
    const std::string crlf = ToCrLf(text);
    std::string out(kLeftQuote);
    out.reserve(crlf.size() + 16);
    for (std::size_t i = 0; i < crlf.size();) {
        std::size_t length = 0;
        const Special special = SpecialAt(crlf, i, length);
        if (special == Special::None) {
            const std::size_t end =
                std::min(crlf.find_first_of(kSpecialStarts, i + 1), crlf.size());
            out.append(crlf, i, end - i);
            i = end;
            continue;
        }
        // The whole run of this character closes the literal, adds its constants and opens the
        // next literal.
        out += kRightQuote;
        out += '+';
        std::size_t next = 0;
        // Consecutive copies of one special character, e.g. two line breaks, give "#换行符+#换行符+"
        // inside one pair of quotes.
        while (i < crlf.size() && SpecialAt(crlf, i, next) == special) {
            out += ConstantOf(special);
            i += next;
        }
        out += kLeftQuote;
    }
    out += kRightQuote;
    return ReplaceAll(ReplaceAll(out, "“”+", ""), "+“”", "");
}

std::string ToHalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeChar(text, i);
        // U+3000 becomes a space, and U+FF01 to U+FF5E map onto 0x21 to 0x7E, so U+FF21 gives "A".
        if (c == 0x3000) {
            out += ' ';
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            out += static_cast<char>(c - 0xFF01 + 0x21);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace proseloom
