/*
 * Tests for RunThesaurus against a loopback server playing the dictionary site. A word's entry is
 * sought by its pinyin at /jfyc/result_<pinyin>.html and then at numbered pages, until the page
 * whose 【词语】 names the word. Related words come from /jfyc/search_<percent-encoded word>_1.html.
 * Results are collected as CRLF-ended text, and words with no pinyin or no entry are reported.
 */
#include <gtest/gtest.h>

#include "core/web/thesaurus.h"
#include "loopback_server.h"

namespace proseloom {
namespace {

using testing::LoopbackServer;
using testing::Route;

// The word follows 【词语】, and the synonyms and antonyms each sit in a paragraph inside the
// text_area14 div.
std::string EntryPage(const std::string& word, const std::string& synonyms,
                      const std::string& antonyms) {
    return "<html>【词语】" + word + "<div class=\"text_area14\"><p><strong>近义词：</strong>" +
           synonyms + "</p><p><strong>反义词：</strong>" + antonyms + "</p></div></html>";
}

class Thesaurus : public ::testing::Test {
protected:
    void SetUp() override {
        options.site = server.Url("");
        options.limits.timeoutMs = 5000;
        // 强大 shares its pinyin with 墙大 (planted first); its entry is on the third page.
        server.Serve("/jfyc/result_qiangda.html", Route{.body = EntryPage("墙大", "x", "y")});
        server.Serve("/jfyc/result_qiangda1.html", Route{.body = "<html>其他</html>"});
        // Synonyms are separated by runs of spaces, and there are trailing spaces as well.
        server.Serve("/jfyc/result_qiangda2.html",
                     Route{.body = EntryPage("强大", "壮大  强盛  ", "弱小")});
        // The related list puts a half-width space in one word and a full-width space in the
        // other. Both spaces are removed from the result.
        server.Serve("/jfyc/search_%E5%BC%BA%E5%A4%A7_1.html",
                     Route{.body = "<ul class=\"txt_list_06\"><li><a>强 盛</a></li>\r\n"
                                   "<li><a>强　悍</a></li></ul>"});
        server.Serve("/jfyc/result_lv.html", Route{.body = EntryPage("绿", "青", "红")});
        hooks.message = [this](const Status& m) { messages.push_back(m.Message()); };
    }

    LoopbackServer server;
    ThesaurusOptions options;
    ThesaurusHooks hooks;
    std::vector<std::string> messages;
    bool stopped = false;
};

TEST_F(Thesaurus, FindsTheWordOnTheThirdNumberedPage) {
    const ThesaurusResult result = RunThesaurus({"强大"}, options, hooks);
    // By default each result word is written on its own CRLF-ended line.
    EXPECT_EQ(result.synonyms, "壮大\r\n强盛\r\n");
    EXPECT_EQ(result.antonyms, "弱小\r\n");
    EXPECT_EQ(result.related, "强盛\r\n强悍\r\n");
    EXPECT_TRUE(result.notFound.empty());
}

TEST_F(Thesaurus, TemplateAndSeparatorFormatEachWord) {
    // #查询词# is replaced by the query word, and #结果词# by its synonyms joined with the separator.
    // Each formatted word then ends with CRLF.
    options.wordTemplate = "#查询词#{#结果词#}";
    options.separator = "|";
    const ThesaurusResult result = RunThesaurus({"强大", "绿"}, options, hooks);
    EXPECT_EQ(result.synonyms, "强大{壮大|强盛}\r\n绿{青}\r\n");
}

TEST_F(Thesaurus, UmlautIsWrittenAsV) {
    // ü is written as v, and characters with no reading are dropped, so a强 gives qiang.
    EXPECT_EQ(ThesaurusPinyin("绿色"), "lvse");
    EXPECT_EQ(ThesaurusPinyin("a强"), "qiang");
}

TEST_F(Thesaurus, AWordWithoutReadingIsSkippedWithAMessage) {
    const ThesaurusResult result = RunThesaurus({"abc", "绿"}, options, hooks);
    EXPECT_EQ(messages, (std::vector<std::string>{"没有拼音，已跳过：abc"}));
    EXPECT_EQ(result.synonyms, "青\r\n");
    // No request may use the empty pinyin that abc would give.
    for (const auto& request : server.Requests())
        EXPECT_EQ(request.target.find("result_.html"), std::string::npos);
}

TEST_F(Thesaurus, IdleIsCalledWhileAPageIsAwaited) {
    // 慢 is read as man. Its page is slow and has no entry, so the stop flag is raised once the
    // tries hook reports a second try.
    server.Serve("/jfyc/result_man.html", Route{.body = "<html></html>", .delayMs = 400});
    int idles = 0;
    hooks.idle = [&idles] { ++idles; };
    hooks.tries = [this](int tries) {
        if (tries > 1) stopped = true;
    };
    hooks.stop = [this] { return stopped; };
    RunThesaurus({"慢"}, options, hooks);
    EXPECT_GE(idles, 4);
}

// 没有 is not found on any of its pages. It is listed in notFound, and the query ends, so 强大 after
// it is never looked up.
TEST_F(Thesaurus, AWordNotFoundInTenPagesEndsTheQuery) {
    const ThesaurusResult result = RunThesaurus({"绿", "没有", "强大"}, options, hooks);
    EXPECT_EQ(result.synonyms, "青\r\n");
    EXPECT_EQ(result.notFound, "没有");
}

}  // namespace
}  // namespace proseloom
