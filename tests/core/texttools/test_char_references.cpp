/*
 * Tests the character-reference encoder and decoder in three forms: decimal and hexadecimal HTML
 * references, and UCS-2 backslash escapes. Table rows check which characters each form writes
 * under the ascii and newline flags. Other rows check which numeric and named references decoding
 * accepts, copies unchanged or replaces with '?'. A last test checks that decoding the encoded
 * text gives back the original in every form. Each row is one call, and the input is printed when
 * it fails.
 */
#include <gtest/gtest.h>

#include "core/texttools/char_references.h"

namespace proseloom {
namespace {

// Braced in the order form, ascii, newlines. With both flags off, only the characters the form
// escapes by default change: Form(Decimal) turns "a<中" into "a&#60;&#20013;", but leaves é alone.
ReferenceOptions Form(ReferenceForm form, bool ascii = false, bool newlines = false) {
    return {form, ascii, newlines};
}

// With ascii set, even plain letters become references (a gives &#97;). With newlines set, CR and
// LF become references too. Hex is padded to four digits (003C), while U+1F600 keeps its five.
TEST(CharReferences, EncodesByForm) {
    const struct {
        const char* text;
        ReferenceOptions options;
        const char* encoded;
    } cases[] = {
        {"a<中", Form(ReferenceForm::Decimal), "a&#60;&#20013;"},
        {"a<中", Form(ReferenceForm::Hexadecimal), "a&#x003C;&#x4E2D;"},
        {"a<中", Form(ReferenceForm::Ucs2), "a\\u003C\\u4E2D"},
        {"a>é", Form(ReferenceForm::Decimal), "a&#62;é"},  // below U+0100: only < and >
        {"aé\r\n", Form(ReferenceForm::Decimal, true), "&#97;&#233;\r\n"},
        {"a\r\n", Form(ReferenceForm::Decimal, false, true), "a&#13;&#10;"},
        {"a\r\n", Form(ReferenceForm::Hexadecimal, true, true), "&#x0061;&#x000D;&#x000A;"},
        // Beyond U+FFFF: one reference, or the two \u escapes JavaScript needs.
        {"😀", Form(ReferenceForm::Decimal), "&#128512;"},
        {"😀", Form(ReferenceForm::Hexadecimal), "&#x1F600;"},
        {"😀", Form(ReferenceForm::Ucs2), "\\uD83D\\uDE00"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeReferences(c.text, c.options), c.encoded) << c.text;
}

// Both Decimal and Hexadecimal accept decimal, x and X hex numbers and the named references.
// Malformed ones (unknown name, zero, no digits, trailing letters) are copied unchanged. Numbers
// that name no character (above U+10FFFF, a surrogate, too many digits) each become one '?'.
TEST(CharReferences, DecodesNumbersAndTheNamesOfHtml4) {
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"&#20013;&#x4E2D;&#X4e2d;", "中中中"},
        {"&lt;&AMP;&Aacute;&aacute;&Prime;&prime;&nbsp;&euro;&hearts;", "<&Áá″′ €♥"},
        {"&bogus;&#0;&#;&#x;&#12a;&apos;", "&bogus;&#0;&#;&#x;&#12a;&apos;"},
        {"&#1114112;&#xD800;&#99999999999999;", "???"},  // no character can stand there
        {"a & b &lt; c&", "a & b < c&"},
        {"&#128512;", "😀"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeReferences(c.text, ReferenceForm::Decimal), c.decoded) << c.text;
    EXPECT_EQ(DecodeReferences("&lt;", ReferenceForm::Hexadecimal), "<");
}

// Only backslash escapes decode here. A surrogate pair joins into one character and a lone high
// surrogate becomes '?'. A backslash before a quote or a slash is dropped, and HTML references
// stay as text.
TEST(CharReferences, DecodesUcs2Escapes) {
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"\\u4E2D\\u4e2d", "中中"},        {"\\u0000 \\u12 \\uZZZZ \\", "\\u0000 \\u12 \\uZZZZ \\"},
        {"\\uD83D\\uDE00 \\uD83D", "😀 ?"}, {"\\\"a\\/b\\\"", "\"a/b\""},
        {"&#20013;", "&#20013;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeReferences(c.text, ReferenceForm::Ucs2), c.decoded) << c.text;
}

// Encoding with both flags turns every character into a reference, so the round trip covers
// markup, CR LF, a character above U+FFFF, an ampersand and é in each form.
TEST(CharReferences, DecodingUndoesEncoding) {
    const std::string text = "a<中>\r\n😀 &é";
    for (ReferenceForm form :
         {ReferenceForm::Decimal, ReferenceForm::Hexadecimal, ReferenceForm::Ucs2})
        EXPECT_EQ(DecodeReferences(EncodeReferences(text, Form(form, true, true)), form), text);
}

}  // namespace
}  // namespace proseloom
