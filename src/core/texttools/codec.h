#pragma once
// The conversions of the tool 编解码: URL and JavaScript escaping, Base64 and byte codes, HTML
// references, Chinese script, width and letter case, form data and the quoted-expression form.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"
#include "core/texttools/char_references.h"

namespace proseloom {

enum class CodecOp {
    UrlEncode,     // URL编码
    UrlDecode,     // URL解码
    JsEscape,      // 汉字到USC2
    JsUnescape,    // USC2到汉字
    Base64,        // base64编码
    Unbase64,      // base64解码
    Traditional,   // 简到繁体
    Simplified,    // 繁到简体
    Upper,         // 字母大写
    Lower,         // 字母小写
    FullWidth,     // 字符全角
    HalfWidth,     // 字符半角
    Dec,           // 字符到代码
    Undec,         // 代码到字符
    Hex,           // 十六制编码
    Unhex,         // 十六制解码
    Bin,           // 二进制编码
    Unbin,         // 二进制解码
    HtmlUnescape,  // 网页转义符解码
    RefEncode,     // 编码
    RefDecode,     // 解码
    FormToQuery,   // POST数据转换
    Quoted,        // 生成易格式文本
};

struct CodecOptions {
    bool urlUtf8 = true;       // URL encoding, decoding and form data on UTF-8, else GB18030
    bool encodeAmpEq = false;  // 编码&=: URL encoding encodes "&" and "=" too
    bool urlPerLine = false;   // 逐行URL: each line's site part stays, "/" and "?" stay
    bool bytesUtf8 = false;    // Base64 and byte codes on UTF-8 bytes, else GB18030
    ReferenceOptions references;
};

// The command-line word of each operation ("url-encode", ...).
struct CodecOpName {
    std::string_view word;
    CodecOp op;
};
const std::vector<CodecOpName>& CodecOpNames();
std::optional<CodecOp> CodecOpFromWord(std::string_view word);

// What a conversion needs to see at once.
enum class CodecScope {
    Lines,   // each line on its own; line breaks stay
    Pieces,  // any cut between characters gives the same result
    Whole,   // the whole text
};
CodecScope ScopeOf(CodecOp op, const CodecOptions& options);

// The conversion of `text`; results built line by line join their lines with CR LF. Fails
// only for the decodings of Base64 and byte codes and for form data, with a message that says
// what is wrong.
Result<std::string> ConvertText(CodecOp op, std::string_view text, const CodecOptions& options);

// URL decoding: "%" and two hexadecimal digits become that byte, anything else is copied; the
// bytes are read as UTF-8 or GB18030 (undecodable ones become U+FFFD).
std::string UrlDecode(std::string_view text, bool utf8);

// The URL encoding of one line in 逐行URL form: the scheme, "://" and host stay, the rest is
// encoded with "/" and "?" kept; a line that is only a site part is encoded whole.
std::string UrlEncodeLine(std::string_view line, bool utf8, bool encodeAmpEq);

// JavaScript escape of each line with "%u" written "\u"; an apostrophe is first written "’".
std::string JsEscapeLine(std::string_view line);

// Form data (a multipart body, or "name:value" / "name<TAB>value" lines) as a query string.
// Fails when the regular-expression engine gave up on a multipart body.
Result<std::string> FormToQuery(std::string_view text, bool utf8);

// The text as a concatenation of “literals” and the named constants #换行符, #引号, #左引号,
// #右引号 and 字符 (#Tab键).
std::string QuotedExpression(std::string_view text);

// Full-width forms back to ASCII characters (U+3000 to a space); the engine's ToFullWidth is
// the other way.
std::string ToHalfWidth(std::string_view text);

}  // namespace proseloom
