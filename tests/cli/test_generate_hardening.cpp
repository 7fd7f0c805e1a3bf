#include <unistd.h>

#include <cstring>

#include "cli/run_interrupt.h"
#include "core/library/library_store.h"
#include "core/records/element_records.h"
#include "core/records/initial_params.h"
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
    EXPECT_EQ(full.err, std::string("无法写出文章：/dev/full（") + std::strerror(ENOSPC) +
                            "），停止生成（还有 3 篇未生成）\n");

    // Overwriting through a link in the output folder would change a file outside it.
    AddTemplate("固定", "天气\r\n正文");
    fs::path outside = Temp() / "outside.txt";
    WriteBytes(outside, "keep");
    fs::create_directories(m_out);
    fs::create_symlink(outside, m_out / "天气.htm");
    CliOutcome link = Generate("固定", {"--count", "2", "--duplicates", "overwrite"});
    EXPECT_EQ(link.code, 1);
    EXPECT_TRUE(StartsWith(link.out, "生成了 0 篇！")) << link.out;
    EXPECT_EQ(link.err, "无法写出文章：" + (m_out / "天气.htm").string() +
                            "（是符号链接，不跟随写入），停止生成（还有 2 篇未生成）\n");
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

// Skipped articles are counted by reason; a run that wrote nothing although articles were asked
// for is a failure, the second of two runs with one fixed title included.
TEST_F(GenerateHardeningTest, SkippedArticlesAreToldAndWritingNothingFails) {
    AddTemplate("固定", "天气\r\n正文");
    const std::string hint =
        "（可用 --duplicates rename 重命名，或 --duplicates overwrite 覆盖）\n";
    CliOutcome first = Generate("固定", {"--count", "3", "--duplicates", "skip"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(StartsWith(first.out, "生成了 1 篇！")) << first.out;
    EXPECT_EQ(first.err, "跳过 2 篇（标题已存在）\n" + hint);
    CliOutcome again = Generate("固定", {"--count", "1", "--duplicates", "skip"});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(StartsWith(again.out, "生成了 0 篇！")) << again.out;
    EXPECT_EQ(again.err, "跳过 1 篇（标题已存在）\n" + hint);
    // Titles cut off by length are skipped for their own reason.
    CliOutcome tooLong = Generate("固定", {"--count", "2", "--max-length", "1", "--when-long",
                                           "skip", "--duplicates", "rename"});
    EXPECT_EQ(tooLong.code, 1);
    EXPECT_EQ(tooLong.err, "跳过 2 篇（标题过长）\n");
}

// The stop --stop-on-exhaustion asks for is a normal end that names the element that ran out.
TEST_F(GenerateHardeningTest, StopOnExhaustionIsANormalEndNamingTheElement) {
    TextParams inOrder;
    inOrder.cycleMode = 2;
    RunOk({"element", "add", "元素库", "三城", "--type", "text", "--text", "甲\r\n乙\r\n丙",
           "--params", ParamsForDisplay(FormatElementParams(inOrder, ElementType::Text))});
    AddTemplate("三城", "【三城】\r\n正文");
    CliOutcome outcome =
        Generate("三城", {"--count", "5", "--stop-on-exhaustion", "--duplicates", "rename"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_TRUE(StartsWith(outcome.out, "生成了 3 篇！")) << outcome.out;
    EXPECT_EQ(outcome.err, "元素“三城”已调完，停止生成（还有 2 篇未生成）\n");
    EXPECT_EQ(FileNames(m_out), (std::vector<std::string>{"丙.htm", "乙.htm", "甲.htm"}));
}

// A missing overflow file is damage: generate and preview name the file, write nothing and fail,
// where they once wrote the reference literally as an unknown name and exited 0.
TEST_F(GenerateHardeningTest, UnreadableElementFailsNamingTheFile) {
    const std::string big(kOverflowLimit + 1, 'a');
    fs::path file = Temp() / "big.txt";
    WriteBytes(file, big);
    RunOk({"element", "add", "元素库", "大", "--type", "text", "--file", file.string()});
    AddTemplate("大", "标题\r\n【大】");
    fs::path overflow;
    for (const auto& entry : fs::recursive_directory_iterator(Home() / "程序数据" / "元素库"))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") overflow = entry.path();
    ASSERT_FALSE(overflow.empty());
    fs::remove(overflow);
    for (const std::string command : {"generate", "preview"}) {
        CliOutcome outcome = command == "generate" ? Generate("大", {"--count", "3"})
                                                   : Run({"preview", "--template", "模板库/大"});
        EXPECT_EQ(outcome.code, 1) << command;
        EXPECT_NE(outcome.err.find(overflow.string()), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("元素库"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find("未找到元素"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out.find("【大】"), std::string::npos) << outcome.out;
    }
    EXPECT_TRUE(FileNames(m_out).empty());
}

// A library whose list reads but one of whose records does not (a broken page chain) once gave
// exit 0 with the reference written into the article as an unknown name.
TEST_F(GenerateHardeningTest, DamagedRecordFailsNamingTheLibrary) {
    RunOk({"library", "create", "element", "坏库"});
    fs::path text = Temp() / "long.txt";
    WriteBytes(text, std::string(30000, 'x'));
    RunOk({"element", "add", "坏库", "长", "--type", "text", "--file", text.string()});
    AddTemplate("坏", "标题\r\n【长】");
    const fs::path file = Home() / "程序数据" / "元素库" / "坏库.EDB";
    const std::string intact = ReadBytes(file);
    // Break the link to the next page of one page after another until the list still reads and
    // the record does not: the record's content runs over several pages.
    bool damaged = false;
    for (std::size_t page = 2; !damaged && (page + 1) * 4096 <= intact.size(); ++page) {
        std::string broken = intact;
        broken.replace(page * 4096, 4, "\x00\x00\x7f\xff", 4);
        WriteBytes(file, broken);
        damaged = Run({"element", "list", "坏库"}).code == 0 &&
                  Run({"element", "show", "坏库", "长"}).code != 0;
    }
    ASSERT_TRUE(damaged);
    for (const std::string command : {"generate", "preview"}) {
        CliOutcome outcome =
            command == "generate"
                ? Generate("坏", {"--count", "3", "--elements", "坏库"})
                : Run({"preview", "--template", "模板库/坏", "--elements", "坏库"});
        EXPECT_EQ(outcome.code, 1) << command;
        EXPECT_NE(outcome.err.find("无法读取元素库 坏库 中的元素“长”"), std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.err.find("未找到元素"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out.find("【长】"), std::string::npos) << outcome.out;
    }
    EXPECT_FALSE(fs::exists(m_out));
}

TEST_F(GenerateHardeningTest, HelpSaysWhatEachModeDoesToExistingFiles) {
    CliOutcome help = RunOk({"generate", "--help"});
    EXPECT_NE(help.out.find("每次生成开始时先清空这个文件"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("已有的同名文件一律覆盖"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace proseloom
