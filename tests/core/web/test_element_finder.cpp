/*
 * Checks ElementFinder, which pulls HTML elements out of page text by tag name. ElementBySpec
 * takes written opening tags separated by '|'. FindElements returns one element, or in collecting
 * mode a count, while it stores every match for ElementText. FindAllOfTags collects several tag
 * names at once. By default, matching ignores case on a search copy whose offsets map back to the
 * original text, and nested elements of the same name are balanced. The free helpers
 * NormalizeEquals, AttributeValue and SetAttribute handle attribute text.
 */
#include <gtest/gtest.h>

#include "core/web/element_finder.h"

namespace proseloom {
namespace {

// Two divs share id=rs and the first holds nested elements, so the results show both the choice of
// the first match and the balancing.
constexpr std::string_view kResultPage =
    "<html><body><div class=top>head</div>"
    "<div id=rs><div class=inner>相关</div><a href=\"/s?wd=x\">x</a></div>"
    "<div id=rs>second</div></body></html>";

TEST(ElementBySpec, FirstMatchingElementWithNestedElementsOfItsName) {
    ElementFinder finder;
    // The first div with id=rs comes back whole, with its inner div and link. Quoting the value in
    // the spec changes nothing.
    EXPECT_EQ(finder.ElementBySpec(kResultPage, "<div id=rs>"),
              "<div id=rs><div class=inner>相关</div><a href=\"/s?wd=x\">x</a></div>");
    EXPECT_EQ(finder.ElementBySpec(kResultPage, "<div id=\"rs\">"),
              finder.ElementBySpec(kResultPage, "<div id=rs>"));
    // The tag name matches in any case, while the result keeps the page's own case.
    EXPECT_EQ(finder.ElementBySpec("<p>a</p><H1 class=t>标题</H1><h1>b</h1>", "<h1>"),
              "<H1 class=t>标题</H1>");
    // Each spec between the '|' marks gives its first match, and the results are joined with CR
    // LF.
    EXPECT_EQ(finder.ElementBySpec(kResultPage, "<div class=inner>|<a>"),
              "<div class=inner>相关</div>\r\n<a href=\"/s?wd=x\">x</a>");
    EXPECT_EQ(finder.ElementBySpec(kResultPage, "<div id=none>"), "");
}

TEST(ElementBySpec, AnUnquotedLastValueIsAFilterNotJustPresence) {
    // Read up to a space only, "rs2" would be empty and match any div that has an id.
    ElementFinder finder;
    EXPECT_EQ(finder.ElementBySpec("<div id=a>1</div><div id=rs2>2</div>", "<div id=rs2>"),
              "<div id=rs2>2</div>");
}

TEST(FindElements, TagNameMustEndAfterThePattern) {
    ElementFinder finder;
    // An index of -1 selects collecting mode. The return value is the match count as text, and
    // ElementText reads the matches from 1.
    ElementSearch collect;
    collect.index = -1;
    // Only the bare a tag counts. abbr, area and a2 start with the same letter, but their names go
    // on past it.
    EXPECT_EQ(
        finder.FindElements("<abbr>x</abbr><area href=y><a href=z>z</a><a2>q</a2>", "a", collect),
        "1");
    EXPECT_EQ(finder.ElementText(1), "<a href=z>z</a>");
}

TEST(FindElements, BalancesOnlyTheTagNameAndSkipsSelfClosing) {
    ElementFinder finder;
    // An abbr inside the link and a self-closing div must not upset the balance.
    EXPECT_EQ(finder.FindElements("<a href=1><abbr>t</abbr>x</a>", "a"),
              "<a href=1><abbr>t</abbr>x</a>");
    // The self-closing inner div opens nothing, so the first closing tag ends the outer one.
    EXPECT_EQ(finder.FindElements("<div id=x><div class=c/>y</div>", "div"),
              "<div id=x><div class=c/>y</div>");
    // No matching closing tag: the opening tag alone.
    EXPECT_EQ(finder.FindElements("<div id=x><div>y</div>", "div"), "<div id=x>");
}

TEST(FindElements, CollectingModeFindsNestedMatchesInOrder) {
    ElementFinder finder;
    ElementSearch collect;
    collect.index = -1;
    // Matches are stored in the order their opening tags appear, so the outer div comes before its
    // nested div. Position 0 and positions past the count give empty text.
    EXPECT_EQ(finder.FindElements("<div>1<div>2</div></div><div>3</div>", "div", collect), "3");
    EXPECT_EQ(finder.ElementText(1), "<div>1<div>2</div></div>");
    EXPECT_EQ(finder.ElementText(2), "<div>2</div>");
    EXPECT_EQ(finder.ElementText(3), "<div>3</div>");
    EXPECT_EQ(finder.ElementText(0), "");
    EXPECT_EQ(finder.ElementText(4), "");
    // Single mode leaves the list alone; a later collect clears it unless appending.
    EXPECT_EQ(finder.FindElements("<b>x</b>", "b"), "<b>x</b>");
    EXPECT_EQ(finder.ElementCount(), 3);
    collect.append = true;
    // With append set, the single b is added as the fourth entry after the three divs.
    EXPECT_EQ(finder.FindElements("<b>x</b>", "b", collect), "1");
    EXPECT_EQ(finder.ElementCount(), 4);
    EXPECT_EQ(finder.ElementText(1), "<div>1<div>2</div></div>");
    EXPECT_EQ(finder.ElementText(4), "<b>x</b>");
}

TEST(FindElements, IndexInnerOnlyAndAnyTag) {
    ElementFinder finder;
    const std::string page = "<p>a</p><br/><p class=k>b</p><!-- c --><P>Ｃ</P>";
    ElementSearch options;
    // index picks the n-th match, counting from 1. The br between the paragraphs is not a p.
    options.index = 2;
    EXPECT_EQ(finder.FindElements(page, "p", options), "<p class=k>b</p>");
    options.index = 3;
    options.innerOnly = true;
    // innerOnly returns only the content between the tags of the third match, the upper-case P.
    // There is no third br, so that search gives empty text.
    EXPECT_EQ(finder.FindElements(page, "p", options), "Ｃ");
    EXPECT_EQ(finder.FindElements(page, "br", options), "");
    ElementSearch any;
    any.index = -1;
    // An empty name with letterStart matches every tag whose name starts with a letter. That is
    // the three p tags and the br, but not the comment.
    any.letterStart = true;
    EXPECT_EQ(finder.FindElements(page, "", any), "4");
    EXPECT_EQ(finder.ElementText(2), "<br/>");
    EXPECT_EQ(finder.ElementText(4), "<P>Ｃ</P>");
    any.letterStart = false;
    // Without letterStart the comment counts too, which gives 5.
    EXPECT_EQ(finder.FindElements(page, "", any), "5");
}

TEST(FindElements, AttributeFiltersAndWords) {
    ElementFinder finder;
    const std::string page =
        "<a class=\"nav main\" href=1>1</a><a class='Nav' href=2>2</a><a data-class=nav>3</a>"
        "<a  class = nav>4</a>";
    // Each case gives filter names and values, contains or exact mode, whether all filters must
    // pass, the words separated by '|', and the expected count.
    struct Case {
        std::vector<std::string> names, values;
        bool contains, all;
        std::string words, expected;
    };
    const Case cases[] = {
        {{"class"}, {"nav"}, false, false, "", "1"},  // only 'Nav': case ignored
        {{"class"}, {"nav"}, true, false, "", "2"},   // "nav main" contains nav
        {{"class"}, {""}, false, false, "", "2"},     // present; spaced "=" does not count
        {{"class", "href"}, {"nav", "9"}, false, false, "", "1"},
        {{"class", "href"}, {"nav", "9"}, false, true, "", "0"},
        {{}, {}, false, false, "href=2|data-", "2"},
        {{}, {}, false, true, "class|href", "2"},
    };
    // data-class never counts as class, and the spaced 'class = nav' fails every filter here.
    // Words pass when a tag holds any listed word, or holds all of them when allFilters is set.
    for (const Case& c : cases) {
        ElementSearch options;
        options.index = -1;
        options.attrNames = c.names;
        options.attrValues = c.values;
        options.containsMode = c.contains;
        options.allFilters = c.all;
        options.words = c.words;
        EXPECT_EQ(finder.FindElements(page, "a", options), c.expected) << c.words;
    }
    // Once normalised, the spaced attribute passes.
    ElementSearch options;
    options.index = -1;
    options.attrNames = {"class"};
    options.attrValues = {"nav"};
    EXPECT_EQ(finder.FindElements(NormalizeEquals(page), "a", options), "2");
}

TEST(FindAllOfTags, ListsEveryTagOfTheList) {
    ElementFinder finder;
    EXPECT_EQ(finder.FindAllOfTags("<img src=1><a href=2>x</a><IMG src=3>", "a|img"), 3);
    EXPECT_EQ(finder.ElementText(1), "<a href=2>x</a>");
    EXPECT_EQ(finder.ElementText(2), "<img src=1>");
    EXPECT_EQ(finder.ElementText(3), "<IMG src=3>");
}

TEST(FindElements, OffsetsSurviveTextWhoseUnicodeLowerCaseChangesLength) {
    // "İ" lower-cases to two code points and "ẞ" to a shorter sequence; the search copy must keep
    // every byte where it was.
    ElementFinder finder;
    const std::string page = std::string("İİİẞẞ") + "<DIV id=k>内容İ</DIV>tail";
    // The spec's value K matches id=k without regard to case. The element comes back from the
    // original bytes that follow the letters whose lower case changes length.
    EXPECT_EQ(finder.ElementBySpec(page, "<div id=K>"), "<DIV id=k>内容İ</DIV>");
}

TEST(NormalizeEquals, SpacesAroundEqualsGo) {
    // Plain spaces and the ideographic space U+3000 around '=' are removed.
    EXPECT_EQ(NormalizeEquals("<a href = x  class\u3000=\u3000y>"), "<a href=x  class=y>");
    // At most ten white-space characters on each side.
    EXPECT_EQ(NormalizeEquals("a" + std::string(12, ' ') + "=" + std::string(12, '\t') + "b"),
              "a  =\t\tb");
    // Each repeated equals sign loses its surrounding spaces, and CR LF counts as white space too.
    EXPECT_EQ(NormalizeEquals("a = = b\r\n=\u3000\u3000中"), "a==b=中");
    ElementFinder finder;
    ElementSearch keep;
    // keepSpacing returns the element as written. By default FindElements gives the normalised
    // text.
    keep.keepSpacing = true;
    EXPECT_EQ(finder.FindElements("<a href = x>", "a", keep), "<a href = x>");
    EXPECT_EQ(finder.FindElements("<a href = x>", "a"), "<a href=x>");
}

TEST(AttributeValue, ThreeWrittenForms) {
    // Each case holds a tag, an attribute name in any case, and the expected value.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"<img src=a.png data-src=b.png>", "src", "a.png"},
        {"<img src=a.png data-src=b.png>", "data-src", "b.png"},
        {"<meta name=k content=x/>", "content", "x/"},
        {"<meta NAME=\"Keywords\" content=' a, b '>", "name", "Keywords"},
        {"<meta name=\"keywords\" content=' a, b '>", "CONTENT", "a, b"},
        {"<img alt=\"\" data-alt=\"y\">", "alt", ""},
        {"<img data-alt=\"y\">", "alt", "y"},  // second pass: without the space
        {"<img alt=''>", "alt", ""},
        {"<img src=x>", "href", ""},
    };
    // An unquoted value runs to the next space or '>', so x/ keeps its slash. A quoted value is
    // trimmed. An empty quoted value gives empty text instead of falling through to data-alt, and
    // a missing name also gives empty text.
    for (const auto& [tag, name, expected] : cases)
        EXPECT_EQ(AttributeValue(tag, name), expected) << tag;
}

TEST(SetAttribute, KeepsTheQuotingStyleOrAddsTheAttribute) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"<img src=\"a\">", "src", "<img src=\"b\">"},
        {"<img src='a' alt=x>", "src", "<img src='b' alt=x>"},
        {"<img src=a alt=x>", "src", "<img src=b alt=x>"},
        {"<img alt=x>", "src", "<img alt=x src=\"b\">"},
        {"<img alt=x />", "src", "<img alt=x  src=\"b\"/>"},
    };
    // A value is replaced in its existing quote style. A missing attribute is added in double
    // quotes before '>' or before '/>', and the space already in front of the slash is kept.
    for (const auto& [tag, name, expected] : cases)
        EXPECT_EQ(SetAttribute(tag, name, "b"), expected) << tag;
}

TEST(FindElements, EachSearchReadsTheTextItIsGiven) {
    ElementFinder finder;
    // Each call searches the text it receives, even right after a call with text whose lower case
    // is the same.
    EXPECT_EQ(finder.FindElements("<b>x</b>", "b"), "<b>x</b>");
    EXPECT_EQ(finder.FindElements("<B>x</B>", "b"), "<B>x</B>");  // same search copy
    EXPECT_EQ(finder.FindElements("<b>y</b>", "b"), "<b>y</b>");
    ElementSearch exactCase;
    exactCase.caseInsensitive = false;
    // With caseInsensitive off, the upper-case B is skipped.
    EXPECT_EQ(finder.FindElements("<B>x</B><b>z</b>", "b", exactCase), "<b>z</b>");
}

TEST(FindElements, BadInputGivesEmptyResults) {
    ElementFinder finder;
    // Empty text, an unclosed tag, stray brackets and an empty spec all give empty results.
    EXPECT_EQ(finder.FindElements("", "div"), "");
    EXPECT_EQ(finder.FindElements("<div", "div"), "");
    EXPECT_EQ(finder.FindElements("<<<<div id=<", ""), "");
    EXPECT_EQ(finder.ElementBySpec("<div>x</div>", "<>|||"), "");
    // The stray closing tags before the only opening div are ignored. Nothing closes that div, so
    // the opening tag alone comes back.
    EXPECT_EQ(finder.FindElements("</div></div><div>x", "div"), "<div>");
}

}  // namespace
}  // namespace proseloom
