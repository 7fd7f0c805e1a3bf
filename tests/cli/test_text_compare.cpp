/*
 * Runs the text compare command in-process and checks its exit code, standard output and standard
 * error. File writes each input into the fixture's temporary folder. Compare puts "text compare"
 * in front of the arguments before RunWords runs them. The modes covered are word lists compared
 * entry by entry, two texts marked up as HTML, and two URLs compared by their query parameters. A
 * usage error must give code 2 and an unreadable input code 1.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

class TextCompareTest : public CliTest {
protected:
    std::string File(const std::string& name, const std::string& bytes) {
        const fs::path path = Temp() / name;
        WriteBytes(path, bytes);
        return path.string();
    }
    static CliOutcome Compare(std::vector<std::string> words) {
        words.insert(words.begin(), {"text", "compare"});
        return RunWords(words);
    }
};

TEST_F(TextCompareTest, WordsTextAndAddresses) {
    const std::string list1 = File("1.txt", "关键词1\n关键词2\n关键词3\n关键词4\n");
    // GBK with CR LF: read with detection like any input.
    const std::string list2 = File("2.txt",
                                   "\xB9\xD8\xBC\xFC\xB4\xCA"
                                   "2\r\n\xB9\xD8\xBC\xFC\xB4\xCA"
                                   "11\r\n"
                                   "\xB9\xD8\xBC\xFC\xB4\xCA"
                                   "4\r\n\xB9\xD8\xBC\xFC\xB4\xCA"
                                   "3\r\n"
                                   "\xB9\xD8\xBC\xFC\xB4\xCA"
                                   "5\r\n");
    const std::string text1 = File("t1.txt", "abc def\n");
    const std::string text2 = File("t2.txt", "abd def\nxyz\n");
    const std::string url1 = "http://a.cn/s?q=%E4%B8%AD&n=1&m=2";
    const std::string url2 = "http://a.cn/s?n=1&q=中&m=3";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Entries only in the first input print plainly, and those only in the second print after a
    // tab, each in file order. "关键词11" does not match "关键词1", so whole entries are compared. When
    // a line has no counterpart, side 1 gets an empty "<br>" and side 2 shows the line in purple.
    // With --values, n=1 is equal on both sides and is left out, while q differs until --decode
    // utf8 makes %E4%B8%AD equal to 中.
    const Case cases[] = {
        {{"words", list1, list2}, "关键词1\n\t关键词11\n\t关键词5\n"},
        {{"words", list1, list2, "--side", "1"}, "关键词1\n"},
        {{"words", list1, list2, "--side", "2", "--crlf"}, "关键词11\r\n关键词5\r\n"},
        {{"text", text1, text2, "--side", "1"},
         "ab<span style=color:red>c</span>&nbsp;def<br><br>\n"},
        {{"text", text1, text2, "--side", "2"},
         "ab<span style=color:red>d</span>&nbsp;def<br>"
         "<span style=\"color:#800080\">xyz</span><br>\n"},
        // Names only: every parameter of each has its name in the other.
        {{"url", url1, url2}, ""},
        {{"url", url1, url2, "--values"}, "q=%E4%B8%AD\nm=2\n\tq=中\n\tm=3\n"},
        {{"url", url1, url2, "--decode", "utf8", "--values", "--side", "1"}, "m=2\n"},
        {{"url", url1, url2, "--decode", "utf8", "--values", "--common"},
         "http://a.cn/s?q=%E4%B8%AD&n=1\n\thttp://a.cn/s?n=1&q=中\n"},
        {{"url", url1, url2, "--no-names", "--side", "2"}, "n=1\nq=中\nm=3\n"},
        {{"url", url1, url2, "--common", "--side", "2"}, "http://a.cn/s?n=1&q=中&m=3\n"},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = Compare(c.args);
        EXPECT_EQ(outcome.code, 0) << c.args[0] << " " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args[0] << " " << c.args.back();
    }
    // Without a side the text compare is a page of two columns.
    const CliOutcome page = Compare({"text", text1, text2});
    EXPECT_EQ(page.code, 0);
    // Only the doctype at the start and the purple extra line are checked, not the layout of the
    // page.
    EXPECT_TRUE(page.out.starts_with("<!DOCTYPE html>")) << page.out;
    EXPECT_NE(page.out.find("#800080\">xyz"), std::string::npos) << page.out;
}

TEST_F(TextCompareTest, BadUsageAndMissingFiles) {
    const std::string list = File("1.txt", "a\n");
    // Each of these is a usage error: no mode, one input, an unknown mode, side 3, --values
    // outside url mode, an unsupported decoding, and "-" given for both sides.
    const std::vector<std::string> usage[] = {
        {},
        {"words", list},
        {"lines", list, list},
        {"words", list, list, "--side", "3"},
        {"words", list, list, "--values"},
        {"url", "a", "b", "--decode", "big5"},
        {"text", "-", "-"},
    };
    for (const std::vector<std::string>& args : usage) {
        const CliOutcome outcome = Compare(args);
        EXPECT_EQ(outcome.code, 2) << (args.empty() ? "" : args[0]) << " " << outcome.out;
        EXPECT_FALSE(outcome.err.empty());
    }
    // A missing input is a runtime failure, not a usage one, and its message names the path.
    const CliOutcome missing = Compare({"words", list, (Temp() / "none.txt").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace proseloom
