/*
 * Table tests for CompleteRelativeAddresses, which rewrites link and image addresses in HTML
 * against the page's own address.
 */
#include <gtest/gtest.h>

#include "core/web/relative_addresses.h"

namespace proseloom {
namespace {

// These cases show that ../ climbs from the page's folder and a leading / starts at the host. A
// #fragment is appended to the full page address. A <base href> replaces the page as the base for
// both rooted and relative links. A data-original value takes the place of the placeholder src.
// Addresses that are already absolute are untouched, quoted or not. &amp; in a rewritten address
// is decoded. Protocol-relative // takes the page's scheme. Spaces around = are dropped and the
// rewritten value is written in double quotes. A page without a path resolves against the host
// root.
TEST(CompleteRelativeAddresses, TableOfCases) {
    struct Case {
        const char* page;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h.com/a/b/p.html", R"(<img src="../img/a.png">)",
         R"(<img src="http://h.com/a/img/a.png">)"},
        {"http://h.com/a/b/p.html", R"(<img src="../../img/a.png">)",
         R"(<img src="http://h.com/img/a.png">)"},
        {"http://h.com/a/p.html", R"(<a href="/x.html">)", R"(<a href="http://h.com/x.html">)"},
        {"http://h.com/a/p.html", R"(<a href='y.html'>)", R"(<a href='http://h.com/a/y.html'>)"},
        {"http://h.com/a/p.html", R"(<a href = "./z.html">)",
         R"(<a href="http://h.com/a/z.html">)"},
        {"http://h.com/a/p.html", R"(<a href="#top">)", R"(<a href="http://h.com/a/p.html#top">)"},
        {"http://h.com/a/p.html",
         R"(<base href="http://b.org/d/"><a href="/x.html"><a href="y.html">)",
         R"(<base href="http://b.org/d/"><a href="http://b.org/d/x.html"><a href="http://b.org/d/y.html">)"},
        {"http://h.com/p.html", R"(<img src="blank.gif" data-original="/real.jpg">)",
         R"(<img src="http://h.com/real.jpg" data-original="/real.jpg">)"},
        {"http://h.com/p.html",
         R"(<a href="http://o.com/1"><a href='https://o.com/2'><img src=http://o.com/3.png>)",
         R"(<a href="http://o.com/1"><a href='https://o.com/2'><img src=http://o.com/3.png>)"},
        {"http://h.com/p.html", R"(<a href="a.html?x=1&amp;y=2">)",
         R"(<a href="http://h.com/a.html?x=1&y=2">)"},
        // Links made absolute on an https page keep https.
        {"https://h.com/a/p.html", R"(<a href="/x.html"><script src="//cdn.h.com/j.js">)",
         R"(<a href="https://h.com/x.html"><script src="https://cdn.h.com/j.js">)"},
        {"https://h.com/a/p.html", R"(<img src='//cdn.h.com/i.png'><a href="b.html">)",
         R"(<img src='https://cdn.h.com/i.png'><a href="https://h.com/a/b.html">)"},
        {"https://h.com", R"(<a href="x.html">)", R"(<a href="https://h.com/x.html">)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompleteRelativeAddresses(c.page, c.source), c.expected) << c.source;
    }
}

// Text with no tags, full-width punctuation included, comes back unchanged, and empty input gives
// empty output.
TEST(CompleteRelativeAddresses, FullWidthTextAndNoLinks) {
    EXPECT_EQ(CompleteRelativeAddresses("http://h.com/", "纯文字，没有链接。"),
              "纯文字，没有链接。");
    EXPECT_EQ(CompleteRelativeAddresses("http://h.com/", ""), "");
}

}  // namespace
}  // namespace proseloom
