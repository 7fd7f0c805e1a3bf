/*
 * Tests for turning search-engine pages into suggestion phrases. FindFirstElement cuts the first
 * element that matches a tag, attribute and value spec, and LinkTexts turns its anchors into plain
 * text. ParseResultPage applies an engine's block and marker specs to tell a suggestion page, a
 * normal page and an unknown page apart, and ParseWordList does the same for JSON word lists. The
 * profile tests show that settings looked up by engine name override the built-in address, path,
 * encoding, transport, format, block and marker.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/web/longtail_engines.h"
#include "core/web/longtail_parse.h"

namespace proseloom {
namespace {

using Phrases = std::vector<std::string>;

// Tag and attribute names match in any case, and the value may be quoted or unquoted. The inner
// <div> is counted, so the cut ends at the closing tag that matches the outer one, not the first
// </div>.
TEST(FindFirstElement, CountsNestedElementsOfTheSameTag) {
    const std::string html =
        "<div id=\"top\"><DIV class='a rs-box' ID=rs><div>x</div><a>one</a></div>"
        "<div id=rs>second</div>";
    EXPECT_EQ(FindFirstElement(html, {"div", "id", "rs"}),
              "<DIV class='a rs-box' ID=rs><div>x</div><a>one</a></div>");
    // A class value matches one whole word of a space-separated list: rs-box matches, while rs is
    // only a prefix of rs-box and finds nothing.
    EXPECT_EQ(FindFirstElement(html, {"div", "class", "rs-box"}).substr(0, 4), "<DIV");
    EXPECT_TRUE(FindFirstElement(html, {"div", "class", "rs"}).empty());
    EXPECT_TRUE(FindFirstElement(html, {"ul", "id", "rs"}).empty());
    // An empty spec finds nothing.
    EXPECT_TRUE(FindFirstElement(html, {}).empty());
}

TEST(FindFirstElement, TagNamesMustEndWhereTheNameEnds) {
    EXPECT_TRUE(FindFirstElement("<divx id=rs>no</divx>", {"div", "id", "rs"}).empty());
    // An element that is never closed runs to the end of the text.
    EXPECT_EQ(FindFirstElement("<div id=\"rs\">open", {"div", "id", "rs"}), "<div id=\"rs\">open");
}

TEST(LinkTexts, StripsTagsDecodesEntitiesAndSkipsEmptyAnchors) {
    const std::string block =
        "<a href='/s?wd=1'> 女装<em>夏季</em> </a><A HREF=x>a &amp; b&#x4e2d;</a>"
        "<a href=y><img src=z></a><a>\n  two\n words </a><abbr>not a link</abbr>";
    // Inner tags become spaces, whitespace runs collapse to one space and are trimmed, and named
    // and hex entities are decoded. An anchor holding only an image yields no text and is skipped,
    // and <abbr> is not taken as an anchor.
    EXPECT_EQ(LinkTexts(block), (Phrases{"女装 夏季", "a & b中", "two words"}));
}

// Status 2 means the suggestion block was found, 0 means only the engine's normal-results marker
// was found, and -1 means neither was found.
TEST(ParseResultPage, StatusTellsLinksNormalPageOrUnknownPage) {
    const EngineProfile baidu = DefaultEngineProfile(LongTailEngine::Baidu);
    const PageSuggestions links =
        ParseResultPage("<div id=content_left></div><div id=rs><a>x</a><a>y</a></div>", baidu);
    EXPECT_EQ(links.phrases, (Phrases{"x", "y"}));
    EXPECT_EQ(links.status, 2);
    EXPECT_EQ(ParseResultPage("<div id=content_left>results</div>", baidu).status, 0);
    EXPECT_EQ(ParseResultPage("<p>please verify you are human</p>", baidu).status, -1);
    const EngineProfile sogou = DefaultEngineProfile(LongTailEngine::Sogou);
    // Sogou does not use content_left as its marker, so this page counts as unknown for it.
    EXPECT_EQ(ParseResultPage("<div id=content_left></div>", sogou).status, -1);
    EXPECT_EQ(ParseResultPage("<div class=\"hintBox\"><a>x</a></div>", sogou).phrases,
              (Phrases{"x"}));
}

TEST(ParseWordList, UnescapesAndStopsAtTheFirstEmptyValue) {
    const std::string json =
        "cb({\"WORDS\":[{\"text\":\" \\u5973\\u88c5 \"},{\"text\":\"it%27s\"},"
        "{\"text\":\"\"},{\"text\":\"after empty\"}],\"more\":[{\"text\":\"x\"}]})";
    const PageSuggestions found = ParseWordList(json);
    EXPECT_EQ(found.phrases, (Phrases{"女装", "it's"}));
    EXPECT_TRUE(found.Recognised());
    // A page that is not a word list is not recognised, while an empty list is still recognised.
    EXPECT_FALSE(ParseWordList("<html>blocked</html>").Recognised());
    EXPECT_TRUE(ParseWordList("{\"words\":[]}").Recognised());
}

// Each setting key is the engine's Chinese name followed by a part name. The lookup returns
// nullopt for keys that are not set.
TEST(EngineProfile, SettingsReplaceEveryPart) {
    const std::map<std::string, std::string> settings = {{"谷歌地址", "http://127.0.0.1:9"},
                                                         {"谷歌路径", "/q/{词}/x"},
                                                         {"谷歌编码", "GBK"},
                                                         {"谷歌传输", "request"},
                                                         {"谷歌格式", "列表"},
                                                         {"谷歌区块", "ul class=hint"},
                                                         {"谷歌标记", ""}};
    const EngineProfile google =
        EngineProfileFrom(LongTailEngine::Google, [&](const std::string& key) {
            const auto found = settings.find(key);
            return found == settings.end() ? std::nullopt
                                           : std::optional<std::string>(found->second);
        });
    // {词} in the path is replaced by the word, percent-encoded in the configured GBK encoding, so
    // the space becomes %20.
    EXPECT_EQ(EngineAddress(google, "中 a"), "http://127.0.0.1:9/q/%D6%D0%20a/x");
    EXPECT_EQ(google.transport, FetchTransport::RequestObject);
    EXPECT_TRUE(google.jsonList);
    EXPECT_EQ(FormatElementSpec(google.block), "ul class=hint");
    // An empty marker setting leaves the profile with no marker.
    EXPECT_TRUE(google.marker.tag.empty());
    // An empty lookup keeps the built-in profile: Baidu encodes the word as UTF-8, so 中 becomes
    // three escaped bytes.
    const EngineProfile baidu = EngineProfileFrom(LongTailEngine::Baidu, {});
    EXPECT_EQ(EngineAddress(baidu, "中"), "https://www.baidu.com/s?wd=%E4%B8%AD");
}

TEST(EngineProfile, NamesInBothForms) {
    // Engines can be named in pinyin or in Chinese, and an unknown name gives nullopt.
    EXPECT_EQ(EngineByName("haosou"), LongTailEngine::Haosou);
    EXPECT_EQ(EngineByName("淘宝"), LongTailEngine::Taobao);
    EXPECT_FALSE(EngineByName("bing").has_value());
    EXPECT_EQ(EngineSettingKeys(LongTailEngine::Baidu).front(), "百度地址");
}

}  // namespace
}  // namespace proseloom
