/*
 * Tests whole generation runs, from selection to files on disk. A fixture keeps element records in
 * a map and answers the run's lookup from it, so each test adjusts settings, selection or records,
 * then checks the GenerationResult or PreviewResult. Runs may be refused before starting,
 * cancelled at the save question, stopped through callbacks, or ended by a write failure, an
 * unreadable element, used-up titles or an exhausted element, and ShortfallLines turns each ending
 * into the lines shown to the user. Further tests cover output modes, reused run objects,
 * store-backed lookup, per-article records and duration text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/engine/generation_run.h"
#include "core/library/element_index.h"
#include "core/library/library_store.h"
#include "core/library/store_lookup.h"
#include "core/records/element_records.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// The title reference stands on the first line and the body inside a paragraph after CRLF. The
// title names the file, so the title 甲 gives 甲.htm holding 甲, CRLF and <p>正文</p>.
const char kTemplate[] = "【标题】\r\n<p>【内容】</p>";

// Builds a Text record whose content lines are its blocks, with cycleMode stored through
// FormatElementParams. Here mode 2 hands lines out in turn and mode 1 draws at random. The third
// field is the element type as a number, as the Number record further down shows.
ElementRecord TextElement(const std::string& name, const std::string& content, int cycleMode) {
    TextParams params;
    params.cycleMode = cycleMode;
    return {name, content, 0, FormatElementParams(params, ElementType::Text)};
}

// Reads the whole file as raw bytes, so tests can compare the GB18030 encoding the run writes.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh temp folder, an output folder named out inside it, and two Text elements:
// a title that cycles through five lines and a constant body. The lookup returns a read failure
// for the name in m_unreadable, an empty optional for unknown names, and otherwise the stored
// record. Because it reads the map at call time, an AddElement after SetUp changes what later runs
// see.
class GenerationRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here ends the test before any path is built from an empty folder
        // name.
        ASSERT_FALSE(m_tmp.Path().empty());
        m_dir = m_tmp.Path().string() + "/";
        m_settings.output.path = m_dir + "out";
        // Titles 甲 乙 丙 丁 戊 in turn, a constant body.
        AddElement(TextElement("标题", "甲\r\n乙\r\n丙\r\n丁\r\n戊", 2));
        AddElement(TextElement("内容", "正文", 2));
        m_selection.templateSelected = true;
        m_selection.templates = {kTemplate};
        m_selection.elementLibraries = {"元素库"};
        m_selection.lookup = [this](const std::string& name) -> ElementLookupResult {
            if (name == m_unreadable)
                return Status::Failure("无法读取元素库 坏库 中的元素“" + name + "”");
            auto it = m_elements.find(name);
            if (it == m_elements.end()) return std::optional<ElementRecord>();
            return std::optional<ElementRecord>(it->second);
        };
    }

    // Replaces any record with the same name, which is how tests swap in new title content.
    void AddElement(const ElementRecord& record) { m_elements[record.name] = record; }

    // Every run shares the fixture's generator, so later runs in a test continue its sequence
    // rather than restarting from the seed.
    GenerationResult Generate(int count, const RunCallbacks& callbacks = {}) {
        return GenerateArticles(m_settings, m_selection, m_options, count, m_random, callbacks);
    }

    // Names are sorted by byte value, so checks do not depend on directory order. A missing folder
    // gives an empty list, which is how refused runs are shown to create nothing.
    std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        if (!fs::exists(folder)) return names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempFolder m_tmp;
    std::string m_dir;
    std::map<std::string, ElementRecord> m_elements;
    std::string m_unreadable;  // the element whose record cannot be read
    GenerationSettings m_settings;
    RunSelection m_selection;
    CompositionOptions m_options;
    RandomGenerator m_random{12345};
};

// Each missing piece refuses the run with its own warning: no template selected, an empty template
// library, or no element library checked. A refused run writes nothing and creates no output
// folder, yet still gives the zero-count final message. The preview is refused with the same
// warning.
TEST_F(GenerationRunTest, MissingSelectionsAreRefusedWithTheirMessages) {
    const struct {
        bool selected;
        std::vector<std::string> templates;
        std::vector<std::string> libraries;
        std::string warning;
    } cases[] = {
        {false,
         {kTemplate},
         {"元素库"},
         "请先选定一个当前模板或模板库！当选定模板库时，库下模板将随机选择"},
        {true, {}, {"元素库"}, "模板库下没有模板，请先添加一个模板！"},
        {true, {kTemplate}, {}, "请先打勾至少一个元素库！可以同时打勾多个元素库参与调用。"},
    };
    for (const auto& c : cases) {
        m_selection.templateSelected = c.selected;
        m_selection.templates = c.templates;
        m_selection.elementLibraries = c.libraries;
        const GenerationResult result = Generate(5);
        EXPECT_EQ(result.outcome, StartOutcome::Refused);
        EXPECT_EQ(result.warning, c.warning);
        EXPECT_EQ(result.written, 0);
        // rfind from position 0 can only match at the start, so this checks a prefix; the elapsed
        // time after it varies.
        EXPECT_EQ(result.finalMessage.rfind("生成了 0 篇！耗时 ", 0), 0u) << result.finalMessage;
        EXPECT_TRUE(FilesIn(m_settings.output.path).empty());
        const PreviewResult preview = PreviewArticle(m_settings, m_selection, m_options, m_random);
        EXPECT_EQ(preview.outcome, StartOutcome::Refused);
        EXPECT_EQ(preview.warning, c.warning);
    }
}

// Declining the save question cancels the run with no warning but still gives a zero-count final
// message, and the question is asked exactly once. A site-group path that the output check rejects
// ends the second run before the question, so asked stays at 1.
TEST_F(GenerationRunTest, CancelledSaveQuestionAndRefusedOutput) {
    int asked = 0;
    RunCallbacks cancel;
    cancel.saveEdits = [&] {
        ++asked;
        return false;
    };
    GenerationResult result = Generate(5, cancel);
    EXPECT_EQ(result.outcome, StartOutcome::Cancelled);
    EXPECT_EQ(result.warning, "");
    EXPECT_EQ(result.finalMessage.rfind("生成了 0 篇！耗时 ", 0), 0u);
    EXPECT_EQ(asked, 1);

    // The output is checked before the question, and its refusal has no final message.
    m_settings.output.mode = OutputMode::SiteGroup;
    m_settings.output.path = m_dir + "site/<标题>.htm";
    result = Generate(5, cancel);
    EXPECT_EQ(result.outcome, StartOutcome::OutputRefused);
    EXPECT_NE(result.warning.find("递变站群"), std::string::npos);
    EXPECT_EQ(result.finalMessage, "");
    EXPECT_EQ(asked, 1);
}

// How a run ends early: at the first failed write (counting only what was written), on a stop
// request, or once every title exists under 跳过.
TEST_F(GenerationRunTest, EndsAtWriteFailuresStopsAndUsedUpTitles) {
    // A plain file stands where a folder is needed, so creating file/sub fails.
    std::ofstream(m_dir + "file") << "x";
    // With a single title and Skip mode, the first article is written and every later one is a
    // duplicate.
    AddElement(TextElement("标题", "同一个标题", 2));
    // Expected endings: the write error names the folder with a trailing slash; a stop writes
    // nothing; and used-up titles write one article, then give up after kMinDuplicateAttempts
    // duplicates in a row.
    const struct {
        std::string what;
        std::string path;
        bool stop;
        int written;
        std::string writeError;
        int duplicateAttempts;
    } cases[] = {
        {"under a file", m_dir + "file/sub", false, 0, "无法创建目录：" + m_dir + "file/sub/", 0},
        {"stopped", m_dir + "stopped", true, 0, "", 0},
        {"titles used up", m_dir + "used", false, 1, "", kMinDuplicateAttempts},
    };
    for (const auto& c : cases) {
        m_settings.output.path = c.path;
        m_settings.output.duplicateMode = DuplicateMode::Skip;
        int steps = 0;
        RunCallbacks callbacks;
        // In the stop case this turns true from its second call, so the run starts and then stops
        // before writing anything.
        callbacks.stopRequested = [&] { return c.stop && ++steps > 1; };
        // Far more articles are asked for than any case can write, so each case has to end on its
        // own.
        const GenerationResult result = Generate(1000000, callbacks);
        EXPECT_EQ(result.written, c.written) << c.what;
        EXPECT_EQ(result.writeError, c.writeError) << c.what;
        EXPECT_EQ(result.stopped, c.stop) << c.what;
        EXPECT_EQ(result.duplicateAttempts, c.duplicateAttempts) << c.what;
        // An ending that wrote nothing never counts as success.
        EXPECT_FALSE(result.Succeeded() && c.written == 0) << c.what;
    }
}

// Every article asked for is written, skipped for a reason or left when the run ended early, and
// the lines both programs show say which and why.
TEST_F(GenerationRunTest, ShortfallIsCountedAndToldByReason) {
    // The cases run in order on the same generator, and the second 天气 case reuses folder c. There
    // 天气 already exists from the case before, so one asked for gives none written, one skip and no
    // success. In the last case, 5000 asked for leaves 1 written plus 1000 skipped, so 3999
    // remain.
    std::ofstream(m_dir + "file") << "x";
    const struct {
        std::string what;
        std::string title;
        int lengthLimit;
        std::string path;
        int count;
        int written;
        bool succeeded;
        std::vector<std::string> lines;
    } cases[] = {
        {"all written", "", 200, m_dir + "a", 5, 5, true, {}},
        {"nothing asked", "", 200, m_dir + "b", 0, 0, true, {}},
        {"existing titles", "天气", 200, m_dir + "c", 3, 1, true, {"跳过 2 篇（标题已存在）"}},
        {"only existing titles",
         "天气",
         200,
         m_dir + "c",
         1,
         0,
         false,
         {"跳过 1 篇（标题已存在）"}},
        {"long titles", "很长的标题", 2, m_dir + "d", 3, 0, false, {"跳过 3 篇（标题过长）"}},
        {"write failure",
         "",
         200,
         m_dir + "file/sub",
         4,
         0,
         false,
         {"无法创建目录：" + m_dir + "file/sub/，停止生成（还有 4 篇未生成）"}},
        {"titles used up",
         "天气",
         200,
         m_dir + "e",
         5000,
         1,
         true,
         {"跳过 1000 篇（标题已存在）",
          "连续 1000 篇文章的标题都已存在，不重复的标题已用尽，停止生成（还有 3999 篇未生成）"}},
    };
    for (const auto& c : cases) {
        // An empty title keeps the current element, so the first two cases use the fixture's five
        // titles.
        if (!c.title.empty()) AddElement(TextElement("标题", c.title, 2));
        m_settings.title.lengthLimit = c.lengthLimit;
        m_settings.title.cutWhenLong = false;
        m_settings.output.path = c.path;
        const GenerationResult result = Generate(c.count);
        EXPECT_EQ(result.written, c.written) << c.what;
        EXPECT_EQ(result.requested, c.count) << c.what;
        EXPECT_EQ(result.Succeeded(), c.succeeded) << c.what;
        EXPECT_EQ(ShortfallLines(result), c.lines) << c.what;
    }
    // A multi-folder run asks for one article per sub-folder and iteration.
    AddElement(TextElement("标题", "天气", 2));
    m_settings.output.folderCount = 3;
    m_settings.output.path = m_dir + "f";
    const GenerationResult multi = Generate(2);
    EXPECT_EQ(multi.requested, 6);
    EXPECT_EQ(ShortfallLines(multi), std::vector<std::string>{"跳过 3 篇（标题已存在）"});
}

// An element that cannot be read ends the run and the preview: nothing more is written and the
// reference is never taken for an unknown name (which would leave it in the article).
TEST_F(GenerationRunTest, UnreadableElementEndsTheRunWithItsMessage) {
    // Reading 内容 fails before any article is finished, so all five are left. The shortfall line is
    // the lookup's text followed by the count, and no notices are kept.
    m_unreadable = "内容";
    const GenerationResult result = Generate(5);
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(result.readError, "无法读取元素库 坏库 中的元素“内容”");
    EXPECT_FALSE(result.stopped);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_TRUE(result.notices.empty());
    EXPECT_EQ(ShortfallLines(result),
              std::vector<std::string>{
                  "无法读取元素库 坏库 中的元素“内容”，停止生成（还有 5 篇未生成）"});
    EXPECT_TRUE(FilesIn(m_settings.output.path).empty());

    // The preview does start, but ends with the read error and an empty article.
    const PreviewResult preview = PreviewArticle(m_settings, m_selection, m_options, m_random);
    EXPECT_EQ(preview.outcome, StartOutcome::Started);
    EXPECT_EQ(preview.readError, "无法读取元素库 坏库 中的元素“内容”");
    EXPECT_FALSE(preview.stopped);
    EXPECT_EQ(preview.article, "");
    EXPECT_TRUE(preview.notices.empty());
}

// Confirming the save question lets all five run. The title element hands out its five lines in
// turn, one per file.
TEST_F(GenerationRunTest, WritesTitledArticlesAndReportsTheCount) {
    int asked = 0;
    RunCallbacks callbacks;
    callbacks.saveEdits = [&] {
        ++asked;
        return true;
    };
    const GenerationResult result = Generate(5, callbacks);
    EXPECT_EQ(result.outcome, StartOutcome::Started);
    EXPECT_EQ(result.written, 5);
    EXPECT_EQ(result.finalMessage.rfind("生成了 5 篇！耗时 ", 0), 0u) << result.finalMessage;
    EXPECT_EQ(asked, 1);
    // UTF-8 byte order: 丁 E4 B8 81, 丙 E4 B8 99, 乙 E4 B9 99, 戊 E6 88 8A, 甲 E7 94 B2.
    const std::vector<std::string> expected = {"丁.htm", "丙.htm", "乙.htm", "戊.htm", "甲.htm"};
    EXPECT_EQ(FilesIn(m_settings.output.path), expected);
    // The expected UTF-8 text is converted before comparing, since the file holds GB18030.
    EXPECT_EQ(ReadBytes(m_settings.output.path + "/乙.htm"), Utf8ToGb18030("乙\r\n<p>正文</p>"));
}

// With one title, three asked for gives one written, the rest being duplicates. A limit of one
// character without cutting rejects the five-character title, so nothing is written, and asking
// for zero writes nothing.
TEST_F(GenerationRunTest, FewerArticlesWhenTitlesRepeatOrAreRejected) {
    AddElement(TextElement("标题", "天气", 2));
    EXPECT_EQ(Generate(3).written, 1);  // duplicates are skipped and not counted

    m_settings.title.lengthLimit = 1;
    m_settings.title.cutWhenLong = false;
    AddElement(TextElement("标题", "很长的标题", 2));
    EXPECT_EQ(Generate(3).written, 0);
    EXPECT_EQ(Generate(0).written, 0);
}

// Three templates for three articles: each template is used once, and its first line becomes that
// article's title.
TEST_F(GenerationRunTest, TemplateLibraryUsesEveryTemplateOnce) {
    m_selection.templates = {"一\r\n【内容】", "二\r\n【内容】", "三\r\n【内容】"};
    EXPECT_EQ(Generate(3).written, 3);
    const std::vector<std::string> expected = {"一.htm", "三.htm", "二.htm"};
    EXPECT_EQ(FilesIn(m_settings.output.path), expected);
}

// Five sub-folders named 1 to 5 get two iterations each. Titles repeat every five articles, so
// each folder receives the same title twice, and Rename keeps both copies.
TEST_F(GenerationRunTest, MultiFolderRunWritesIntoEverySubFolder) {
    m_settings.output.folderCount = 5;
    m_settings.output.duplicateMode = DuplicateMode::Rename;
    EXPECT_EQ(Generate(2).written, 10);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(FilesIn(m_settings.output.path + "/" + std::to_string(k)).size(), 2u) << k;
}

// A single-file run puts every article's text into one file. Cancelled and refused runs leave the
// earlier content, but a started run replaces it, leaving only the three new articles.
TEST_F(GenerationRunTest, SingleFileRunAccumulatesArticles) {
    m_settings.output.mode = OutputMode::SingleFile;
    m_settings.output.path = m_dir + "all.htm";
    std::ofstream(m_settings.output.path) << "earlier articles";
    // A run that does not start leaves the accumulate file as it was.
    RunCallbacks cancel;
    cancel.saveEdits = [] { return false; };
    EXPECT_EQ(Generate(3, cancel).outcome, StartOutcome::Cancelled);
    m_selection.templateSelected = false;
    EXPECT_EQ(Generate(3).outcome, StartOutcome::Refused);
    EXPECT_EQ(ReadBytes(m_settings.output.path), "earlier articles");

    m_selection.templateSelected = true;
    EXPECT_EQ(Generate(3).written, 3);
    EXPECT_EQ(ReadBytes(m_settings.output.path),
              Utf8ToGb18030("甲\r\n<p>正文</p>乙\r\n<p>正文</p>丙\r\n<p>正文</p>"));
}

// The progress callback returns false at iteration 2, so the run stops after two articles and
// three remain.
TEST_F(GenerationRunTest, ProgressReportsAndStops) {
    std::vector<std::vector<int>> calls;
    RunCallbacks callbacks;
    callbacks.progress = [&](int written, int iteration, int count) {
        calls.push_back({written, iteration, count});
        return iteration < 2;
    };
    const GenerationResult stopped = Generate(5, callbacks);
    EXPECT_EQ(stopped.written, 2);
    // Articles are written while the next are composed: the count may lag behind the iteration.
    ASSERT_EQ(calls.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(calls[i][0], i + 1);
        EXPECT_EQ(calls[i][1], i + 1);
        EXPECT_EQ(calls[i][2], 5);
    }
    EXPECT_EQ(ShortfallLines(stopped), std::vector<std::string>{"已停止生成（还有 3 篇未生成）"});

    // A stop requested from outside discards the article being composed.
    bool stop = false;
    int steps = 0;
    RunCallbacks outside;
    outside.progress = [&](int, int iteration, int) {
        stop = iteration == 3;
        return true;
    };
    // step is called while articles are composed; steps > 0 shows it is reached.
    outside.step = [&] { ++steps; };
    outside.stopRequested = [&] { return stop; };
    // Clears the first run's files so the count covers only this run.
    fs::remove_all(m_settings.output.path);
    EXPECT_EQ(Generate(5, outside).written, 3);
    EXPECT_EQ(FilesIn(m_settings.output.path).size(), 3u);
    EXPECT_GT(steps, 0);
}

// The five titles run out after five articles; the sixth is discarded when the option stops.
TEST_F(GenerationRunTest, ExhaustedElementStopsTheRunOnlyWhenAsked) {
    AddElement(TextElement("内容", "正文", 1));  // plain random never runs out
    m_settings.output.duplicateMode = DuplicateMode::Rename;
    // Without the option, the title wraps around after five and Rename keeps the repeated file
    // names, so all eight are written.
    EXPECT_EQ(Generate(8).written, 8);
    m_options.stopOnExhaustion = true;
    // With stopOnExhaustion, the sixth draw of the title finds it used up: five are written and
    // three remain.
    const GenerationResult result = Generate(8);
    EXPECT_EQ(result.written, 5);
    // The stop the option asks for is a normal end that names the element.
    EXPECT_EQ(result.exhaustedElement, "标题");
    EXPECT_FALSE(result.stopped);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(ShortfallLines(result),
              std::vector<std::string>{"元素“标题”已调完，停止生成（还有 3 篇未生成）"});
}

// Each output mode previews the first title 甲 and its article.
TEST_F(GenerationRunTest, PreviewComposesWithoutWriting) {
    const struct {
        OutputMode mode;
        std::string path;
    } cases[] = {{OutputMode::SiteGroup, m_dir + "site/<标题>.htm"},
                 {OutputMode::SingleFile, m_dir + "all.htm"},
                 {OutputMode::ToFolder, m_dir + "out"}};
    for (const auto& c : cases) {
        m_settings.output.mode = c.mode;
        m_settings.output.path = c.path;
        m_settings.title.lengthLimit = 0;  // a rejected title still shows
        m_settings.title.cutWhenLong = false;
        const PreviewResult preview = PreviewArticle(m_settings, m_selection, m_options, m_random);
        EXPECT_EQ(preview.outcome, StartOutcome::Started);
        EXPECT_EQ(preview.title, "甲");
        EXPECT_EQ(preview.article, "甲\r\n<p>正文</p>");
        // The temp root stays empty: a preview creates neither the output folder nor any file.
        EXPECT_TRUE(FilesIn(m_dir).empty());
    }
}

// A run object kept between runs (as the preview window does) starts every run afresh.
TEST_F(GenerationRunTest, ReusedRunStartsAfreshButKeepsTheLastArticle) {
    // Composing twice moves the title on to 乙. EndRun clears the composition's elements but keeps
    // the article. The second round gets 乙 again, so starting a run resets each element's
    // position.
    GenerationRun run;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(StartRun(run, m_settings, m_selection, m_options, true, m_random, {}).outcome,
                  StartOutcome::Started);
        ComposeArticle(run.composition);
        ComposeArticle(run.composition);
        EndRun(run);
        EXPECT_EQ(run.composition.article, "乙\r\n<p>正文</p>");
        EXPECT_TRUE(run.composition.elements.empty());
    }
}

// Six references to a random ten-line element, with crossElementSame off, let the draws differ.
// Identical articles from two generators seeded alike show that the seed reproduces the whole
// article.
TEST_F(GenerationRunTest, SameSeedGivesTheSameArticle) {
    AddElement(TextElement("内容", "一\r\n二\r\n三\r\n四\r\n五\r\n六\r\n七\r\n八\r\n九\r\n十", 1));
    m_selection.templates = {"【标题】\r\n【内容】【内容】【内容】【内容】【内容】【内容】"};
    m_options.crossElementSame = false;
    RandomGenerator first(99);
    RandomGenerator second(99);
    const PreviewResult a = PreviewArticle(m_settings, m_selection, m_options, first);
    const PreviewResult b = PreviewArticle(m_settings, m_selection, m_options, second);
    EXPECT_EQ(a.article, b.article);
}

// 内容 refers to itself: the cycle is reported once as a Cycle notice naming it, and the article is
// still written.
TEST_F(GenerationRunTest, CyclesAreReportedAndTheArticleStillWritten) {
    AddElement(TextElement("内容", "绕【内容】", 2));
    const GenerationResult result = Generate(1);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.notices, (std::vector<RunNotice>{{NoticeKind::Cycle, "内容"}}));
}

// Elements come from the store through the index: the first checked library in order wins.
TEST_F(GenerationRunTest, ElementsComeFromTheStoreInIndexOrder) {
    // Each library stores 标题 set to its own name, so the article reveals which library supplied
    // it. The selection checks 乙库 before 甲库.
    LibraryStore store;
    ASSERT_TRUE(store.Open(m_dir + "元素库"));
    ElementIndex index;
    for (const char* library : {"甲库", "乙库"}) {
        ASSERT_TRUE(store.CreateLibrary(library, kElementSchema));
        ASSERT_TRUE(store.SelectLibrary(library));
        ASSERT_TRUE(store.AddElementRecord(TextElement("标题", library, 2)))
            << store.LastErrorText();
        ASSERT_TRUE(store.AddElementRecord(TextElement("内容", "正文", 2)));
        index.AddLibrary({library, {"标题", "内容"}, {0, 0}, {1, 2}, false});
    }
    // Adding 甲库 again places it after 乙库 in the index, and the article comes from 乙库.
    index.AddLibrary({"甲库", {"标题", "内容"}, {0, 0}, {1, 2}, false});  // now after 乙库
    m_selection.lookup = StoreElementLookup(index, store);
    m_selection.elementLibraries = {"乙库", "甲库"};
    const PreviewResult preview = PreviewArticle(m_settings, m_selection, m_options, m_random);
    EXPECT_EQ(preview.article, "乙库\r\n<p>正文</p>");
}

// Articles are written on a thread of their own while the next are composed: the order, the
// records of where each came from, and a failure or a stop in the middle stay as they were.
TEST_F(GenerationRunTest, WrittenArticlesKeepTheirOrderAndTellWhereTheyCameFrom) {
    // 300 distinct titles, t1 to t300, are handed out in turn, and single-file output keeps them
    // in the order they were written.
    std::string titles;
    for (int i = 1; i <= 300; ++i) titles += "t" + std::to_string(i) + "\r\n";
    AddElement(TextElement("标题", titles, 2));
    m_settings.output.mode = OutputMode::SingleFile;
    m_settings.output.path = m_dir + "all.htm";
    std::vector<ArticleRecord> records;
    RunCallbacks callbacks;
    callbacks.articleWritten = [&](const ArticleRecord& record) { records.push_back(record); };
    EXPECT_EQ(Generate(300, callbacks).written, 300);
    std::string expected;
    for (int i = 1; i <= 300; ++i) expected += "t" + std::to_string(i) + "\r\n<p>正文</p>";
    EXPECT_EQ(ReadBytes(m_settings.output.path), Utf8ToGb18030(expected));
    ASSERT_EQ(records.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        const ArticleRecord& r = records[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.path, m_settings.output.path);
        EXPECT_EQ(r.title, "t" + std::to_string(i + 1));
        EXPECT_EQ(r.templateNumber, 1);
        // Two draws per article, in template order: the title, then the body.
        ASSERT_EQ(r.draws.size(), 2u);
        EXPECT_EQ(r.draws[0].element, "标题");
        // Article i takes block i + 1 of the title element, since the blocks are handed out in
        // turn.
        EXPECT_EQ(r.draws[0].block, i + 1);
        EXPECT_FALSE(r.draws[0].ranOut);
        EXPECT_EQ(r.draws[1].element, "内容");
        EXPECT_EQ(r.draws[1].block, 1);
        // The one block of 内容 is used up again at every draw after the first.
        EXPECT_EQ(r.draws[1].ranOut, i > 0);
    }
}

// A Number element fixed at 7 follows the title, so the second article's title and file name
// become 乙7.
TEST_F(GenerationRunTest, RecordsTellGeneratedValuesAndFilesWritten) {
    NumberParams number;
    number.minimum = 7;
    number.maximum = 7;
    AddElement({"数", "", static_cast<int>(ElementType::Number),
                FormatElementParams(ElementParams{number}, ElementType::Number)});
    m_selection.templates = {"【标题】【数】"};
    std::vector<ArticleRecord> records;
    RunCallbacks callbacks;
    callbacks.articleWritten = [&](const ArticleRecord& record) { records.push_back(record); };
    EXPECT_EQ(Generate(2, callbacks).written, 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].path, m_settings.output.path + "/乙7.htm");
    ASSERT_EQ(records[1].draws.size(), 2u);
    EXPECT_EQ(records[1].draws[1].element, "数");
    EXPECT_EQ(records[1].draws[1].value, "7");
}

// The fourth title is 丁, so the failed write names 丁.htm, and 1000 - 3 = 997 remain.
TEST_F(GenerationRunTest, AWriteFailureMidRunIsCountedAndTold) {
    int seen = 0;
    RunCallbacks callbacks;
    // After the third article the save folder turns into a file: the fourth write fails.
    callbacks.articleWritten = [&](const ArticleRecord&) {
        if (++seen != 3) return;
        fs::remove_all(m_settings.output.path);
        std::ofstream(m_settings.output.path) << "x";
    };
    m_settings.output.duplicateMode = DuplicateMode::Rename;
    const GenerationResult result = Generate(1000, callbacks);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(result.writeError.rfind("无法写出文章：" + m_settings.output.path + "/丁.htm", 0), 0u)
        << result.writeError;
    EXPECT_FALSE(result.Succeeded());
    const std::vector<std::string> lines = ShortfallLines(result);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("，停止生成（还有 997 篇未生成）"), std::string::npos) << lines[0];
}

// The progress callback returns false at iteration 100. All hundred composed articles are still
// written before the run ends, leaving 99 900.
TEST_F(GenerationRunTest, AStopWritesWhatWasComposedBeforeIt) {
    m_settings.output.duplicateMode = DuplicateMode::Rename;
    RunCallbacks callbacks;
    callbacks.progress = [](int, int iteration, int) { return iteration < 100; };
    const GenerationResult result = Generate(100000, callbacks);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.written, 100);
    EXPECT_EQ(FilesIn(m_settings.output.path).size(), 100u);
    EXPECT_EQ(ShortfallLines(result),
              std::vector<std::string>{"已停止生成（还有 99900 篇未生成）"});
}

// Durations use the largest unit that fits, with up to two decimals and no trailing zeros: 1333 ms
// is 1.33 秒 and 90 s is 1.5 分. A month counts as 30 days and a year as 360, since 45 days gives
// 1.5 月 and 540 days gives 1.5 年.
TEST(DurationTextTest, LargestFittingUnitWithTwoDecimals) {
    const std::int64_t second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    const struct {
        std::int64_t ms;
        std::string text;
    } cases[] = {
        {0, "0 毫秒"},         {150, "150 毫秒"},    {999, "999 毫秒"},       {1000, "1 秒"},
        {1333, "1.33 秒"},     {12500, "12.5 秒"},   {90 * second, "1.5 分"}, {hour, "1 时"},
        {36 * hour, "1.5 天"}, {45 * day, "1.5 月"}, {360 * day, "1 年"},     {540 * day, "1.5 年"},
    };
    for (const auto& c : cases) EXPECT_EQ(DurationText(c.ms), c.text) << c.ms;
    // FinalMessage puts the count and DurationText of the elapsed milliseconds into one line.
    EXPECT_EQ(FinalMessage(7, 150), "生成了 7 篇！耗时 150 毫秒");
}

}  // namespace
}  // namespace proseloom
