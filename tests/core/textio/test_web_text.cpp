/*
 * Checks the web-text helpers. HTML escaping is checked against its entity table, unescaping of
 * named and numeric entities, URL encoding in UTF-8 or the other encoding, and simplified and
 * traditional script conversion that maps one character to one character.
 */
#include <gtest/gtest.h>

#include "core/textio/chinese_script.h"
#include "core/textio/text_utils.h"
#include "core/textio/web_text.h"

namespace proseloom {
namespace {

// A space becomes &nbsp;, and & is escaped before the rest so that entities it writes are not
// escaped again. The round trip over every table character and the equal counts of 40 keep the two
// tables lined up.
TEST(HtmlEscape, UsesTheEntityTableAmpersandFirst) {
    EXPECT_EQ(HtmlEscape("a<b & c"), "a&lt;b&nbsp;&amp;&nbsp;c");
    EXPECT_EQ(HtmlEscape("“～”\"×"), "&ldquo;&sim;&rdquo;&quot;&times;");
    EXPECT_EQ(HtmlEscape("中文"), "中文");
    const std::string all(kHtmlEntityChars);
    EXPECT_EQ(HtmlUnescape(HtmlEscape(all)), all);
    EXPECT_EQ(SplitText(kHtmlEntityNames, "|").size(), 40u);
    EXPECT_EQ(SplitText(kHtmlEntityChars, "|").size(), 40u);
}

// These cases check named entities first, then numeric ones; a numeric entity yielding & does not
// start a new one, as "&#38;#65;" shows. Numbers naming no valid character become "?".
TEST(HtmlUnescape, NamedThenNumericFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"&#20013;&#x4E2D;&#X4e2d;", "中中中"},
        {"&Prime;&prime;", "″′"},
        {"&amp;lt;", "<"},
        {"&LT;", "&LT;"},    // entity names keep their case
        {"&#128512;", "😀"},  // beyond 16 bits: the character itself
        {"&#xD800;|&#99999999;", "?|?"},
        {"a&#;b&#x;", "a&#;b&#x;"},  // names no character
        {"&#65", "&#65"},
        {"&#12 &#13;", "&#12 \r"},  // the unterminated one stays
        {"&#66 &#59;", "B"},        // ...unless a later entity supplies the ";"
        {"&#38;#65;", "&#65;"},
        {"x&#65;y&#66;z", "xAyBz"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(HtmlUnescape(text), expected) << text;
    // With true, only named entities are replaced and numeric ones stay.
    EXPECT_EQ(HtmlUnescape("&lt;&#65;", true), "<&#65;");
}

// The fields pick UTF-8 bytes, leaving = and & as they are, and escaping even letters, digits and
// unreserved marks.
TEST(UrlEncode, BytesOfTheChosenEncoding) {
    struct Case {
        const char* text;
        bool utf8;
        bool keepAmpEq;
        bool encodeAll;
        const char* expected;
    };
    const Case cases[] = {
        {"中 ", false, false, false, "%D6%D0%20"},
        {"中 ", true, false, false, "%E4%B8%AD%20"},
        {"a.b_c-d", false, false, false, "a.b_c-d"},
        {"a.b_c-d", false, false, true, "%61%2E%62%5F%63%2D%64"},
        {"a=1&b", true, false, false, "a%3D1%26b"},
        {"a=1&b", true, true, false, "a=1&b"},
        {"a=1&b", true, true, true, "%61=%31&%62"},
        {"+/~%", true, false, false, "%2B%2F%7E%25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncode(c.text, c.utf8, c.keepAmpEq, c.encodeAll), c.expected) << c.text;
    }
}

TEST(ChineseScript, OneCharacterForOneCharacter) {
    EXPECT_EQ(ToTraditional("国发简体 abc，😀"), "國發簡體 abc，😀");
    EXPECT_EQ(ToSimplified("國發簡體 abc"), "国发简体 abc");
    const std::string text = "这个软件让简体中文变成繁体中文，数一数字符。";
    // The character count must not change under conversion.
    EXPECT_EQ(CharCount(ToTraditional(text)), CharCount(text));
    EXPECT_EQ(ToTraditional(""), "");
}

}  // namespace
}  // namespace proseloom
