#include "cli/run_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace proseloom {
namespace {

namespace fs = std::filesystem;

class RunSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = fs::temp_directory_path() /
                 ("proseloom_run_settings_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        fs::remove(m_path);
        ASSERT_TRUE(m_file.Open(m_path.string()));
        m_file.SetSection("核心面板");
    }
    void TearDown() override {
        fs::remove(m_path);
        fs::remove_all(m_path.parent_path() / "inibin");
    }
    fs::path m_path;
    SettingsFile m_file;
};

TEST_F(RunSettingsTest, NothingSavedGivesTheFormDefaults) {
    RunChoices c = ReadSavedChoices(m_file);
    EXPECT_EQ(c.count, 100);
    EXPECT_EQ(c.settings.title.source, TitleSource::FirstLine);
    EXPECT_TRUE(c.settings.title.checkLength);
    EXPECT_EQ(c.settings.title.lengthLimit, 200);
    EXPECT_TRUE(c.settings.title.cutWhenLong);
    EXPECT_EQ(c.settings.title.insertPattern, "<b>?</b>");
    EXPECT_EQ(c.settings.output.mode, OutputMode::ToFolder);
    EXPECT_EQ(c.settings.output.folderCount, 0);
    EXPECT_FALSE(c.settings.output.counterLetters);
    EXPECT_EQ(c.settings.output.duplicateMode, DuplicateMode::Skip);
    EXPECT_EQ(c.settings.output.encoding, TextEncoding::Gbk);
    EXPECT_EQ(c.settings.output.path, DefaultSavePath());
    EXPECT_EQ(c.settings.output.extension, "htm");
    EXPECT_FALSE(c.options.crossElementSame);
}

// Each saved control (by its name) reaches its field.
TEST_F(RunSettingsTest, SavedControlsReachTheirFields) {
    using Check = std::function<bool(const RunChoices&)>;
    struct Case { std::vector<std::pair<const char*, const char*>> keys; Check check; };
    const Case cases[] = {
        {{{"编辑框生成数", "7"}}, [](auto& c) { return c.count == 7; }},
        {{{"单选框文章首行", "假"}, {"单选框随机一句", "真"}},
         [](auto& c) { return c.settings.title.source == TitleSource::RandomSentence; }},
        {{{"编辑框随机提取最少字数", "12"}}, [](auto& c) { return c.settings.title.minSentenceLength == 12; }},
        {{{"选择框删除标题", "真"}}, [](auto& c) { return c.settings.title.removeFromArticle; }},
        {{{"选择框清除符号", "真"}}, [](auto& c) { return c.settings.title.stripSymbols; }},
        {{{"选择框字数随机", "真"}, {"编辑框字数最少", "3"}, {"编辑框字数最多", "9"}},
         [](auto& c) { auto& t = c.settings.title; return t.randomLength && t.lengthMin == 3 && t.lengthMax == 9; }},
        {{{"选择框字数超出", "假"}, {"编辑框字数", "80"}},
         [](auto& c) { return !c.settings.title.checkLength && c.settings.title.lengthLimit == 80; }},
        {{{"单选框截取标题", "假"}, {"单选框跳过", "真"}}, [](auto& c) { return !c.settings.title.cutWhenLong; }},
        {{{"选择框清空原标题", "真"}}, [](auto& c) { return c.settings.title.clearTitle; }},
        {{{"选择框随机位置插入词", "真"}, {"按钮插入词组.标记", "甲\r\n乙"}},
         [](auto& c) { return c.settings.title.insertWord && c.settings.title.insertWords == "甲\r\n乙"; }},
        {{{"选择框同时插入文章", "真"}, {"选择框避开标签", "真"}, {"编辑框插入组合", "<i>?</i>"}},
         [](auto& c) { auto& t = c.settings.title; return t.insertIntoArticle && t.avoidTags && t.insertPattern == "<i>?</i>"; }},
        {{{"编辑框次数1", "1"}, {"编辑框次数2", "6"}},
         [](auto& c) { return c.settings.title.insertCountMin == 1 && c.settings.title.insertCountMax == 6; }},
        {{{"选择框左右插入词", "真"}, {"选择框或左或右", "真"}, {"按钮左边词组.标记", "左"}, {"按钮右边词组.标记", "右"}},
         [](auto& c) { auto& t = c.settings.title; return t.sideWords && t.eitherSide && t.leftWords == "左" && t.rightWords == "右"; }},
        {{{"单选框生成到目录", "假"}, {"单选框生成单文件", "真"}},
         [](auto& c) { return c.settings.output.mode == OutputMode::SingleFile; }},
        {{{"单选框生成到目录", "假"}, {"单选框生成到递变站群", "真"}},
         [](auto& c) { return c.settings.output.mode == OutputMode::SiteGroup; }},
        {{{"选择框多目录", "真"}, {"编辑框目录数", "5"}}, [](auto& c) { return c.settings.output.folderCount == 5; }},
        {{{"选择框多目录", "假"}, {"编辑框目录数", "5"}}, [](auto& c) { return c.settings.output.folderCount == 0; }},
        {{{"单选框递进数字", "假"}, {"单选框递进字母", "真"}, {"编辑框递进起始值", "4"}},
         [](auto& c) { return c.settings.output.counterLetters && c.settings.output.counterStart == 4; }},
        {{{"单选框跳过重复", "假"}, {"单选框重命名", "真"}},
         [](auto& c) { return c.settings.output.duplicateMode == DuplicateMode::Rename; }},
        {{{"单选框跳过重复", "假"}, {"单选框覆盖", "真"}},
         [](auto& c) { return c.settings.output.duplicateMode == DuplicateMode::Overwrite; }},
        {{{"单选框GBK", "假"}, {"单选框Unicode", "真"}},
         [](auto& c) { return c.settings.output.encoding == TextEncoding::Utf16Le; }},
        {{{"编辑框保存路径", "/srv/文章/"}, {"编辑框扩展名", "txt"}},
         [](auto& c) { return c.settings.output.path == "/srv/文章/" && c.settings.output.extension == "txt"; }},
        {{{"跨元素调用相同", "真"}, {"任一元素调完全局停止生成", "真"}, {"    仅限调完休眠元素", "真"}},
         [](auto& c) { return c.options.crossElementSame && c.options.stopOnExhaustion && c.options.onlySleepingElements; }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SetUp();
        for (const auto& [key, value] : c.keys) ASSERT_TRUE(m_file.WriteTextKey(key, value));
        EXPECT_TRUE(c.check(ReadSavedChoices(m_file))) << "case " << index;
        ++index;
    }
}

TEST_F(RunSettingsTest, FlagsOverrideSavedChoices) {
    RunChoices c = ReadSavedChoices(m_file);
    ParsedArgs args = ParseArgs({"--count", "12", "--mode", "single", "--encoding", "unicode",
                                 "--random-length", "5-8", "--no-max-length", "--when-long", "skip",
                                 "--folders", "3", "--counter", "letters", "--insert-count", "1-1",
                                 "--stop-on-exhaustion"},
                                GenerationOptionRules());
    ASSERT_EQ(args.error, "");
    std::string readError;
    EXPECT_EQ(ApplyChoiceFlags(args, c, readError), "");
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.settings.output.mode, OutputMode::SingleFile);
    EXPECT_EQ(c.settings.output.encoding, TextEncoding::Utf16Le);
    EXPECT_TRUE(c.settings.title.randomLength);
    EXPECT_EQ(c.settings.title.lengthMin, 5);
    EXPECT_EQ(c.settings.title.lengthMax, 8);
    EXPECT_FALSE(c.settings.title.checkLength);
    EXPECT_FALSE(c.settings.title.cutWhenLong);
    EXPECT_EQ(c.settings.output.folderCount, 3);
    EXPECT_TRUE(c.settings.output.counterLetters);
    EXPECT_EQ(c.settings.title.insertCountMax, 1);
    EXPECT_TRUE(c.options.stopOnExhaustion);
}

// A typo in a number flag is a usage error naming the flag, never a silently different number.
TEST_F(RunSettingsTest, NumberFlagsAreReadStrictly) {
    struct Case { std::vector<std::string> args; std::string error; };
    const Case cases[] = {
        {{"--count", "abc"}, "--count 需要 1 到 2147483647 之间的整数：abc"},
        {{"--count", ""}, "--count 需要 1 到 2147483647 之间的整数："},
        {{"--count", "-1"}, "--count 需要 1 到 2147483647 之间的整数：-1"},
        {{"--count", "0"}, "--count 需要 1 到 2147483647 之间的整数：0"},
        {{"--count", "0x10"}, "--count 需要 1 到 2147483647 之间的整数：0x10"},
        {{"--count", "1e3"}, "--count 需要 1 到 2147483647 之间的整数：1e3"},
        {{"--count", "1.5"}, "--count 需要 1 到 2147483647 之间的整数：1.5"},
        {{"--count", "5O"}, "--count 需要 1 到 2147483647 之间的整数：5O"},
        {{"--count", " 5"}, "--count 需要 1 到 2147483647 之间的整数： 5"},
        {{"--count", "+5"}, "--count 需要 1 到 2147483647 之间的整数：+5"},
        {{"--count", "99999999999"}, "--count 需要 1 到 2147483647 之间的整数：99999999999"},
        {{"--folders", "-2"}, "--folders 需要 0 到 2147483647 之间的整数：-2"},
        {{"--counter-start", "x"}, "--counter-start 需要 0 到 2147483647 之间的整数：x"},
        {{"--min-sentence", "1O"}, "--min-sentence 需要 0 到 2147483647 之间的整数：1O"},
        {{"--max-length", "-1"}, "--max-length 需要 1 到 2147483647 之间的整数：-1"},
        {{"--max-length", "0"}, "--max-length 需要 1 到 2147483647 之间的整数：0"},
        {{"--random-length", "5"}, "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 2-4：5"},
        {{"--random-length", "a-b"}, "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 2-4：a-b"},
        {{"--random-length", "-1-5"}, "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 2-4：-1-5"},
        {{"--random-length", "8-5"}, "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 2-4：8-5"},
        {{"--random-length", "2-99999999999"}, "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 2-4：2-99999999999"},
        {{"--insert-count", "1-1.5"}, "--insert-count 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 2-4：1-1.5"},
    };
    for (const Case& c : cases) {
        ParsedArgs args = ParseArgs(c.args, GenerationOptionRules());
        ASSERT_EQ(args.error, "");
        RunChoices choices;
        std::string readError;
        EXPECT_EQ(ApplyChoiceFlags(args, choices, readError), c.error) << c.args[1];
    }
}

// The bounds themselves are accepted.
TEST_F(RunSettingsTest, NumberFlagsTakeTheirBounds) {
    RunChoices c;
    ParsedArgs args = ParseArgs({"--count", "2147483647", "--folders", "0", "--counter-start", "0",
                                 "--min-sentence", "0", "--max-length", "1", "--random-length",
                                 "0-0", "--insert-count", "007-2147483647"},
                                GenerationOptionRules());
    std::string readError;
    ASSERT_EQ(ApplyChoiceFlags(args, c, readError), "");
    EXPECT_EQ(c.count, 2147483647);
    EXPECT_EQ(c.settings.output.folderCount, 0);
    EXPECT_EQ(c.settings.output.counterStart, 0);
    EXPECT_EQ(c.settings.title.minSentenceLength, 0);
    EXPECT_EQ(c.settings.title.lengthLimit, 1);
    EXPECT_EQ(c.settings.title.lengthMax, 0);
    EXPECT_EQ(c.settings.title.insertCountMin, 7);
    EXPECT_EQ(c.settings.title.insertCountMax, 2147483647);
}

// Saved boxes keep the desktop program's reading: leading digits count, the rest is ignored.
TEST_F(RunSettingsTest, SavedNumbersAreReadLeniently) {
    ASSERT_TRUE(m_file.WriteTextKey("编辑框生成数", "12x"));
    ASSERT_TRUE(m_file.WriteTextKey("编辑框字数", "abc"));
    RunChoices c = ReadSavedChoices(m_file);
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.settings.title.lengthLimit, 0);
}

}  // namespace
}  // namespace proseloom
