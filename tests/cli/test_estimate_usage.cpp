/*
 * Sets up two sequential text elements, A with three blocks and B with four, and a template that
 * draws both. The tests then check the estimate command's text and JSON summaries, the JSONL
 * manifest that generate writes with one line per article, and the usage command, which reads a
 * manifest back and counts the blocks each element gave. Bad arguments and bad manifests are
 * checked by exit code and message.
 */
#include <fstream>

#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// Sequential text elements cut at line breaks.
const char kSequential[] = "0┊?┊\\n┊?┊1┊?┊1┊?┊2";

// Keeps only lines that end in '\n'. A trailing piece without a newline is dropped, so "x\ny"
// gives {"x"}, and output ending in '\n' gives no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class EstimateUsageTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The text breaks at \r\n, so the sequential parameters cut A into the blocks a1, a2 and
        // a3.
        RunOk({"element", "add", "元素库", "A", "--type", "text", "--params", kSequential, "--text",
               "a1\r\na2\r\na3"});
        RunOk({"element", "add", "元素库", "B", "--type", "text", "--params", kSequential, "--text",
               "b1\r\nb2\r\nb3\r\nb4"});
        RunOk({"template", "add", "模板库", "双", "--text", "【A】【B】"});
        m_out = Temp() / "out";
        m_manifest = Temp() / "清单.jsonl";
    }

    // Because A repeats every 3 articles and B every 4, the pair of blocks drawn together repeats
    // only after 12 articles, so every count used here gives distinct titles.
    CliOutcome Generate(int count) {
        return RunOk({"generate", "--template", "模板库/双", "--elements", "元素库", "--count",
                      std::to_string(count), "--out", m_out.string(), "--mode", "folder",
                      "--duplicates", "rename", "--manifest", m_manifest.string()});
    }

    fs::path m_out;
    fs::path m_manifest;
};

TEST_F(EstimateUsageTest, EstimateCountsTheArticlesOfAKnownSelection) {
    const CliOutcome plain =
        RunOk({"estimate", "--template", "模板库/双", "--elements", "元素库", "--count", "12"});
    const std::vector<std::string> lines = Lines(plain.out);
    ASSERT_GE(lines.size(), 4u) << plain.out;
    // A's 3 blocks and B's 4 blocks are drawn in step, which gives 12 different articles.
    EXPECT_EQ(lines[0], "可生成的不同文章：12 篇");
    EXPECT_EQ(lines[1], "元素“A”：3 块，每篇约取 1 次，3 篇后调完，之后重新开始");
    EXPECT_EQ(lines[2], "元素“B”：4 块，每篇约取 1 次，4 篇后调完，之后重新开始");
    EXPECT_NE(plain.out.find("生成 12 篇时预计完全相同的文章："), std::string::npos);
    const CliOutcome json = RunOk({"estimate", "--template", "模板库/双", "--elements", "元素库",
                                   "--count", "12", "--json", "--stop-on-exhaustion"});
    // rfind at position 0 is a prefix check; the JSON gives the article count as a string.
    EXPECT_EQ(json.out.rfind("{\"articles\":\"12\",\"unbounded\":false,", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"runsOutAfter\":3,\"afterRunOut\":\"stop\""), std::string::npos)
        << json.out;
    EXPECT_FALSE(fs::exists(m_out));
}

TEST_F(EstimateUsageTest, EstimateRefusesBadInputClearly) {
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"estimate", "--count", "很多"}, 2, "--count 需要"},
        {{"estimate", "多余"}, 2, "多余的参数：多余"},
        {{"estimate", "--template", "无此库", "--elements", "元素库"}, 1, "无此库"},
        {{"estimate", "--template", "模板库/双", "--elements", "无此库"}, 1, "无此库"},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args[1];
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
}

TEST_F(EstimateUsageTest, ManifestTellsWhereEveryArticleCameFrom) {
    Generate(2);
    const std::vector<std::string> lines = Lines(ReadBytes(m_manifest));
    ASSERT_EQ(lines.size(), 2u);
    // Appending an empty path adds the trailing separator, so the file field is the folder path
    // followed directly by the file name.
    const std::string out = (m_out / "").string();
    // Each article advances both A and B by one block, so article 1 takes block 1 of each and
    // article 2 takes block 2; the one-line template makes the joined blocks the title.
    EXPECT_EQ(lines[0],
              "{\"file\":\"" + out +
                  "a1b1.htm\",\"title\":\"a1b1\",\"template\":\"双\","
                  "\"draws\":[{\"element\":\"A\",\"block\":1},{\"element\":\"B\",\"block\":1}]}");
    EXPECT_EQ(lines[1],
              "{\"file\":\"" + out +
                  "a2b2.htm\",\"title\":\"a2b2\",\"template\":\"双\","
                  "\"draws\":[{\"element\":\"A\",\"block\":2},{\"element\":\"B\",\"block\":2}]}");
    const CliOutcome usage = RunOk({"usage", m_manifest.string(), "--elements", "元素库"});
    EXPECT_EQ(usage.out,
              "文章 2 篇\n"
              "元素“A”：调用 2 次，用到 2 块（共 3 块），未用 1 块（第 3 块）\n"
              "元素“B”：调用 2 次，用到 2 块（共 4 块），未用 2 块（第 3-4 块）\n");
}

TEST_F(EstimateUsageTest, UsageCountsRunningOut) {
    // Seven draws from A take blocks 1, 2, 3, 1, 2, 3, 1, so A runs out twice; B runs out once,
    // after its fourth block.
    Generate(7);
    ASSERT_EQ(Lines(ReadBytes(m_manifest)).size(), 7u);
    const CliOutcome usage = RunOk({"usage", m_manifest.string(), "--elements", "元素库"});
    EXPECT_NE(usage.out.find("元素“A”：调用 7 次，用到 3 块（共 3 块），未用 0 块，调完 2 次"),
              std::string::npos)
        << usage.out;
    const CliOutcome json = RunOk({"usage", m_manifest.string(), "--json"});
    EXPECT_NE(json.out.find("\"name\":\"B\",\"draws\":7,\"generated\":0,\"blocksUsed\":4,"
                            "\"blocks\":4,\"unusedBlocks\":[],\"ranOut\":1"),
              std::string::npos)
        << json.out;
}

TEST_F(EstimateUsageTest, BadManifestsGetAClearMessage) {
    Generate(1);
    const std::string good = ReadBytes(m_manifest);
    WriteBytes(Temp() / "混合.jsonl", "不是 JSON\n" + good + "{\"draws\":3}\n");
    const CliOutcome mixed = RunOk({"usage", (Temp() / "混合.jsonl").string()});
    EXPECT_EQ(mixed.err, "跳过 2 行（不是清单的行，第一处在第 1 行）\n");
    EXPECT_EQ(mixed.out.rfind("文章 1 篇\n", 0), 0u);
    // No line here is a usable manifest line, and a manifest with no articles is an error rather
    // than an empty report.
    WriteBytes(Temp() / "坏.jsonl", "\x01\x02\n[1,2]\n{\"draws\":[{\"element\":5}]}\n");
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"usage"}, 2, "缺少清单文件"},
        {{"usage", (Temp() / "无此文件").string()}, 1, "无法读取清单："},
        {{"usage", (Temp() / "坏.jsonl").string()}, 1, "清单中没有文章："},
        {{"generate", "--manifest", (Temp() / "无此目录" / "m").string(), "--out", m_out.string()},
         1,
         "无法写出清单："},
        {{"generate", "--manifest", ""}, 2, "--manifest 需要一个文件路径"},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args[0];
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
}

}  // namespace
}  // namespace proseloom
