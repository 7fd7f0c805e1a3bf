#include <gtest/gtest.h>

#include "core/textio/js_escape.h"

namespace proseloom {
namespace {

TEST(JsEscape, WritesCodeUnitsAsJavaScriptDoes) {
    EXPECT_EQ(JsEscape("aZ09@*_+-./"), "aZ09@*_+-./");
    EXPECT_EQ(JsEscape("a b'<\r\n"), "a%20b%27%3C%0D%0A");
    EXPECT_EQ(JsEscape("中é"), "%u4E2D%E9");
    EXPECT_EQ(JsEscape("😀"), "%uD83D%uDE00");  // beyond U+FFFF: its two code units
}

TEST(JsUnescape, DecodesPercentAndBackslashEscapes) {
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"%u4E2D\\u56fd%41", "中国A"},
        {"%E4%B8%AD", "ä¸\u00AD"},  // %XX is a code point below U+0100, not a byte
        {"\\uD83D\\uDE00%uD83D%uDE00", "😀😀"},
        {"\\uD83D|%uDC00", "?|?"},   // lone surrogates
        {"\\u2019 ’ %27", "' ' '"},  // ’ is the escaped form of an apostrophe
        {"%zz %4 %u12 \\user 100%", "%zz %4 %u12 \\user 100%"},
        {"中文 plain", "中文 plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsUnescape(c.text), c.decoded) << c.text;
}

// A literal "{$}" once came back as a line break: line breaks and "{$}" both stay as they are.
TEST(JsUnescape, KeepsLineBreaksAndALiteralPlaceholder) {
    EXPECT_EQ(JsUnescape("a{$}b\r\n\\u4E2D{$}"), "a{$}b\r\n中{$}");
}

TEST(JsUnescape, UndoesEscape) {
    const std::string text = "路径 a&b=c 'x' 😀 100%";
    EXPECT_EQ(JsUnescape(JsEscape(text)), text);
}

}  // namespace
}  // namespace proseloom
