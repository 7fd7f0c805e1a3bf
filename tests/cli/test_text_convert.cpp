// text pinyin, text codec and text count end to end, in-process.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

class TextConvertTest : public CliTest {
protected:
    // Each call takes the next number from m_files, so every case in one Expect list gets its own
    // input file and none overwrites another's.
    std::string File(const std::string& bytes) {
        const fs::path path = Temp() / ("in" + std::to_string(m_files++) + ".txt");
        WriteBytes(path, bytes);
        return path.string();
    }
    static CliOutcome Text(std::vector<std::string> words) {
        words.insert(words.begin(), "text");
        return RunWords(words);
    }

    struct Case {
        std::vector<std::string> args;  // the input file is added last
        std::string input;
        std::string out;
    };
    // Appends the case's input path as the last argument, then requires exit code 0 and standard
    // output equal to out byte for byte.
    void Expect(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            args.push_back(File(c.input));
            const CliOutcome outcome = Text(args);
            EXPECT_EQ(outcome.code, 0) << c.args[1] << " " << outcome.err;
            EXPECT_EQ(outcome.out, c.out) << c.args[1] << " " << c.input;
        }
    }

private:
    // Starts at zero in every test, because gtest builds a new fixture for each test.
    int m_files = 0;
};

TEST_F(TextConvertTest, Pinyin) {
    // Output always ends in one line break even when the input has none. CR LF input comes out as
    // LF unless --crlf is given. Syllables and other runs of text are split by single spaces.
    // --alnum-only drops punctuation and those spaces, and --keep-spaces puts the spaces back.
    Expect({
        {{"pinyin"}, "中国abc\n北京\n", "Zhong Guo abc\nBei Jing\n"},
        {{"pinyin", "--initials"}, "中国abc\n", "Z G abc\n"},
        {{"pinyin", "--mode", "lower"}, "ab中", "ab zhong\n"},
        {{"pinyin", "--mode", "first"}, "中国\r\n北京", "Zhong guo\nBei jing\n"},
        {{"pinyin", "--mode", "upper", "--crlf"}, "中国\n\n", "ZHONG GUO\r\n\r\n"},
        {{"pinyin", "--alnum-only"}, "中国，abc!\n", "ZhongGuoabc\n"},
        {{"pinyin", "--alnum-only", "--keep-spaces"}, "中国，abc!\n", "Zhong Guo abc\n"},
        {{"pinyin", "--out-encoding", "gbk"}, "中", "Zhong\n"},
    });
    // --keep-spaces without --alnum-only is a usage error, and so is the mode "title".
    EXPECT_EQ(Text({"pinyin", "--keep-spaces", File("中")}).code, 2);
    EXPECT_EQ(Text({"pinyin", "--mode", "title", File("中")}).code, 2);
}

TEST_F(TextConvertTest, UrlAndJavaScript) {
    Expect({
        {{"codec", "url-encode"}, "中国abc\n", "%E4%B8%AD%E5%9B%BDabc\n"},
        {{"codec", "url-encode", "--gbk"}, "中国abc\n", "%D6%D0%B9%FAabc\n"},
        {{"codec", "url-encode"}, "a b&c=d\ne\n", "a%20b&c=d%0Ae\n"},
        {{"codec", "url-encode", "--all"}, "a&c=d", "a%26c%3Dd\n"},
        {{"codec", "url-encode", "--per-line"},
         "http://a.com/中 文?q=1\nx/y\n",
         "http://a.com/%E4%B8%AD%20%E6%96%87?q=1\nx/y\n"},
        {{"codec", "url-decode"}, "%E4%B8%AD\n%41+\n", "中\nA+\n"},
        {{"codec", "url-decode", "--gbk"}, "%D6%D0", "中\n"},
        {{"codec", "url-decode", "--crlf"}, "a\nb", "a\r\nb\r\n"},
        {{"codec", "js-escape"}, "it's 中\n<a>\n", "it\\u2019s%20\\u4E2D\n%3Ca%3E\n"},
        {{"codec", "js-unescape"}, "it\\u2019s%20\\u4E2D\n{$}\n", "it's 中\n{$}\n"},
        {{"codec", "form-to-query"}, "a:1\nb:中\n", "a=1&b=%E4%B8%AD\n"},
        {{"codec", "quoted"}, "a\"b\n", "“a”+#引号+“b”\n"},
    });
}

TEST_F(TextConvertTest, BytesReferencesAndCharacters) {
    // Without --utf8, base64 works on bytes that differ from the UTF-8 ones. unbase64 reads across
    // a line break. &#1114112; is 0x110000, one past U+10FFFF, so ref-decode writes "?". The ucs2
    // form with --ascii and --newlines escapes plain letters and the line break as well.
    Expect({
        {{"codec", "base64"}, "中国abc\n", "1tC5+mFiYw==\n"},
        {{"codec", "base64", "--utf8"}, "中国abc\n", "5Lit5Zu9YWJj\n"},
        {{"codec", "unbase64"}, "1tC5\n+mFiYw==\n", "中国abc\n"},
        {{"codec", "hex"}, "\n\n", "A\n"},  // the final line break is no part of the text
        {{"codec", "unhex", "--utf8"}, "E4 B8 AD", "中\n"},
        {{"codec", "dec"}, "a<中", "97,60,214,208\n"},
        {{"codec", "undec"}, "97,10,98", "a\nb\n"},
        {{"codec", "bin"}, "a", "1100001\n"},
        {{"codec", "unbin"}, "1100001", "a\n"},
        {{"codec", "ref-encode", "--form", "dec"}, "a<中\n", "a&#60;&#20013;\n"},
        {{"codec", "ref-encode"}, "a<中", "a&#x003C;&#x4E2D;\n"},
        {{"codec", "ref-encode", "--form", "ucs2", "--ascii", "--newlines"},
         "a\nb",
         "\\u0061\\u000A\\u0062\n"},
        {{"codec", "ref-decode", "--form", "ucs2"}, "\\u4E2D\\/", "中/\n"},
        {{"codec", "ref-decode"}, "&#20013;&lt;&#1114112;", "中<?\n"},
        {{"codec", "html-unescape"}, "&#20013;&Prime;", "中″\n"},
        {{"codec", "traditional"}, "中国\n", "中國\n"},
        {{"codec", "simplified"}, "中國\n", "中国\n"},
        {{"codec", "upper"}, "abc中", "ABC中\n"},
        {{"codec", "lower"}, "ABC", "abc\n"},
        {{"codec", "full-width"}, "a b", "ａ　ｂ\n"},
        {{"codec", "half-width"}, "ａ　ｂ", "a b\n"},
    });
}

TEST_F(TextConvertTest, BadInputAndUsage) {
    // Code 1 means bad data or an unreadable file, and code 2 means bad usage. In every case
    // standard output stays empty. The File calls here run while the array is built. "1FF" is 511,
    // over the 255 a byte holds.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"codec", "unbase64", File("YQ=a")}, 1, "不是有效的 Base64 文本"},
        {{"codec", "unhex", File("1FF")}, 1, "第 1 个代码 “1FF” 不是 0 到 255 之间的十六进制数"},
        {{"codec", "undec", File("65,abc")}, 1, "第 2 个代码 “abc”"},
        {{"codec"}, 2, "需要给出转换操作"},
        {{"codec", "rot13"}, 2, "未知的转换操作：rot13"},
        {{"codec", "url-encode", "--form", "dec"}, 2, "--form 不用于 url-encode"},
        {{"codec", "base64", "--gbk"}, 2, "--gbk 不用于 base64"},
        {{"codec", "ref-encode", "--form", "oct"}, 2, "--form 只能是 dec、hex 或 ucs2"},
        {{"codec", "url-encode", (Temp() / "missing.txt").string()}, 1, "missing.txt"},
        {{"count"}, 2, "需要给出统计什么"},
        {{"count", "occurrences"}, 2, "occurrences 需要 --of"},
        {{"count", "chars", "--of", "a"}, 2, "--of 只用于 occurrences"},
        {{"count", "chars", "--utf8"}, 2, "--utf8 只用于 size"},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = Text(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args.back();
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.args.back();
    }
}

TEST_F(TextConvertTest, Counts) {
    // size leaves out the final line break: 中 plus a is 2 + 1 = 3 bytes by default and 3 + 1 = 4
    // in UTF-8. occurrences ignores case, so "ABCabc xabc" holds 3. A last line without a break
    // still counts as a line.
    Expect({
        {{"count", "chars"}, "中a\r\nb\n", "4\n"},
        {{"count", "spaces"}, " a b \n", "3\n"},
        {{"count", "lines"}, "a\nb\n", "2\n"},
        {{"count", "lines"}, "abc", "1\n"},
        {{"count", "size"}, "中a\n", "3 B\n"},
        {{"count", "size", "--utf8"}, "中a\n", "4 B\n"},
        {{"count", "occurrences", "--of", "abc"}, "ABCabc xabc\n", "3\n"},
        {{"count", "occurrences", "--of", ""}, "abc\n", "0\n"},
    });
}

// Without a file the input is standard input.
TEST_F(TextConvertTest, ReadsStandardInput) {
    const std::string input = File("中国\n");
    // The command runs in this process and reads descriptor 0. The file is put there with dup2,
    // and the saved descriptor is restored before the checks so that later tests do not read the
    // file.
    const int saved = ::dup(STDIN_FILENO);
    const int fd = ::open(input.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
    const CliOutcome outcome = Text({"pinyin"});
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Zhong Guo\n");
}

}  // namespace
}  // namespace proseloom
