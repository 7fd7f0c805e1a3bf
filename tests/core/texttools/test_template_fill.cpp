/*
 * Tests template filling: AnchorLines pairs keyword lines with URL lines inside a template holding
 * *1 and *2, and PhraseLines fills markers with each keyword and its encoded forms. Collect passes
 * AppendLines(out) as the sink, which gathers every line followed by CR LF.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texttools/template_fill.h"

namespace proseloom {
namespace {

std::string Collect(const std::function<void(const ItemSink&)>& produce) {
    std::string out;
    produce(AppendLines(out));
    return out;
}

// The keywords set the line count: a missing URL fills *2 with nothing, and empty keywords give no
// output. *1 is replaced before *2, so a *2 inside a keyword is filled in turn.
TEST(AnchorLinesTest, PaddingAndReplacementOrder) {
    struct Case {
        std::string keywords, urls, templ, expected;
    };
    const Case cases[] = {
        {"k1\r\nk2\r\nk3", "u1\r\nu2\r\n", "<a href=\"*2\">*1</a>",
         "<a href=\"u1\">k1</a>\r\n<a href=\"u2\">k2</a>\r\n<a href=\"\">k3</a>\r\n"},
        {"a|b", "u", "*1=*2", "a=b\r\n"},  // the part after "|" fills *2
        {"x*2", "u", "*1", "xu\r\n"},      // *1 first, then *2
        {"k", "u", "[*1|*2]", "[k|u]\r\n"},
        {"", "", "*1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Collect([&](const ItemSink& s) { AnchorLines(c.keywords, c.urls, c.templ, s); }),
                  c.expected)
            << c.keywords;
}

// <U> and <8> give two different percent encodings of the keyword, with a space as %20. The empty
// middle keyword line yields no line, and a template with no marker is repeated once per keyword.
TEST(PhraseLinesTest, MarkersAndEmptyLines) {
    struct Case {
        std::string keywords, templ, expected;
    };
    const Case cases[] = {
        {"中文\r\n\r\na b", "<词>:<U>", "中文:%D6%D0%CE%C4\r\na b:a%20b\r\n"},
        {"中", "<8>", "%E4%B8%AD\r\n"},
        {"a&b=c", "<U>|<8>", "a%26b%3Dc|a%26b%3Dc\r\n"},  // & and = are encoded too
        {"k1\r\nk2", "fixed", "fixed\r\nfixed\r\n"},
        {"k", "<u><词>", "<u>k\r\n"},  // markers match with case
    };
    for (const Case& c : cases)
        EXPECT_EQ(Collect([&](const ItemSink& s) { PhraseLines(c.keywords, c.templ, s); }),
                  c.expected)
            << c.keywords;
}

}  // namespace
}  // namespace proseloom
