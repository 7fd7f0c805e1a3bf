#include <unistd.h>

#include <cstring>

#include "cli/run_interrupt.h"
#include "core/textio/text_files.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class GenerateHardeningTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        RunOk({"demo"});
        m_out = Temp() / "out";
    }
    // A template of the demo library with the given text.
    void AddTemplate(const std::string& name, const std::string& text) {
        RunOk({"template", "add", "模板库", name, "--text", text});
    }
    CliOutcome Generate(const std::string& templateName, std::vector<std::string> extra) {
        std::vector<std::string> args = {"generate", "--template", "模板库/" + templateName,
                                         "--out", m_out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    fs::path m_out;
};

// A NUL in a title once made every numbered name the same and the run spun for ever.
TEST_F(GenerateHardeningTest, ControlCharactersInTitlesNeverReachFileNames) {
    // Given as text: a file holding such bytes is refused as binary.
    RunOk({"template", "add", "模板库", "N", "--text", std::string("ab\0cd\x01\n正文\n", 11)});
    CliOutcome outcome = Generate("N", {"--count", "3", "--duplicates", "rename"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(FileNames(m_out), (std::vector<std::string>{"abcd.htm", "abcd1.htm", "abcd2.htm"}));
}

// An empty title takes a numbered name, never the hidden ".htm".
TEST_F(GenerateHardeningTest, EmptyTitlesGetNumberedNames) {
    CliOutcome outcome =
        Run({"generate", "--count", "3", "--clear-title", "--out", m_out.string()});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(FileNames(m_out), (std::vector<std::string>{"1.htm", "2.htm", "3.htm"}));
}

TEST_F(GenerateHardeningTest, TellsWhereTheArticlesWent) {
    CliOutcome outcome = Run({"generate", "--count", "2", "--out", m_out.string()});
    EXPECT_TRUE(StartsWith(outcome.out, "生成了 2 篇！耗时 ")) << outcome.out;
    EXPECT_NE(outcome.out.find("\n保存位置：" + m_out.string() + "/\n"), std::string::npos)
        << outcome.out;
}

// Failed writes end the run with rc 1 and the system's reason; the count is what was written.
TEST_F(GenerateHardeningTest, WriteFailuresAreNotReportedAsSuccess) {
    CliOutcome full = Run({"generate", "--count", "3", "--mode", "single", "--out", "/dev/full"});
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(StartsWith(full.out, "生成了 0 篇！")) << full.out;
    EXPECT_EQ(full.err, std::string("无法写出文章：/dev/full（") + std::strerror(ENOSPC) + "）\n");

    // Overwriting through a link in the output folder would change a file outside it.
    AddTemplate("固定", "天气\r\n正文");
    fs::path outside = Temp() / "outside.txt";
    WriteBytes(outside, "keep");
    fs::create_directories(m_out);
    fs::create_symlink(outside, m_out / "天气.htm");
    CliOutcome link = Generate("固定", {"--count", "2", "--duplicates", "overwrite"});
    EXPECT_EQ(link.code, 1);
    EXPECT_TRUE(StartsWith(link.out, "生成了 0 篇！")) << link.out;
    EXPECT_EQ(link.err,
              "无法写出文章：" + (m_out / "天气.htm").string() + "（是符号链接，不跟随写入）\n");
    EXPECT_EQ(ReadBytes(outside), "keep");
}

TEST_F(GenerateHardeningTest, RefusesToWriteIntoTheDataFolder) {
    const fs::path library = Home() / "程序数据" / "元素库";
    for (const fs::path& out : {library, Home() / "x" / ".." / "程序数据"}) {
        CliOutcome outcome =
            Run({"generate", "--count", "2", "--out", out.string(), "--duplicates", "overwrite"});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.err, "不能生成到程序数据目录中：" + out.string() + "\n");
    }
    EXPECT_EQ(RunOk({"preview", "--seed", "1"}).code, 0);
}

TEST_F(GenerateHardeningTest, SingleFileHonoursTheEncoding) {
    AddTemplate("固定", "天气\r\n正文");
    fs::path file = Temp() / "all.txt";
    ASSERT_EQ(Generate("固定", {"--count", "2", "--mode", "single", "--out", file.string(),
                                "--encoding", "utf8"})
                  .code,
              0);
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF天气\r\n正文天气\r\n正文");
    ASSERT_EQ(Generate("固定", {"--count", "1", "--mode", "single", "--out", file.string(),
                                "--encoding", "unicode"})
                  .code,
              0);
    EXPECT_EQ(ReadBytes(file), "\xFF\xFE" + ConvertCharset("天气\r\n正文", "UTF-8", "UTF-16LE"));
}

// Unknown names stay in the text but are told once per run, by generate and preview alike.
TEST_F(GenerateHardeningTest, UnknownNamesAreToldOncePerRun) {
    AddTemplate("未知", "标题【无此元素】\r\n【无此元素】【也没有】");
    CliOutcome run = Generate("未知", {"--count", "3", "--duplicates", "rename"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "未找到元素：无此元素\n未找到元素：也没有\n");
    CliOutcome preview = Run({"preview", "--template", "模板库/未知"});
    EXPECT_EQ(preview.err, "未找到元素：无此元素\n未找到元素：也没有\n");
    EXPECT_NE(preview.out.find("【无此元素】【也没有】"), std::string::npos);
}

TEST_F(GenerateHardeningTest, UnreadableElementLibraryIsAnError) {
    RunOk({"library", "create", "element", "坏库"});
    for (const auto& entry : fs::directory_iterator(Home() / "程序数据" / "元素库"))
        if (entry.path().stem() == "坏库" && entry.is_regular_file())
            WriteBytes(entry.path(), "not a database");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"preview", "--elements", "元素库,坏库"},
          std::vector<std::string>{"generate", "--elements", "坏库", "--out", m_out.string()}}) {
        CliOutcome outcome = Run(args);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_TRUE(StartsWith(outcome.err, "无法打开元素库：坏库")) << outcome.err;
    }
    EXPECT_FALSE(fs::exists(m_out));
}

// A long chain of elements is not a cycle: the message names the bound that was hit.
TEST_F(GenerateHardeningTest, DepthLimitIsNotCalledACycle) {
    for (int i = 0; i < 60; ++i) {
        RunOk({"element", "add", "元素库", "链" + std::to_string(i), "--type", "text", "--text",
               "【链" + std::to_string(i + 1) + "】"});
    }
    AddTemplate("链", "标题\r\n【链0】");
    CliOutcome outcome = Run({"preview", "--template", "模板库/链"});
    EXPECT_EQ(outcome.err, "元素嵌套超过 48 层，已停止展开：链47\n");
    EXPECT_EQ(outcome.err.find("循环"), std::string::npos);
}

TEST_F(GenerateHardeningTest, PreviewHonoursAnEarlierCtrlC) {
    RequestInterrupt();
    CliOutcome outcome = Run({"preview"});
    ResetInterrupt();
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "");
}

// Under 跳过, once every distinct title exists, a large count stops instead of looping on.
TEST_F(GenerateHardeningTest, SkipStopsWhenTheTitlesAreUsedUp) {
    AddTemplate("固定", "天气\r\n正文");
    CliOutcome outcome = Generate("固定", {"--count", "100000000", "--duplicates", "skip"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_TRUE(StartsWith(outcome.out, "生成了 1 篇！")) << outcome.out;
    EXPECT_EQ(CountOf(outcome.err, "不重复的标题已用尽"), 1u) << outcome.err;
    EXPECT_EQ(FileNames(m_out), std::vector<std::string>{"天气.htm"});
}

}  // namespace
}  // namespace proseloom
