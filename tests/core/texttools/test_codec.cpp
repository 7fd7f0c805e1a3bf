/*
 * Tests ConvertText across all 23 named CodecOps: URL, JavaScript and Base64 conversions, hex,
 * decimal and binary byte codes, script, width and case changes, HTML references, form data to
 * query strings and the quoted-expression form. Convert returns a failure as its message between
 * angle brackets, so error text is compared like any result. Options choose GBK or UTF-8 bytes,
 * per-line URL encoding and whether & and = are escaped. A final test gives every operation a
 * thirty-megabyte line and requires either a result or a non-empty message.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/texttools/codec.h"

namespace proseloom {
namespace {

// Result tests true on success. A failure becomes "<message>", so the tests on bad input check the
// exact wording.
std::string Convert(CodecOp op, const std::string& text, const CodecOptions& options = {}) {
    Result<std::string> result = ConvertText(op, text, options);
    return result ? *result : "<" + result.Message() + ">";
}

// With urlUtf8 off, URL encoding, URL decoding and form-to-query use GBK bytes, so 中 becomes
// %D6%D0 instead of %E4%B8%AD.
CodecOptions Gbk() {
    CodecOptions options;
    options.urlUtf8 = false;
    return options;
}

// Each word must map back to its own op, and the table must hold exactly 23 entries. An unknown
// word gives a false value rather than some default op.
TEST(Codec, EveryOperationHasItsWord) {
    for (const CodecOpName& name : CodecOpNames())
        EXPECT_EQ(CodecOpFromWord(name.word), name.op) << name.word;
    EXPECT_EQ(CodecOpNames().size(), 23u);
    EXPECT_FALSE(CodecOpFromWord("rot13"));
}

TEST(Codec, UrlEncoding) {
    CodecOptions all;
    all.encodeAmpEq = true;
    EXPECT_EQ(Convert(CodecOp::UrlEncode, " "), "%20");
    EXPECT_EQ(Convert(CodecOp::UrlEncode, "中国abc"), "%E4%B8%AD%E5%9B%BDabc");
    EXPECT_EQ(Convert(CodecOp::UrlEncode, "中国abc", Gbk()), "%D6%D0%B9%FAabc");
    // The characters . _ - & = stay as they are while / becomes %2F. The next line shows & and =
    // escaped only when encodeAmpEq is set.
    EXPECT_EQ(Convert(CodecOp::UrlEncode, "a.b_c-d&e=f/"), "a.b_c-d&e=f%2F");
    EXPECT_EQ(Convert(CodecOp::UrlEncode, "a&e=f", all), "a%26e%3Df");
    EXPECT_EQ(Convert(CodecOp::UrlEncode, "a\r\nb"), "a%0D%0Ab");
}

// With urlPerLine, each line is encoded alone. Scheme, host, slashes, ? & = stay, only the
// non-ASCII path segment and the query values are escaped, and line breaks pass through.
TEST(Codec, UrlEncodingPerLineKeepsTheSiteAndThePath) {
    CodecOptions perLine;
    perLine.urlPerLine = true;
    EXPECT_EQ(
        Convert(CodecOp::UrlEncode, "http://www.a.com/路径/x?q=中 文&n=1\r\na/b?c\r\n", perLine),
        "http://www.a.com/%E8%B7%AF%E5%BE%84/x?q=%E4%B8%AD%20%E6%96%87&n=1\r\na/b?c\r\n");
    // A line that is only a site part is encoded whole.
    EXPECT_EQ(Convert(CodecOp::UrlEncode, "http://a.com", perLine), "http%3A%2F%2Fa.com");
    // With both flags set, the = and & after the host are escaped while the scheme and the slashes
    // stay.
    EXPECT_EQ(UrlEncodeLine("https://a.com/b=c&d", true, true), "https://a.com/b%3Dc%26d");
}

TEST(Codec, UrlDecoding) {
    EXPECT_EQ(Convert(CodecOp::UrlDecode, "%E4%B8%AD"), "中");
    // Lowercase hex escapes decode, and + stays a plus sign rather than becoming a space.
    EXPECT_EQ(Convert(CodecOp::UrlDecode, "%e4%b8%ad+中"), "中+中");
    EXPECT_EQ(Convert(CodecOp::UrlDecode, "%D6%D0%B9%FA中", Gbk()), "中国中");
    // Invalid escapes are copied; bytes that are no character become U+FFFD.
    EXPECT_EQ(Convert(CodecOp::UrlDecode, "%G1 %4 100%"), "%G1 %4 100%");
    // A lone E4 starts a three-byte UTF-8 sequence that never finishes, so it decodes to U+FFFD.
    EXPECT_EQ(Convert(CodecOp::UrlDecode, "a%E4b"), "a\uFFFDb");
}

TEST(Codec, JavaScriptEscapeLineByLine) {
    EXPECT_EQ(Convert(CodecOp::JsEscape, "it's 中\r\n<a>\r\n"),
              "it\\u2019s%20\\u4E2D\r\n%3Ca%3E\r\n");
    EXPECT_EQ(Convert(CodecOp::JsUnescape, "it\\u2019s%20\\u4E2D\r\n%3Ca%3E"), "it's 中\r\n<a>");
}

// Base64 encodes GBK bytes by default (1tC5+mFiYw==), and bytesUtf8 switches to UTF-8. Decoding
// skips CR LF and spaces inside the text.
TEST(Codec, Base64OfTheBytes) {
    CodecOptions utf8;
    utf8.bytesUtf8 = true;
    EXPECT_EQ(Convert(CodecOp::Base64, "中国abc"), "1tC5+mFiYw==");
    EXPECT_EQ(Convert(CodecOp::Base64, "中国abc", utf8), "5Lit5Zu9YWJj");
    EXPECT_EQ(Convert(CodecOp::Unbase64, "1tC5\r\n+mFi Yw=="), "中国abc");
    EXPECT_EQ(Convert(CodecOp::Unbase64, "5Lit5Zu9YWJj", utf8), "中国abc");
    // "5Lit" is one full four-character group, three bytes, the UTF-8 of 中.
    EXPECT_EQ(Convert(CodecOp::Unbase64, "5Lit", utf8), "中");
}

// Hex writes uppercase codes without leading zeros ("\n" gives A) and separates them by spaces.
// Dec separates by commas, and Undec accepts spaces and a trailing comma. Bin writes a zero byte
// as "0". Empty input gives empty output, not an error.
TEST(Codec, ByteCodes) {
    CodecOptions utf8;
    utf8.bytesUtf8 = true;
    EXPECT_EQ(Convert(CodecOp::Hex, "\n"), "A");
    EXPECT_EQ(Convert(CodecOp::Unhex, "A"), "\n");
    EXPECT_EQ(Convert(CodecOp::Hex, "中a"), "D6 D0 61");
    EXPECT_EQ(Convert(CodecOp::Hex, "中", utf8), "E4 B8 AD");
    EXPECT_EQ(Convert(CodecOp::Unhex, "e4 b8\r\nad", utf8), "中");
    EXPECT_EQ(Convert(CodecOp::Dec, "a<中"), "97,60,214,208");
    EXPECT_EQ(Convert(CodecOp::Undec, "97, 60,214,208,"), "a<中");
    EXPECT_EQ(Convert(CodecOp::Bin, std::string("\0a", 2)), "0 1100001");
    EXPECT_EQ(Convert(CodecOp::Unbin, "1100001 00001010"), "a\n");
    EXPECT_EQ(Convert(CodecOp::Undec, ""), "");
}

// Codes are counted from 1 and the bad one is quoted. Values over 255, letters, a minus sign and
// digits outside the base all fail.
TEST(Codec, BadCodesGiveAClearMessage) {
    EXPECT_EQ(Convert(CodecOp::Undec, "65,256"),
              "<第 2 个代码 “256” 不是 0 到 255 之间的十进制数>");
    EXPECT_EQ(Convert(CodecOp::Undec, "65,x1"), "<第 2 个代码 “x1” 不是 0 到 255 之间的十进制数>");
    EXPECT_EQ(Convert(CodecOp::Unhex, "FF 100"),
              "<第 2 个代码 “100” 不是 0 到 255 之间的十六进制数>");
    EXPECT_EQ(Convert(CodecOp::Unbin, "2"), "<第 1 个代码 “2” 不是 0 到 255 之间的二进制数>");
    EXPECT_EQ(Convert(CodecOp::Undec, "-1"), "<第 1 个代码 “-1” 不是 0 到 255 之间的十进制数>");
    // A 100-digit item is quoted as its first 24 characters plus an ellipsis, keeping the message
    // short.
    const std::string longItem(100, '9');
    EXPECT_EQ(Convert(CodecOp::Undec, longItem),
              "<第 1 个代码 “" + std::string(24, '9') + "…” 不是 0 到 255 之间的十进制数>");
    // Base64 errors cover a foreign character (reported by its position, here 4), anything after
    // '=', and a last group that is too short: a single character, or two with only one '='. Two
    // characters without any '=' still decode.
    EXPECT_EQ(Convert(CodecOp::Unbase64, "YQ=中"),
              "<不是有效的 Base64 文本：第 4 个字符 “中” 不是 Base64 字符>");
    EXPECT_EQ(Convert(CodecOp::Unbase64, "YQ=a"), "<不是有效的 Base64 文本：“=” 之后还有字符>");
    EXPECT_EQ(Convert(CodecOp::Unbase64, "Y"),
              "<不是有效的 Base64 文本：长度不对，最后一组不完整>");
    EXPECT_EQ(Convert(CodecOp::Unbase64, "YQ="),
              "<不是有效的 Base64 文本：长度不对，最后一组不完整>");
    EXPECT_EQ(Convert(CodecOp::Unbase64, "YQ"), "a");  // padding may be left off
}

// Case changes touch only ASCII letters, so fullwidth Ａ and é stay. FullWidth maps printable ASCII
// and space to fullwidth forms and leaves CR LF and CJK as they are. HalfWidth reverses it.
TEST(Codec, ScriptWidthAndCase) {
    EXPECT_EQ(Convert(CodecOp::Traditional, "中国abc"), "中國abc");
    EXPECT_EQ(Convert(CodecOp::Simplified, "中國abc"), "中国abc");
    EXPECT_EQ(Convert(CodecOp::Upper, "abc中Ａé"), "ABC中Ａé");
    EXPECT_EQ(Convert(CodecOp::Lower, "ABC中Ａ"), "abc中Ａ");
    EXPECT_EQ(Convert(CodecOp::FullWidth, "a b~$\r\n中"), "ａ　ｂ～＄\r\n中");
    EXPECT_EQ(Convert(CodecOp::HalfWidth, "ａ　ｂ～＄\r\n中"), "a b~$\r\n中");
}

// HtmlUnescape decodes both numeric forms and names without options. RefEncode and RefDecode use
// references.form.
TEST(Codec, HtmlUnescapeAndReferences) {
    CodecOptions dec;
    dec.references.form = ReferenceForm::Decimal;
    EXPECT_EQ(Convert(CodecOp::HtmlUnescape, "&#20013;&#x4E2D;&Prime;&lt;"), "中中″<");
    EXPECT_EQ(Convert(CodecOp::RefEncode, "a<中", dec), "a&#60;&#20013;");
    EXPECT_EQ(Convert(CodecOp::RefDecode, "a&#60;&#20013;", dec), "a<中");
}

// Each name:value line becomes name=value with the value URL-encoded. The split is at the first
// colon, so later colons become %3A, and empty lines are skipped.
TEST(Codec, FormDataToQueryString) {
    EXPECT_EQ(Convert(CodecOp::FormToQuery, "a:1\r\nb:中 文\r\n\r\nc:x:y&z"),
              "a=1&b=%E4%B8%AD%20%E6%96%87&c=x%3Ay%26z");
    EXPECT_EQ(Convert(CodecOp::FormToQuery, "a:1\r\nb:中", Gbk()), "a=1&b=%D6%D0");
    // Tabs when every line that is not empty has one.
    EXPECT_EQ(Convert(CodecOp::FormToQuery, "a\t1:2\nb\t\n\n"), "a=1%3A2&b=");
    // One line without a tab makes colons the separator, so "a\t1" has no colon and is dropped,
    // leaving b=2.
    EXPECT_EQ(Convert(CodecOp::FormToQuery, "a\t1\nb:2"), "b=2");
    // In a multipart body, each part's name comes from its disposition header and its value runs
    // to the next boundary line. Values are encoded like the colon form.
    const std::string multipart =
        "------x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
        "------x\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\nx&y=中\r\n------x--\r\n";
    EXPECT_EQ(Convert(CodecOp::FormToQuery, multipart), "a=1&b=x%26y%3D%E4%B8%AD");
    std::string lf = multipart;
    // Erasing the first of each CR LF pair leaves LF alone. The loop searches again from the start
    // because each erase shortens the string.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    EXPECT_EQ(Convert(CodecOp::FormToQuery, lf), "a=1&b=x%26y%3D%E4%B8%AD");
    // Text with no pairs gives an empty query rather than an error.
    EXPECT_EQ(Convert(CodecOp::FormToQuery, "no pairs"), "");
}

// Quoted joins pieces with +. Literal runs sit in curly quotes, and straight quotes, curly quotes
// and line breaks become #-prefixed names. CR LF and LF each give one line-break name, and a tab
// becomes a character call. A + inside the text stays in its run, and empty text gives a pair of
// empty quotes.
TEST(Codec, QuotedExpression) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"a\"b", "“a”+#引号+“b”"},
        {"a\r\nb\nc", "“a”+#换行符+“b”+#换行符+“c”"},
        {"\"\"a", "#引号+#引号+“a”"},
        {"a\t", "“a”+字符 (#Tab键)"},
        {"“”", "#左引号+#右引号"},
        {"a“b”c", "“a”+#左引号+“b”+#右引号+“c”"},
        {"\"\"\"\"\"\"\"", "#引号+#引号+#引号+#引号+#引号+#引号+#引号"},
        {"\"\t\r\n", "#引号+字符 (#Tab键)+#换行符"},
        {"a+b", "“a+b”"},
        {"", "“”"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert(CodecOp::Quoted, c.text), c.quoted) << c.text;
}

// Repeats the piece until the line reaches 30 << 20 = 31457280 bytes. The last copy may overshoot
// by less than one piece, which the reserve covers, so appending never reallocates.
std::string LineOf(std::string_view piece) {
    const std::size_t size = 30u << 20;
    std::string line;
    line.reserve(size + piece.size());
    while (line.size() < size) line += piece;
    return line;
}

// Input of any size gives a result or a message in linear time, never a hang.
TEST(Codec, AThirtyMegabyteLine) {
    // The mixed piece starts every kind of escape and reference, so each operation meets thousands
    // of partial sequences.
    const std::string mixed = LineOf("中a&#%<\\u\"“\t1");
    for (const CodecOpName& name : CodecOpNames()) {
        const Result<std::string> result = ConvertText(name.op, mixed, {});
        // Completion is what is checked here, not the content of the output.
        EXPECT_TRUE(result.Ok() || !result.Message().empty()) << name.word;
    }
    CodecOptions ucs2;
    ucs2.references.form = ReferenceForm::Ucs2;
    // Each piece opens a sequence that never closes, the input that would make a scanner look
    // ahead from every position again.
    const struct {
        const char* piece;
        CodecOp op;
        CodecOptions options;
    } worst[] = {
        {"&#", CodecOp::HtmlUnescape, {}},
        {"&#1", CodecOp::RefDecode, {}},
        {"&", CodecOp::RefDecode, {}},
        {"%", CodecOp::UrlDecode, {}},
        {"%u", CodecOp::JsUnescape, {}},
        {"\\u", CodecOp::RefDecode, ucs2},
        {"------Content-Disposition: form-data; name=\"", CodecOp::FormToQuery, {}},
    };
    for (const auto& w : worst) {
        const Result<std::string> result = ConvertText(w.op, LineOf(w.piece), w.options);
        EXPECT_TRUE(result.Ok() || !result.Message().empty()) << w.piece;
    }
}

}  // namespace
}  // namespace proseloom
