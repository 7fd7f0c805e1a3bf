/*
 * Runs generate and preview on the demo data that is set up before each test, and checks the files
 * written and the messages printed. The cases cover the count report and the default GB18030
 * output, repeatability with the same seed, refusals that reuse the window's messages with a hint
 * naming the flag, defaults read from the saved core panel and overridden by flags, a settings
 * file in the wrong encoding, the saved template and checked-library selection, and the title
 * flags.
 */
#include "core/textio/text_files.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& text, const std::string& head) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    return text.rfind(head, 0) == 0;
}

class GenerateTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The demo command fills the libraries that every test uses; m_out is not created here, so
        // tests can assert that it is absent.
        RunOk({"demo"});
        m_out = Temp() / "out";
    }
    fs::path m_out;
};

TEST_F(GenerateTest, WritesArticlesAndReportsTheCount) {
    CliOutcome outcome =
        RunOk({"generate", "--count", "5", "--out", m_out.string(), "--seed", "1"});
    EXPECT_TRUE(StartsWith(outcome.out, "生成了 5 篇！耗时 ")) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    auto files = FileNames(m_out);
    ASSERT_EQ(files.size(), 5u);
    // The default is GBK (GB18030) bytes; the file is named after the article's first line.
    std::string article = Gb18030ToUtf8(ReadBytes(m_out / files[0]));
    // The file name is the article's first line, up to \r\n, followed by the default .htm
    // extension.
    EXPECT_EQ(article.substr(0, article.find("\r\n")) + ".htm", files[0]);
    EXPECT_NE(article.find("<p>"), std::string::npos);
}

TEST_F(GenerateTest, SameSeedGivesTheSameArticle) {
    std::string first = RunOk({"preview", "--seed", "42"}).out;
    EXPECT_EQ(RunOk({"preview", "--seed", "42"}).out, first);
    EXPECT_NE(RunOk({"preview", "--seed", "43"}).out, first);
    // Title, a line "----", then the article, which starts with the title line here.
    std::string title = first.substr(0, first.find('\n'));
    // Articles use \r\n line breaks, while the separators that preview prints around the title use
    // \n.
    EXPECT_TRUE(StartsWith(first, title + "\n----\n" + title + "\r\n"));
    std::string json = RunOk({"preview", "--seed", "42", "--json"}).out;
    EXPECT_TRUE(
        StartsWith(json, "{\"title\":\"" + title + "\",\"article\":\"" + title + "\\r\\n<p>"))
        << json;
    EXPECT_FALSE(fs::exists(m_out));
}

TEST_F(GenerateTest, RefusalsUseTheMessagesOfTheButton) {
    RunOk({"library", "create", "template", "空库"});
    fs::path blocked = Temp() / "file";
    WriteBytes(blocked, "x");
    struct Case {
        std::vector<std::string> args;
        std::string err;
        // True where stdout still ends with the zero-count summary after the refusal, as in the
        // first two cases.
        bool finalMessage;
    };
    const Case cases[] = {
        // Texts written for the window get a second line naming the flag.
        {{"--elements", ""},
         "请先打勾至少一个元素库！可以同时打勾多个元素库参与调用。\n（用 --elements 指定元素库）\n",
         true},
        {{"--template", "空库"},
         "模板库下没有模板，请先添加一个模板！\n（用 template add 添加模板，或用 --template "
         "选择别的模板库）\n",
         true},
        {{"--mode", "site", "--out", (m_out / "site").string()},
         "当前设置了生成到递变站群，但主界面的递变路径中没有引用星号*"
         "，星号代表了递变序号！你还可以引用<标题>\n"
         "（用 --out 指定含 * 的递变路径，或用 --mode 选择别的生成方式）\n",
         false},
        {{"--mode", "single", "--out", (blocked / "sub.txt").string()},
         "累加文件路径无法写出！\n（用 --out 指定累加文件）\n",
         false},
        {{"--out", ""}, "保存路径不能为空！\n", false},
        {{"--ext", "a/b"}, "扩展名不能含有“/”、“..”或控制字符：.a/b\n", false},
        {{"--ext", ".."}, "扩展名不能含有“/”、“..”或控制字符：..\n", false},
        {{"--out", (blocked / "sub").string()},
         "无法创建输出目录：" + (blocked / "sub").string() + "\n",
         false},
        // A place where no folder can be made, even for a user who may write anywhere.
        {{"--out", "/proc/无此目录/sub"}, "无法创建输出目录：/proc/无此目录/sub\n", false},
        {{"--template", "无此库"}, "找不到模板库：无此库\n", false},
        {{"--template", "模板库/无此模板"}, "找不到模板：无此模板\n", false},
        {{"--elements", "元素库,无此库"}, "找不到元素库：无此库\n", false},
        {{"--insert-words", "/no/such/list"}, "无法读取文件：/no/such/list（文件不存在）\n", false},
    };
    for (const Case& c : cases) {
        // Every case starts from a valid count and output folder and appends its own flags; the
        // expected messages show that a later --out replaces the earlier one.
        std::vector<std::string> args = {"generate", "--count", "3", "--out", m_out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliOutcome outcome = Run(args);
        EXPECT_EQ(outcome.code, 1) << c.err;
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(StartsWith(outcome.out, "生成了 0 篇！耗时 "), c.finalMessage) << outcome.out;
    }
    // No case creates the output folder, including those refused at a later check.
    EXPECT_FALSE(fs::exists(m_out));
    EXPECT_EQ(
        Run({"preview", "--elements", ""}).err,
        "请先打勾至少一个元素库！可以同时打勾多个元素库参与调用。\n（用 --elements 指定元素库）\n");
}

TEST_F(GenerateTest, CountThatIsNotANumberIsRefusedAndWritesNothing) {
    // "0" and "-4" are integers outside 1 to 2147483647 and are refused with exit code 2, like
    // text that is not a number, before anything is written.
    for (const std::string count : {"abc", "0", "-4"}) {
        CliOutcome outcome = Run({"generate", "--count", count, "--out", m_out.string()});
        EXPECT_EQ(outcome.code, 2) << count;
        EXPECT_EQ(outcome.err, "--count 需要 1 到 2147483647 之间的整数：" + count + "\n");
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(FileNames(m_out).empty());
}

TEST_F(GenerateTest, DefaultsComeFromTheSavedCorePanel) {
    SaveCorePanel({{"编辑框保存路径", m_out.string()},
                   {"编辑框生成数", "2"},
                   {"编辑框扩展名", "txt"},
                   {"单选框GBK", "假"},
                   {"单选框UTF8", "真"},
                   {"单选框重命名", "真"},
                   {"单选框跳过重复", "假"}});
    RunOk({"generate", "--seed", "5"});
    auto files = FileNames(m_out);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(fs::path(files[0]).extension(), ".txt");
    EXPECT_TRUE(StartsWith(ReadBytes(m_out / files[0]), "\xEF\xBB\xBF"));  // UTF-8 with BOM
    // Flags override what was saved: the same seed again, renamed duplicates, GBK and .htm.
    RunOk({"generate", "--seed", "5", "--ext", "htm", "--encoding", "gbk"});
    // The same seed gives the same two titles again, so this third run's two files are renamed
    // with a 1 suffix, for 2 + 2 + 2 = 6 files.
    RunOk({"generate", "--seed", "5", "--ext", "htm", "--encoding", "gbk"});
    files = FileNames(m_out);
    ASSERT_EQ(files.size(), 6u);
    int renamed = 0;
    for (const std::string& name : files) renamed += name.find("1.htm") != std::string::npos;
    EXPECT_EQ(renamed, 2);
}

TEST_F(GenerateTest, ForeignOrDamagedSettingsFileGivesDefaults) {
    // UTF-8 text (keys do not match their GB18030 form) and an undecodable value.
    WriteBytes(Home() / "澄岫·文句织机.ini", "[核心面板]\r\n编辑框生成数=2\r\n" +
                                                 Utf8ToGb18030("[核心面板]\r\n编辑框扩展名=") +
                                                 "\x81\x20\r\n");
    // The first section is UTF-8, so its key matches nothing, and the extension value does not
    // decode; both fall back to defaults, which gives 100 articles and .htm.
    CliOutcome outcome = RunOk({"generate", "--out", m_out.string(), "--duplicates", "rename"});
    EXPECT_TRUE(StartsWith(outcome.out, "生成了 100 篇！")) << outcome.out;
    auto files = FileNames(m_out);
    ASSERT_EQ(files.size(), 100u);
    EXPECT_EQ(fs::path(files[0]).extension(), ".htm");
}

TEST_F(GenerateTest, SavedSelectionPicksTemplateAndCheckedLibraries) {
    RunOk({"template", "add", "模板库", "只有名字", "--text", "标题行\r\n【名字】"});
    RunOk({"library", "create", "element", "第二库"});
    RunOk({"element", "add", "第二库", "名字", "--type", "text", "--text", "第二"});
    RunOk({"library", "create", "element", "第三库"});
    RunOk({"element", "add", "第三库", "名字", "--type", "text", "--text", "第三"});
    // Template tree: 0 root, 1 模板库, 2 模板, 3 只有名字. Element tree: 0 root, 1 元素库 and its
    // three elements at 2 to 4, 5 第二库, 6 名字, 7 第三库.
    SaveCorePanel({{"模板选中项", "3"}, {"元素打勾组", "7,5"}});
    // The saved list "7,5" checks 第三库 and 第二库, yet 第二 wins here, while --elements below makes its
    // own order the look-up order.
    EXPECT_EQ(RunOk({"preview"}).out, "标题行\n----\n标题行\r\n第二\n");
    // --elements gives the order of look-up.
    EXPECT_EQ(RunOk({"preview", "--elements", "第三库,第二库"}).out,
              "标题行\n----\n标题行\r\n第三\n");
    EXPECT_EQ(RunOk({"preview", "--template", "模板库/只有名字", "--elements", "第二库"}).out,
              "标题行\n----\n标题行\r\n第二\n");
    // The root is an item too: selected, it offers no template. Past the last item nothing is.
    SaveCorePanel({{"模板选中项", "0"}});
    EXPECT_EQ(Run({"preview"}).err,
              "模板库下没有模板，请先添加一个模板！\n（用 template add 添加模板，或用 --template "
              "选择别的模板库）\n");
    // 99 lies past the last of the four template items, so nothing is selected and the message
    // asks for a selection.
    SaveCorePanel({{"模板选中项", "99"}});
    EXPECT_EQ(Run({"preview"}).err,
              "请先选定一个当前模板或模板库！当选定模板库时，库下模板将随机选择\n"
              "（用 --template 指定模板库或模板）\n");
}

TEST_F(GenerateTest, TitleFlags) {
    RunOk({"template", "add", "模板库", "长", "--text", "今天，天气 不错！abc_1\r\n正文"});
    fs::path words = Temp() / "words.txt";
    WriteBytes(words, "北京\n");
    std::vector<std::string> base = {"preview", "--template", "模板库/长"};
    auto titleOf = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        std::string out = RunOk(args).out;
        return out.substr(0, out.find('\n'));
    };
    EXPECT_EQ(titleOf({}), "今天，天气 不错！abc_1");
    EXPECT_EQ(titleOf({"--strip-symbols"}), "今天天气不错abc_1");
    // Symbols and spaces are removed first, and the title is then cut to four characters rather
    // than four bytes.
    EXPECT_EQ(titleOf({"--strip-symbols", "--max-length", "4"}), "今天天气");
    EXPECT_EQ(titleOf({"--clear-title", "--insert-words", words.string()}), "北京");
    EXPECT_EQ(titleOf({"--clear-title", "--insert-words", words.string(), "--no-insert-words"}),
              "");
    std::string removed = RunOk({"preview", "--template", "模板库/长", "--remove-title"}).out;
    EXPECT_EQ(removed.substr(removed.find("----\n") + 5), "正文\n");
}

TEST_F(GenerateTest, SavedTitleOptionsAndWordLists) {
    RunOk({"template", "add", "模板库", "固定", "--text", "原标题\r\n正文"});
    SaveCorePanel({{"选择框清空原标题", "真"},
                   {"选择框随机位置插入词", "真"},
                   {"按钮插入词组.标记", "上海"},
                   {"选择框左右插入词", "真"}});
    {
        // A list saved as bytes (a button tagged 字节集方式) lives in a side file.
        SettingsFile settings;
        ASSERT_TRUE(settings.Open((Home() / "澄岫·文句织机.ini").string()));
        settings.SetSection("核心面板");
        // The left word list is stored as GB18030 bytes, so with the title cleared the first line
        // becomes 【左】 followed by the inserted word 上海.
        ASSERT_TRUE(settings.WriteBytesKey("按钮左边词组.标记", Utf8ToGb18030("【左】")));
    }
    std::string out = RunOk({"preview", "--template", "模板库/固定"}).out;
    EXPECT_EQ(out.substr(0, out.find('\n')), "【左】上海");
    out =
        RunOk({"preview", "--template", "模板库/固定", "--no-side-words", "--no-clear-title"}).out;
    // The insert position is random, so only the byte length is compared: the original title plus
    // 上海, with no left word.
    EXPECT_EQ(out.substr(0, out.find('\n')).size(), std::string("原标题上海").size());
}

}  // namespace
}  // namespace proseloom
