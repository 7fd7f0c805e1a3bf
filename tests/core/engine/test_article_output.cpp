/*
 * Tests the writing of generated articles to disk. PrepareOutput checks and normalises an
 * OutputSettings and fills an OutputRun, which later WriteArticle calls share; the run remembers
 * rename numbers, the site counter and the open accumulate file. In single-file mode
 * EmptyAccumulateFile must come before the writes and CloseOutput after them. WriteArticle follows
 * the output mode: one file per title in a folder, all articles in one accumulate file, or a
 * site-group pattern whose * takes a counter and <标题> the title; the duplicate mode decides what
 * happens when a name is taken. DeleteOutput, NextFreePath and the site-group helpers are checked
 * on their own.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/engine/article_output.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

class ArticleOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_tmp.Path().empty());
        // Every path below is m_dir plus a relative part, so the trailing "/" is needed.
        m_dir = m_tmp.Path().string() + "/";
    }

    // Folder settings prepared for a run into `sub` below the temporary folder.
    OutputSettings FolderSettings(DuplicateMode duplicates, const std::string& sub = "out") {
        OutputSettings settings;
        settings.path = m_dir + sub;
        settings.duplicateMode = duplicates;
        return settings;
    }

    std::vector<std::string> FileNames(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempFolder m_tmp;
    std::string m_dir;
};

// An empty extension becomes .htm, a missing dot is added, and the folder path gains a trailing
// "/". The last argument false means a real run rather than a preview.
TEST_F(ArticleOutputTest, PrepareNormalisesExtensionAndFolder) {
    const struct {
        std::string extension;
        std::string expected;
    } cases[] = {{"", ".htm"}, {"txt", ".txt"}, {".html", ".html"}};
    for (const auto& c : cases) {
        OutputSettings settings;
        settings.path = m_dir + "a";
        settings.extension = c.extension;
        OutputRun run;
        EXPECT_TRUE(PrepareOutput(settings, run, false).ok);
        EXPECT_EQ(settings.extension, c.expected);
        EXPECT_EQ(settings.path, m_dir + "a/");
    }
}

// The default path is read from HOME when the settings are built, so HOME is changed before
// construction and put back after.
TEST_F(ArticleOutputTest, DefaultSavePathIsInTheHomeFolder) {
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    setenv("HOME", m_dir.c_str(), 1);
    EXPECT_EQ(OutputSettings{}.path, m_dir + "原创文章/");
    setenv("HOME", saved.c_str(), 1);
}

// In a real run, a single file whose folder does not exist is refused, and so is a site-group path
// with no *. A preview passes both and opens no accumulate file.
TEST_F(ArticleOutputTest, PrepareRefusesWithMessagesOnlyWhenGenerating) {
    const std::string siteMessage =
        "当前设置了生成到递变站群，但主界面的递变路径中没有引用星号*，星号代表了递变序号！"
        "你还可以引用<标题>";
    const struct {
        OutputMode mode;
        std::string path;
        std::string message;
    } cases[] = {
        {OutputMode::SingleFile, m_dir + "missing/all.txt", "累加文件路径无法写出！"},
        {OutputMode::SiteGroup, m_dir + "site/<标题>.html", siteMessage},
    };
    for (const auto& c : cases) {
        OutputSettings settings;
        settings.mode = c.mode;
        settings.path = c.path;
        OutputRun run;
        const OutputCheck generating = PrepareOutput(settings, run, false);
        EXPECT_FALSE(generating.ok);
        EXPECT_EQ(generating.message, c.message);
        OutputRun previewRun;
        EXPECT_TRUE(PrepareOutput(settings, previewRun, true).ok);
        EXPECT_FALSE(previewRun.appendFile.Valid());
    }
    // Neither check created the missing folder.
    EXPECT_FALSE(fs::exists(m_dir + "missing"));
}

// data plays the program's own data folder and is set as protectedFolder; link points to it.
TEST_F(ArticleOutputTest, PrepareRefusesPathsThatWouldWriteElsewhere) {
    const std::string data = m_dir + "home/程序数据";
    fs::create_directories(data + "/元素库");
    fs::create_directory_symlink(data, m_dir + "link");
    // Each case is refused with its message and no open accumulate file. The cases are: an empty
    // path, a NUL, and extensions holding "/", ".." or a tab, shown with the dot already added.
    // The rest are paths that reach data directly, through "..", through the link, as the
    // accumulate file, or as a site pattern.
    const struct {
        OutputMode mode;
        std::string path;
        std::string extension;
        std::string message;
    } cases[] = {
        {OutputMode::ToFolder, "", "htm", "保存路径不能为空！"},
        {OutputMode::SingleFile, "", "htm", "保存路径不能为空！"},
        {OutputMode::ToFolder, m_dir + std::string("a\0b", 3), "htm", "保存路径不能含有控制字符！"},
        {OutputMode::ToFolder, m_dir + "out", "a/b", "扩展名不能含有“/”、“..”或控制字符：.a/b"},
        {OutputMode::ToFolder, m_dir + "out", "..", "扩展名不能含有“/”、“..”或控制字符：.."},
        {OutputMode::ToFolder, m_dir + "out", "t\tx", "扩展名不能含有“/”、“..”或控制字符：.t\tx"},
        {OutputMode::ToFolder, data + "/元素库", "htm",
         "不能生成到程序数据目录中：" + data + "/元素库"},
        {OutputMode::ToFolder, m_dir + "home/x/../程序数据/新", "htm",
         "不能生成到程序数据目录中：" + m_dir + "home/x/../程序数据/新"},
        {OutputMode::ToFolder, m_dir + "link/", "htm",
         "不能生成到程序数据目录中：" + m_dir + "link/"},
        {OutputMode::SingleFile, data + "/元素库/元素库.EDB", "htm",
         "不能生成到程序数据目录中：" + data + "/元素库/元素库.EDB"},
        {OutputMode::SiteGroup, m_dir + "link/s*/<标题>.htm", "htm",
         "不能生成到程序数据目录中：" + m_dir + "link/s*/<标题>.htm"},
    };
    for (const auto& c : cases) {
        OutputSettings settings;
        settings.mode = c.mode;
        settings.path = c.path;
        settings.extension = c.extension;
        settings.protectedFolder = data;
        OutputRun run;
        const OutputCheck check = PrepareOutput(settings, run, false);
        EXPECT_FALSE(check.ok) << c.path;
        EXPECT_EQ(check.message, c.message);
        EXPECT_FALSE(run.appendFile.Valid());
    }
    // The refused accumulate file was never created.
    EXPECT_FALSE(fs::exists(data + "/元素库/元素库.EDB"));
    // Beside the data folder is fine; a site group whose title lands inside is refused per article.
    OutputSettings beside = FolderSettings(DuplicateMode::Skip, "home/程序数据之外");
    beside.protectedFolder = data;
    OutputRun run;
    EXPECT_TRUE(PrepareOutput(beside, run, false).ok);
    OutputSettings site;
    site.mode = OutputMode::SiteGroup;
    // Here <标题> is a folder level, and the title 程序数据 turns it into the data folder. That only
    // shows when the article is written, so WriteArticle fails with the resolved name, with
    // counter 1 in place of *.
    site.path = m_dir + "home/<标题>/s*.htm";
    site.protectedFolder = data;
    OutputRun siteRun;
    ASSERT_TRUE(PrepareOutput(site, siteRun, false).ok);
    const ArticleWrite write = WriteArticle(site, siteRun, "程序数据", "x", 0);
    EXPECT_EQ(write.status, WriteStatus::Failed);
    EXPECT_EQ(write.error, "不能生成到程序数据目录中：" + data + "/s1.htm");
    EXPECT_FALSE(fs::exists(data + "/s1.htm"));
}

// A link standing at an article's name is never followed, not even when overwriting.
TEST_F(ArticleOutputTest, SymbolicLinksAreRefusedAsWriteFailures) {
    const std::string outside = m_dir + "outside.txt";
    std::ofstream(outside) << "keep";
    // Checked for a plain folder and for a site group, each in Overwrite mode, the mode that
    // replaces whatever stands at a name.
    for (bool site : {false, true}) {
        OutputSettings settings = FolderSettings(DuplicateMode::Overwrite, site ? "site1" : "out");
        if (site) {
            settings.mode = OutputMode::SiteGroup;
            settings.path = m_dir + "site*/天气.htm";
        }
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        const std::string name = m_dir + (site ? "site1/天气.htm" : "out/天气.htm");
        fs::create_directories(fs::path(name).parent_path());
        fs::create_symlink(outside, name);
        const ArticleWrite write = WriteArticle(settings, run, "天气", "overwritten", 0);
        EXPECT_EQ(write.status, WriteStatus::Failed);
        EXPECT_EQ(write.error, "无法写出文章：" + name + "（是符号链接，不跟随写入）");
        EXPECT_EQ(ReadBytes(outside), "keep");
        // The link itself stays in place, as does its target's content.
        EXPECT_TRUE(fs::is_symlink(name));
    }
}

// Lowers the file-size limit for the scope; writes past it fail with EFBIG instead of a signal.
struct FileSizeLimit {
    // Only the soft limit rlim_cur is lowered; saved keeps both limits so the destructor can put
    // them back.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    rlimit saved{};
};

// A write that fails half way (here the file-size limit, which holds for every user) leaves no
// partial file and gives the system's reason; the accumulate file is cut back to whole articles.
TEST_F(ArticleOutputTest, FailedWritesLeaveNothingHalfWritten) {
    // 8000 bytes exceed the 4096-byte limit in any encoding used here, while the short first
    // accumulate article fits.
    const std::string big(8000, 'x');
    ArticleWrite folderWrite;
    ArticleWrite singleWrite;
    bool first = false;
    OutputSettings folder = FolderSettings(DuplicateMode::Rename);
    OutputSettings single;
    single.mode = OutputMode::SingleFile;
    single.path = m_dir + "all.txt";
    {
        // Everything inside the braces runs under the limit; the results are checked after it is
        // lifted.
        FileSizeLimit limit(4096);
        OutputRun folderRun;
        ASSERT_TRUE(PrepareOutput(folder, folderRun, false).ok);
        folderWrite = WriteArticle(folder, folderRun, "天气", big, 0);
        OutputRun singleRun;
        ASSERT_TRUE(PrepareOutput(single, singleRun, false).ok);
        ASSERT_TRUE(EmptyAccumulateFile(singleRun));
        first = WriteArticle(single, singleRun, "t", "第一篇", 0).Written();
        singleWrite = WriteArticle(single, singleRun, "t", big, 0);
        CloseOutput(singleRun);
    }
    const std::string reason = std::strerror(EFBIG);
    EXPECT_EQ(folderWrite.status, WriteStatus::Failed);
    // The error names the file and ends with the system's text for EFBIG in full-width brackets.
    EXPECT_EQ(folderWrite.error, "无法写出文章：" + folder.path + "天气.htm（" + reason + "）");
    EXPECT_TRUE(FileNames(folder.path).empty());
    EXPECT_TRUE(first);
    EXPECT_EQ(singleWrite.error, "无法写出文章：" + single.path + "（" + reason + "）");
    // Only the first article's GB18030 bytes remain in the accumulate file.
    EXPECT_EQ(ReadBytes(single.path), Utf8ToGb18030("第一篇"));
}

// A stop request abandons a long write and the search for a free name, leaving no file.
TEST_F(ArticleOutputTest, StopRequestAbandonsTheArticle) {
    OutputSettings settings = FolderSettings(DuplicateMode::Rename);
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    // The first write takes 天气.htm, so the next one in Rename mode has to search for a free name.
    ASSERT_TRUE(WriteArticle(settings, run, "天气", "x", 0).Written());
    run.stopRequested = [] { return true; };
    // With a stop request in force, the rename search is abandoned, and so is a 3 MiB overwrite.
    EXPECT_EQ(WriteArticle(settings, run, "天气", "x", 0).status, WriteStatus::Stopped);
    settings.duplicateMode = DuplicateMode::Overwrite;
    EXPECT_EQ(WriteArticle(settings, run, "大", std::string(std::size_t{3} << 20, 'x'), 0).status,
              WriteStatus::Stopped);
    // Only the first file exists; neither a renamed file nor 大.htm was left behind.
    EXPECT_EQ(FileNames(settings.path), std::vector<std::string>{"天气.htm"});
}

// Renaming goes on from the number this run last used instead of trying 1, 2, ... again, and
// still never takes a name that someone else created meanwhile.
TEST_F(ArticleOutputTest, RenamingRemembersTheNextNumber) {
    OutputSettings settings = FolderSettings(DuplicateMode::Rename);
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    // Three writes make 天气, 天气1 and 天气2.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WriteArticle(settings, run, "天气", "x", 0).Written());
    // 天气1 is freed and 天气3 is taken from outside the run; the next write skips both and lands on
    // 天气4.
    fs::remove(settings.path + "天气1.htm");
    std::ofstream(settings.path + "天气3.htm") << "another process";
    ASSERT_TRUE(WriteArticle(settings, run, "天气", "x", 0).Written());
    EXPECT_EQ(FileNames(settings.path),
              (std::vector<std::string>{"天气.htm", "天气2.htm", "天气3.htm", "天气4.htm"}));
    EXPECT_EQ(ReadBytes(settings.path + "天气3.htm"), "another process");
}

// Skip writes only the first article, Rename numbers the later ones from 1, and Overwrite keeps
// one file holding the last article. With no encoding set, the content is stored as GB18030.
TEST_F(ArticleOutputTest, DuplicateTitlesFollowTheDuplicateMode) {
    const struct {
        DuplicateMode mode;
        std::vector<bool> results;
        std::vector<std::string> files;
        std::string firstContent;
    } cases[] = {
        {DuplicateMode::Skip, {true, false, false}, {"天气.htm"}, "一"},
        {DuplicateMode::Rename, {true, true, true}, {"天气.htm", "天气1.htm", "天气2.htm"}, "一"},
        {DuplicateMode::Overwrite, {true, true, true}, {"天气.htm"}, "三"},
    };
    int round = 0;
    for (const auto& c : cases) {
        // Each case gets its own subfolder, so files from earlier cases do not count as
        // duplicates.
        const std::string sub = "dup" + std::to_string(round++);
        OutputSettings settings = FolderSettings(c.mode, sub);
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        const char* articles[] = {"一", "二", "三"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(WriteArticle(settings, run, "天气", articles[i], 0).Written(), c.results[i])
                << sub << i;
        EXPECT_EQ(FileNames(settings.path), c.files);
        EXPECT_EQ(ReadBytes(settings.path + "天气.htm"), Utf8ToGb18030(c.firstContent));
    }
}

// Anything standing at a name takes it: a folder, or a link that points nowhere.
TEST_F(ArticleOutputTest, NamesTakenByFoldersAndLinksAreDuplicates) {
    for (DuplicateMode mode : {DuplicateMode::Skip, DuplicateMode::Rename}) {
        OutputSettings settings =
            FolderSettings(mode, "taken" + std::to_string(static_cast<int>(mode)));
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        // The folder at 天气.htm and the dangling link at 天气1.htm both count as taken. Skip writes
        // nothing, Rename goes on to 天气2.htm, and the link's missing target is never created.
        fs::create_directories(fs::path(settings.path + "天气.htm"));
        fs::create_symlink(fs::path(m_dir + "nowhere"), fs::path(settings.path + "天气1.htm"));
        EXPECT_EQ(WriteArticle(settings, run, "天气", "x", 0).Written(),
                  mode == DuplicateMode::Rename);
        EXPECT_EQ(fs::exists(fs::path(settings.path + "天气2.htm")), mode == DuplicateMode::Rename);
        EXPECT_FALSE(fs::exists(fs::path(m_dir + "nowhere")));
    }
}

// Control characters never reach a name (a NUL would cut it short), and a title left empty takes
// a numbered name in every mode instead of a hidden ".htm".
TEST_F(ArticleOutputTest, FileNamesFromAwkwardTitles) {
    // The same naming rules hold under all three duplicate modes.
    for (DuplicateMode mode :
         {DuplicateMode::Skip, DuplicateMode::Rename, DuplicateMode::Overwrite}) {
        OutputSettings settings =
            FolderSettings(mode, "awkward" + std::to_string(static_cast<int>(mode)));
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        // Characters not allowed in names become their full-width forms, and the double quote is
        // dropped.
        EXPECT_TRUE(WriteArticle(settings, run, "a/b:c*d?e|f<g>h\\i\"j", "x", 0).Written());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(WriteArticle(settings, run, "", "x", 0).Written());
        // A title of control characters only ends up empty and takes number 4 after the three
        // empty titles. The next title loses its NUL and escape and becomes abc.
        EXPECT_TRUE(WriteArticle(settings, run, std::string("\x01\x7F\0", 3), "x", 0).Written());
        EXPECT_TRUE(WriteArticle(settings, run, std::string("ab\0c\x1B", 5), "x", 0).Written());
        const std::vector<std::string> expected = {
            "1.htm", "2.htm", "3.htm", "4.htm", "abc.htm", "a／b：c＊d？e｜f＜g＞h＼ij.htm"};
        EXPECT_EQ(FileNames(settings.path), expected);
    }
}

// The GBK choice writes GB18030 bytes with no mark, UTF-8 gets EF BB BF and UTF-16LE gets FF FE;
// the CRLF is kept as written.
TEST_F(ArticleOutputTest, EncodingsOfFolderFiles) {
    const std::string article = "天气好\r\nabc";
    const std::string utf16 = ConvertCharset(article, "UTF-8", "UTF-16LE");
    const struct {
        TextEncoding encoding;
        std::string bytes;
    } cases[] = {
        {TextEncoding::Gbk, Utf8ToGb18030(article)},
        {TextEncoding::Utf8, "\xEF\xBB\xBF" + article},
        {TextEncoding::Utf16Le, "\xFF\xFE" + utf16},
    };
    for (const auto& c : cases) {
        // Overwrite lets each case reuse out/t.htm.
        OutputSettings settings = FolderSettings(DuplicateMode::Overwrite);
        settings.encoding = c.encoding;
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        ASSERT_TRUE(WriteArticle(settings, run, "t", article, 0).Written());
        EXPECT_EQ(ReadBytes(settings.path + "t.htm"), c.bytes);
    }
}

// The accumulate file takes the chosen encoding, its mark once at the start.
TEST_F(ArticleOutputTest, SingleFileAccumulatesInTheChosenEncoding) {
    const std::string both = "第一篇第二篇";
    const struct {
        TextEncoding encoding;
        std::string bytes;
    } cases[] = {
        {TextEncoding::Gbk, Utf8ToGb18030(both)},
        {TextEncoding::Utf8, "\xEF\xBB\xBF" + both},
        {TextEncoding::Utf16Le, "\xFF\xFE" + ConvertCharset(both, "UTF-8", "UTF-16LE")},
    };
    for (const auto& c : cases) {
        const std::string path = m_dir + "all.txt";
        // The old content is there to show when it gets dropped.
        std::ofstream(path) << "old content";
        OutputSettings settings;
        settings.mode = OutputMode::SingleFile;
        settings.encoding = c.encoding;
        settings.path = path;
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        EXPECT_EQ(ReadBytes(path), "old content");  // kept until the run really starts
        ASSERT_TRUE(EmptyAccumulateFile(run));
        // EmptyAccumulateFile clears the file, so it must come before the first article.
        EXPECT_EQ(ReadBytes(path), "");
        EXPECT_TRUE(WriteArticle(settings, run, "标题", "第一篇", 0).Written());
        EXPECT_TRUE(WriteArticle(settings, run, "标题", "第二篇", 0).Written());
        CloseOutput(run);
        // The two articles are joined with nothing between them.
        EXPECT_EQ(ReadBytes(path), c.bytes);
        // After CloseOutput the run holds no open file, so further writes fail.
        EXPECT_EQ(WriteArticle(settings, run, "标题", "closed", 0).status, WriteStatus::Failed);
    }
}

// Emptying must not need a truncatable file: a device such as /dev/null takes the articles too.
TEST_F(ArticleOutputTest, AccumulateFileMayBeADevice) {
    OutputSettings settings;
    settings.mode = OutputMode::SingleFile;
    settings.path = "/dev/null";
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    EXPECT_TRUE(EmptyAccumulateFile(run));
    EXPECT_TRUE(WriteArticle(settings, run, "标题", "正文", 0).Written());
    CloseOutput(run);
}

// Letter counters run A to Z, then AA, AB, and a start of 26 begins at Z. Each article takes the
// next counter value in place of *, and <标题> takes the title.
TEST_F(ArticleOutputTest, SiteGroupPathsCountUp) {
    const struct {
        bool letters;
        int start;
        std::vector<std::string> folders;
    } cases[] = {
        {true, 1, {"siteA", "siteB", "siteC", "siteD"}},
        {false, 1, {"site1", "site2", "site3", "site4"}},
        {true, 26, {"siteZ", "siteAA", "siteAB", "siteAC"}},
    };
    for (const auto& c : cases) {
        OutputSettings settings;
        settings.mode = OutputMode::SiteGroup;
        settings.counterLetters = c.letters;
        settings.counterStart = c.start;
        // UTF-8 makes the expected bytes the mark followed by the text as written.
        settings.encoding = TextEncoding::Utf8;
        settings.path = m_dir + "g/site*/<标题>.html";
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        const char* titles[] = {"甲", "乙", "丙"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(WriteArticle(settings, run, titles[i], "正文", 0).Written());
            const std::string file = m_dir + "g/" + c.folders[i] + "/" + titles[i] + ".html";
            EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF正文") << file;
        }
        // A title with nothing usable for a name takes the counter's text.
        ASSERT_TRUE(WriteArticle(settings, run, std::string("\t\0", 2), "正文", 0).Written());
        // substr(4) drops "site", leaving the counter text that names the file.
        const std::string counter = c.folders[3].substr(4);
        EXPECT_TRUE(fs::exists(m_dir + "g/" + c.folders[3] + "/" + counter + ".html")) << counter;
        // Removed so the next case's counter folders start out absent.
        fs::remove_all(m_dir + "g");
    }
}

// A folder part of a site-group path that was a link used to be written through.
TEST_F(ArticleOutputTest, SiteGroupFoldersThatAreLinksAreRefused) {
    // g/site1 is the first folder the counter makes, and fixed is the folder that holds the second
    // pattern's files; both are links to elsewhere.
    fs::create_directories(m_dir + "elsewhere");
    fs::create_directories(m_dir + "g");
    fs::create_directory_symlink(m_dir + "elsewhere", m_dir + "g/site1");
    fs::create_directory_symlink(m_dir + "elsewhere", m_dir + "fixed");
    for (const std::string& pattern : {m_dir + "g/site*/<标题>.html", m_dir + "fixed/*.html"}) {
        OutputSettings settings;
        settings.mode = OutputMode::SiteGroup;
        settings.path = pattern;
        OutputRun run;
        ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
        const ArticleWrite write = WriteArticle(settings, run, "甲", "正文", 0);
        EXPECT_EQ(write.status, WriteStatus::Failed) << pattern;
        EXPECT_NE(write.error.find("符号链接"), std::string::npos) << write.error;
        // Nothing reached the link target.
        EXPECT_TRUE(fs::is_empty(m_dir + "elsewhere")) << pattern;
    }
    // The folders above the fixed one are the user's to choose.
    fs::create_directory_symlink(m_dir + "g", m_dir + "above");
    OutputSettings settings;
    settings.mode = OutputMode::SiteGroup;
    settings.counterStart = 2;
    settings.path = m_dir + "above/site/*.html";
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    EXPECT_TRUE(WriteArticle(settings, run, "甲", "正文", 0).Written());
    EXPECT_TRUE(fs::exists(m_dir + "g/site/2.html"));
}

// A folder index above 0 sends the article into a subfolder named by that index; index 0, as in
// the other tests, writes straight into the save folder.
TEST_F(ArticleOutputTest, MultiFolderIndexWritesIntoNumberedSubFolder) {
    OutputSettings settings = FolderSettings(DuplicateMode::Skip);
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    EXPECT_TRUE(WriteArticle(settings, run, "天气", "x", 3).Written());
    EXPECT_TRUE(WriteArticle(settings, run, "天气", "x", 4).Written());
    EXPECT_TRUE(fs::exists(fs::path(settings.path + "3/天气.htm")));
    EXPECT_TRUE(fs::exists(fs::path(settings.path + "4/天气.htm")));
    // A save folder removed during the run is made again.
    fs::remove_all(settings.path);
    EXPECT_TRUE(WriteArticle(settings, run, "天气", "x", 3).Written());
    EXPECT_TRUE(fs::exists(fs::path(settings.path + "3/天气.htm")));
}

// A 200-character title is allowed, but only 85 Chinese characters fit a file name.
TEST_F(ArticleOutputTest, LongTitlesAreCutToFitAFileName) {
    const std::string title = Repeat("长", 200);
    const std::string article = title + "\r\n正文";
    OutputSettings settings = FolderSettings(DuplicateMode::Rename);
    OutputRun run;
    ASSERT_TRUE(PrepareOutput(settings, run, false).ok);
    // Twelve copies under Rename force numbered names up to 11.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(WriteArticle(settings, run, title, article, 0).Written());
    const std::vector<std::string> names = FileNames(settings.path);
    ASSERT_EQ(names.size(), 12u);
    for (const std::string& name : names) {
        // Each name stays within kMaxFileNameBytes and comes within 8 bytes of it.
        EXPECT_LE(name.size(), kMaxFileNameBytes);
        EXPECT_GT(name.size(), kMaxFileNameBytes - 8);
        EXPECT_EQ(ReadBytes(settings.path + name), Utf8ToGb18030(article));
    }
    // The title is cut to 83 characters, 249 UTF-8 bytes, leaving room for ".htm" and the number.
    // Names sort byte-wise, with "." before digits and "9" after "10" and "11", so the plain name
    // comes first and number 9 last.
    EXPECT_EQ(names.front(), Repeat("长", 83) + ".htm");
    EXPECT_EQ(names.back(), Repeat("长", 83) + "9.htm");

    OutputSettings site;
    site.mode = OutputMode::SiteGroup;
    site.path = m_dir + "s*/前缀<标题>.txt";
    OutputRun siteRun;
    ASSERT_TRUE(PrepareOutput(site, siteRun, false).ok);
    ASSERT_TRUE(WriteArticle(site, siteRun, title, article, 0).Written());
    // The 6-byte prefix 前缀 takes the room of two characters, leaving 81.
    EXPECT_EQ(FileNames(m_dir + "s1"),
              std::vector<std::string>{"前缀" + Repeat("长", 81) + ".txt"});
}

// NextFreePath returns the path itself when free. Otherwise it gives the next free number,
// inserted before the extension, or appended when there is no extension.
TEST_F(ArticleOutputTest, NextFreePathCountsUp) {
    const std::string base = m_dir + "天气.htm";
    EXPECT_EQ(NextFreePath(base), base);
    std::ofstream(fs::path(base)) << "x";
    std::ofstream(fs::path(m_dir + "天气1.htm")) << "x";
    EXPECT_EQ(NextFreePath(base), m_dir + "天气2.htm");
    std::ofstream(fs::path(m_dir + "readme")) << "x";
    EXPECT_EQ(NextFreePath(m_dir + "readme"), m_dir + "readme1");
}

// A save path naming a link with a trailing "/" removes the link, never what it points to.
TEST_F(ArticleOutputTest, DeleteOutputLeavesTheTargetOfALink) {
    fs::create_directories(m_dir + "real");
    std::ofstream(m_dir + "real/keep.htm") << "x";
    fs::create_directory_symlink(m_dir + "real", m_dir + "link");
    OutputSettings folder;
    folder.mode = OutputMode::ToFolder;
    folder.path = m_dir + "link/";
    EXPECT_TRUE(DeleteOutput(folder));
    // symlink_status checks the link itself, which exists would look through.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir + "link")));
    EXPECT_TRUE(fs::exists(m_dir + "real/keep.htm"));
}

TEST_F(ArticleOutputTest, DeleteOutputByMode) {
    OutputSettings folder = FolderSettings(DuplicateMode::Skip);
    fs::create_directories(folder.path + "/sub");
    std::ofstream(folder.path + "/sub/a.htm") << "x";
    // The question is the prompt, a blank line, then the path.
    EXPECT_EQ(DeleteOutputQuestion(folder), "确定要删除目录吗\r\n\r\n" + folder.path);
    // The folder is deleted along with its contents.
    EXPECT_TRUE(DeleteOutput(folder));
    EXPECT_FALSE(fs::exists(folder.path));
    // A second delete finds nothing and returns false.
    EXPECT_FALSE(DeleteOutput(folder));

    OutputSettings file;
    file.mode = OutputMode::SingleFile;
    file.path = m_dir + "all.txt";
    std::ofstream(file.path) << "x";
    EXPECT_EQ(DeleteOutputQuestion(file), "确定要删除文件吗\r\n\r\n" + file.path);
    EXPECT_TRUE(DeleteOutput(file));
    EXPECT_FALSE(fs::exists(file.path));

    OutputSettings site;
    site.mode = OutputMode::SiteGroup;
    site.path = m_dir;
    // A site group gives no question and deletes nothing, even with an existing folder as its
    // path.
    EXPECT_EQ(DeleteOutputQuestion(site), "");
    EXPECT_FALSE(DeleteOutput(site));
    EXPECT_TRUE(fs::exists(m_dir));

    // Empty and root-like paths are refused.
    for (const char* refused : {"", "/", "//", "/."}) {
        OutputSettings root;
        root.path = refused;
        EXPECT_FALSE(DeleteOutput(root)) << refused;
    }
}

// The base is the folder part before the first *. It is "/" when that part is the root, and empty
// when the * sits in the first part or there is no * at all.
TEST(SiteGroupBaseFolderTest, FolderBeforeTheFirstStar) {
    const struct {
        std::string pattern;
        std::string folder;
    } cases[] = {{"/srv/www/site*/<标题>.html", "/srv/www"},
                 {"/srv/a*/b*/x.html", "/srv"},
                 {"/site*/x", "/"},
                 {"site*", ""},
                 {"/srv/www/x.html", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(SiteGroupBaseFolder(c.pattern), c.folder) << c.pattern;
        OutputSettings site;
        site.mode = OutputMode::SiteGroup;
        site.path = c.pattern;
        // For a site group the location shown is that base folder; for a single file it is the
        // path itself.
        EXPECT_EQ(OutputLocationToShow(site), c.folder);
    }
    OutputSettings file;
    file.mode = OutputMode::SingleFile;
    file.path = "/srv/all.txt";
    EXPECT_EQ(OutputLocationToShow(file), "/srv/all.txt");
}

}  // namespace
}  // namespace proseloom
