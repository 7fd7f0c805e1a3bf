/*
 * Checks template processing against fixed texts and against a temporary template store. `Hooks`
 * supplies the two callbacks processing needs: a wrapper that brackets every "北京", and a position
 * picker that returns the highest allowed position and can record it. The text cases fix the order
 * of the steps: HTML stripping, name on top, prefix and suffix, wrapping and marker insertion. The
 * stored cases check that options meant only for imports are refused, and that a missing library
 * is reported while the rest are still processed.
 */
#include <gtest/gtest.h>

#include "core/library/template_processing.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;

// A stand-in for name wrapping: brackets around every "北京".
std::string WrapBeijing(std::string_view text) {
    // Scans byte by byte; any byte that does not start a match is copied alone, so multibyte
    // characters still come out whole.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // "北京" is six bytes in UTF-8. `substr` clips at the end of the text, so a tail shorter
        // than six bytes never matches.
        if (text.substr(i, 6) == "北京") {
            out += "【北京】";
            i += 6;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The picker ignores the low bound and always answers `high`, so a marker lands at the last
// allowed position; when `picked` is given, the chosen position is also stored there for the test
// to check.
ProcessingHooks Hooks(int* picked = nullptr) {
    return {WrapBeijing, [picked](int, int high) {
                if (picked) *picked = high;
                return high;
            }};
}

TEST(TemplateProcessingTest, StepsInOrder) {
    struct Case {
        const char* what;
        std::string text;
        TemplateProcessing options;
        std::string expected;
    };
    TemplateProcessing all;
    all.stripAllHtml = true;
    all.stripFirstHtml = true;
    TemplateProcessing first;
    first.stripFirstHtml = true;
    TemplateProcessing firstWithWrapRest;
    firstWithWrapRest.stripFirstHtml = true;
    firstWithWrapRest.wrap = WrapWhere::Rest;
    TemplateProcessing nameTop;
    nameTop.nameOnTop = true;
    nameTop.addPrefixSuffix = true;
    nameTop.prefix = "[";
    nameTop.suffix = "]";
    TemplateProcessing wrapFirst;
    wrapFirst.wrap = WrapWhere::FirstLine;
    TemplateProcessing wrapAll;
    wrapAll.wrap = WrapWhere::All;
    TemplateProcessing prefix;
    prefix.addPrefixSuffix = true;
    // The prefix case expects 【前缀】 and 【后缀】 although no prefix or suffix was set, so these are
    // what a default `TemplateProcessing` carries. With `nameOnTop`, the name line "名" is
    // bracketed as "[名]".
    const Case cases[] = {
        {"whole-text HTML wins over first-line", "<b>题</b>\r\n<p>正文</p>", all, "题\r\n正文"},
        {"first line only, blank lines before it dropped", "\r\n  <h1>题</h1> \n<p>x</p>", first,
         "题\r\n<p>x</p>"},
        {"first-line HTML goes in the split before the rest is wrapped", "<h1>北京</h1>\r\n北京",
         firstWithWrapRest, "北京\r\n【北京】"},
        {"name on top, then prefix around it", "正文", nameTop, "[名]\r\n正文"},
        {"wrap first line only", "北京\r\n北京", wrapFirst, "【北京】\r\n北京"},
        {"wrap whole text", "北京\n北京", wrapAll, "【北京】\n【北京】"},
        {"prefix skips leading breaks", "\r\n题\r\n正文", prefix, "\r\n【前缀】题【后缀】\r\n正文"},
        {"nothing ticked leaves the text", "<b>x</b>", TemplateProcessing{}, "<b>x</b>"},
        {"a one-line text gains no line break", "<b>北京</b>", first, "北京"},
        {"an empty text stays empty", "", wrapFirst, ""},
        {"LF and CR end lines too, the break becomes CR LF", "\n<i>题</i>\r正文", first,
         "题\r\n正文"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessTemplateText(c.text, "名", c.options, Hooks()), c.expected) << c.what;
}

// "<br>|</p>" lists two symbols. Their occurrences are numbered in text order whichever symbol
// matches, so "a<br>b</p>c<br>d<br>e" has positions 1 to 4, and under the default mark range the
// picker is offered 2 to 4.
TEST(TemplateProcessingTest, MarkerGoesAfterTheChosenSymbolInTextOrder) {
    TemplateProcessing options;
    options.insertMarker = true;
    options.marks = "<br>|</p>";
    options.marker = "#";
    const std::string text = "a<br>b</p>c<br>d<br>e";
    for (int k = 2; k <= 4; ++k) {
        ProcessingHooks hooks{{}, [k](int low, int high) {
                                  EXPECT_EQ(low, 2);
                                  EXPECT_EQ(high, 4);
                                  return k;
                              }};
        // The marker goes right after the k-th symbol: k = 2 puts "#" after "</p>", and k = 4 puts
        // it after the last "<br>".
        const std::string expected[] = {"a<br>b</p>#c<br>d<br>e", "a<br>b</p>c<br>#d<br>e",
                                        "a<br>b</p>c<br>d<br>#e"};
        EXPECT_EQ(ProcessTemplateText(text, "", options, hooks), expected[k - 2]);
    }
    // No symbol in the text: nothing happens.
    EXPECT_EQ(ProcessTemplateText("plain", "", options, Hooks()), "plain");
}

// From the cases: a `from` outside 1..count becomes 1, and `last` is `to` clipped to `count` and
// raised to `first` if it is smaller. For example, {9, 4, 5} gives 1..4 and {2, 0, 5} gives 2..2.
TEST(TemplateProcessingTest, MarkRangeStaysInsideThePositions) {
    struct Case {
        int from, to, count, first, last;
    };
    const Case cases[] = {
        {2, 4, 5, 2, 4}, {2, 4, 3, 2, 3},  {0, 4, 5, 1, 4}, {9, 4, 5, 1, 4},
        {2, 0, 5, 2, 2}, {3, -1, 5, 3, 3}, {4, 2, 5, 4, 4}, {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const auto [first, last] = MarkRange(c.from, c.to, c.count);
        EXPECT_EQ(first, c.first) << c.from << " " << c.to << " " << c.count;
        EXPECT_EQ(last, c.last) << c.from << " " << c.to << " " << c.count;
        EXPECT_GE(first, 1);
        EXPECT_LE(last, c.count);
    }
    // Two "<br>" with range 2..0 narrow to position 2, so the picker is offered only 2. The
    // marker, left unset, inserts "【图片】" after the second "<br>".
    TemplateProcessing options;
    options.insertMarker = true;
    options.marks = "<br>";
    options.markFrom = 2;
    options.markTo = 0;
    int picked = 0;
    EXPECT_EQ(ProcessTemplateText("a<br>b<br>c", "", options, Hooks(&picked)),
              "a<br>b<br>【图片】c");
    EXPECT_EQ(picked, 2);
}

TEST(TemplateProcessingTest, ProblemsAreReportedBeforeAnything) {
    TemplateProcessing options;
    options.insertMarker = true;
    options.marks = "||";
    // "||" has no symbol between its bars, so it counts as no symbol at all.
    EXPECT_EQ(ProcessingProblem(options, Hooks()), "定位符号至少有一个，多个以|隔开");
    options.marks = "<br>";
    EXPECT_EQ(ProcessingProblem(options, Hooks()), "");
    options.wrap = WrapWhere::All;
    // Wrapping is asked for but the hooks are empty, so there is nothing to wrap with and a
    // problem is reported.
    EXPECT_NE(ProcessingProblem(options, ProcessingHooks{}), "");
}

class StoredTemplatesTest : public ::testing::Test {
protected:
    // One library 甲 with two templates, where record 2 is marked deleted to show that batch
    // processing still reaches it.
    void SetUp() override {
        ASSERT_TRUE(store.Open(folder.Store("模板库")));
        ASSERT_TRUE(store.CreateLibrary("甲", kTemplateSchema));
        ASSERT_TRUE(store.SelectLibrary("甲"));
        ASSERT_TRUE(store.AddTemplateRecords({{"一", "<p>北京</p>"}, {"二", "上海"}}));
        ASSERT_TRUE(store.GoToRecord(2));
        ASSERT_TRUE(store.MarkDeleted());
    }
    // Field 2 of the record holds the template text; "?" shows that the read failed.
    std::string Content(int record) { return store.ReadTextField(2, record).value_or("?"); }

    TempFolder folder;
    LibraryStore store;
};

// `stripAllHtml` and `nameOnTop` on their own give nothing to do, so the whole call is refused and
// record 1 is left as it was. Once wrapping is added, the call runs but those two options are
// still ignored.
TEST_F(StoredTemplatesTest, ImportOnlyOptionsNeverTouchStoredTemplates) {
    TemplateProcessing options;
    options.stripAllHtml = true;  // still ticked from an import
    options.nameOnTop = true;
    auto refused = ProcessStoredTemplates(store, {"甲"}, options, Hooks());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Message(), kNoStoredProcessingText);
    EXPECT_EQ(Content(1), "<p>北京</p>");

    options.wrap = WrapWhere::All;
    auto report = ProcessStoredTemplates(store, {"甲"}, options, Hooks());
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(Content(1), "<p>【北京】</p>");  // no HTML removed, no name on top
    EXPECT_EQ(Content(2), "上海");
    EXPECT_EQ(report->records, 2);  // deleted records are processed too
    // Only record 1 contains "北京", so only one of the two records changes.
    EXPECT_EQ(report->changed, 1);
    EXPECT_EQ(report->libraries, 1);
}

// The unknown library is named in `failures` and 甲 is still processed, deleted record included.
TEST_F(StoredTemplatesTest, AMissingLibraryIsListedAndTheOthersDone) {
    TemplateProcessing options;
    options.addPrefixSuffix = true;
    auto report = ProcessStoredTemplates(store, {"无此库", "甲"}, options, Hooks());
    ASSERT_TRUE(report);
    ASSERT_EQ(report->failures.size(), 1u);
    EXPECT_NE(report->failures[0].find("无此库"), std::string::npos);
    EXPECT_EQ(Content(2), "【前缀】上海【后缀】");
    EXPECT_EQ(StoredProcessingQuestion(true),
              "确定要对全部模板库下的模板执行批量套元素名等处理动作吗？");
}

}  // namespace
}  // namespace proseloom
