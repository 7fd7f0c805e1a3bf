/*
 * Checks text decoding and encoding. ReadTextBytes and ReadTextFile turn bytes into UTF-8 and
 * report the encoding they used, deciding by a byte-order mark, gzip wrapping, an HTML meta
 * charset, the zero bytes of unmarked UTF-16 or the share of well-formed UTF-8, and otherwise
 * reading GBK as GB18030; an encoding asked for is used as given. WriteText encodes with the
 * encoding's mark and, given no path, only returns the bytes. ConvertCharset, GunzipBytes,
 * LooksLikeUtf8 and SniffMetaCharset are checked on their own, as are the limits on file size and
 * inflated output.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/textio/text_files.h"
#include "gzip_bytes.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;
using E = TextEncoding;

const std::string kZhongWenGbk = "\xD6\xD0\xCE\xC4";  // 中文
// The Big5 bytes of the same two characters, as the RequestedBig5 case decodes them.
const std::string kZhongWenBig5 = "\xA4\xA4\xA4\xE5";
const std::string kBom8 = "\xEF\xBB\xBF";

using testing::GzipBytes;

// The head tag is upper case but closes in lower case, and a meta without charset comes first, so
// sniffing must match tags without regard to case and step past other meta tags.
std::string Html(const std::string& meta, const std::string& body) {
    return "<html><HEAD><title>t</title><meta name=x>" + meta + "</head><body>" + body +
           "</body></html>";
}

// One input, the encoding asked for, the expected UTF-8 text and the encoding reported as used.
struct ReadCase {
    const char* name;
    std::string bytes;
    E requested;
    std::string text;
    E used;
};

class ReadBytesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadBytesTest, DecodesAndReportsEncoding) {
    const ReadCase& c = GetParam();
    const ReadTextResult r = ReadTextBytes(c.bytes, c.requested);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.used, c.used);
}

// The same cases through a file, so file reading must decide exactly as buffer reading does.
TEST_P(ReadBytesTest, FilesReadLikeBuffers) {
    const ReadCase& c = GetParam();
    TempFolder dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("case"), c.bytes));
    const ReadTextResult r = ReadTextFile(dir.File("case"), c.requested);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.used, c.used);
}

// Notable rows: empty and plain ASCII report Gbk; an asked UTF-16 drops the first code unit as the
// mark's place even when it is text; an odd trailing byte and invalid UTF-8 decode to U+FFFD; an
// asked encoding is used without detection, GBK on UTF-8 bytes included; an unknown enum value is
// taken as GBK; a meta charset decides HTML; gzip is inflated before the mark is looked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBytesTest,
    ::testing::Values(
        ReadCase{"Empty", "", E::Auto, "", E::Gbk},
        ReadCase{"PlainAscii", "abc\r\n", E::Auto, "abc\r\n", E::Gbk},
        ReadCase{"Utf8Bom", kBom8 + "中文", E::Auto, "中文", E::Utf8},
        ReadCase{"Utf8NoBom", "ab中文", E::Auto, "ab中文", E::Utf8},
        ReadCase{"Utf8Emoji", "中😀", E::Auto, "中😀", E::Utf8},
        ReadCase{"Utf8OnlyEmoji", "😀", E::Auto, "😀", E::Utf8},
        ReadCase{"Gbk", kZhongWenGbk, E::Auto, "中文", E::Gbk},
        ReadCase{"Gb18030FourByte", "\x94\x39\xFC\x36", E::Auto, "😀", E::Gbk},
        ReadCase{"Utf16LeBom",
                 std::string("\xFF\xFE\x2D\x4E"
                             "a\0",
                             6),
                 E::Auto, "中a", E::Utf16Le},
        ReadCase{"Utf16BeBom", std::string("\xFE\xFF\x4E\x2D\0a", 6), E::Auto, "中a", E::Utf16Be},
        ReadCase{"Utf16LeNoBomLosesFirst", std::string("a\0b\0", 4), E::Utf16Le, "b", E::Utf16Le},
        ReadCase{"Utf16OddByte",
                 std::string("\xFF\xFE"
                             "a\0b",
                             5),
                 E::Utf16Le, "a\xEF\xBF\xBD", E::Utf16Le},
        ReadCase{"RequestedUtf8SkipsBom", kBom8 + "x中", E::Utf8, "x中", E::Utf8},
        ReadCase{"RequestedUtf8Invalid", "a\xFF", E::Utf8, "a\xEF\xBF\xBD", E::Utf8},
        ReadCase{"RequestedGbkOnUtf8", "\xE4\xB8\xAD", E::Gbk, "涓\xEF\xBF\xBD", E::Gbk},
        ReadCase{"RequestedBig5", kZhongWenBig5, E::Big5, "中文", E::Big5},
        ReadCase{"UnknownCodeTakenAsGbk", kZhongWenGbk, static_cast<E>(9), "中文", E::Gbk},
        ReadCase{"MetaBig5", Html("<meta charset=Big5>", kZhongWenBig5), E::Auto,
                 Html("<meta charset=Big5>", "中文"), E::Big5},
        ReadCase{"MetaGb2312", Html("<meta charset=gb2312>", kZhongWenGbk), E::Auto,
                 Html("<meta charset=gb2312>", "中文"), E::Gbk},
        ReadCase{"MetaUtf8", Html("<META content='text/html; CHARSET=utf-8'>", "é"), E::Auto,
                 Html("<META content='text/html; CHARSET=utf-8'>", "é"), E::Utf8},
        ReadCase{"MalformedFourByte", "\xF0\x9F\x98\x41", E::Auto,
                 Gb18030ToUtf8("\xF0\x9F\x98\x41"), E::Gbk},
        ReadCase{"GzipThenDetect", GzipBytes(kBom8 + "中文"), E::Auto, "中文", E::Utf8}),
    [](const ::testing::TestParamInfo<ReadCase>& tested) {
        // The case name becomes the test's suffix, so each must be unique and made of letters,
        // digits and underscores.
        return std::string(tested.param.name);
    });

TEST(ReadText, TextSourceIsReadAsItsGbkBytes) {
    // With text given instead of a path, it is taken as its GBK bytes, which read back as the same
    // text.
    const ReadTextResult r = ReadText({}, {}, "中文", E::Auto);
    EXPECT_EQ(r.text, "中文");
    EXPECT_EQ(r.used, E::Gbk);
}

TEST(ReadText, UnopenableFilesGiveEmptyTextAndKeepRequested) {
    TempFolder dir;
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);  // no writer: must not wait for one
    const std::pair<std::string, std::string> cases[] = {
        {dir.File("missing.txt"), "（文件不存在）"},
        {dir.Path().string(), "（该路径是一个文件夹）"},
        {dir.File("fifo"), "（该路径不是普通文件）"},
    };
    // The encoding asked for is reported back unchanged when nothing could be read.
    for (const auto& [path, reason] : cases) {
        const ReadTextResult r = ReadTextFile(path, E::Utf16Be);
        EXPECT_FALSE(r.opened) << path;
        EXPECT_EQ(r.text, "");
        EXPECT_EQ(r.used, E::Utf16Be);
        // The message names the path and why.
        EXPECT_EQ(r.failure.Message(), "无法读取文件：" + path + reason);
    }
}

TEST(ReadText, FilesTooLargeForMemoryAreNotRead) {
    TempFolder dir;
    const std::string path = dir.File("huge.txt");
    ASSERT_TRUE(WriteFileBytes(path, "中文"));
    // truncate grows the file to one byte past the limit without writing data, so the size alone
    // must cause the refusal, here and in the byte reader.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxTextFileBytes + 1)), 0);  // sparse
    const ReadTextResult r = ReadTextFile(path, E::Utf8);
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.used, E::Utf8);
    EXPECT_FALSE(ReadFileBytes(path));
}

TEST(ReadText, GzipFileIsInflatedButLeftAsItIs) {
    TempFolder dir;
    const std::string gz = GzipBytes(kZhongWenGbk);
    ASSERT_TRUE(WriteFileBytes(dir.File("a.txt"), gz));
    const ReadTextResult r = ReadTextFile(dir.File("a.txt"));
    EXPECT_EQ(r.text, "中文");
    EXPECT_EQ(r.used, E::Gbk);
    // The bytes on disk are still the compressed ones: reading inflates in memory only.
    EXPECT_EQ(*ReadFileBytes(dir.File("a.txt")), gz);
}

TEST(ReadText, ProgressIsReportedDuringTheUtf8Test) {
    std::string big(300 * 1024, 'a');
    big += "中";
    std::vector<std::size_t> calls;
    // The callback gets bytes done and the total; over 300 KiB it must fire at least four times,
    // never go backwards and end at the full size.
    const ReadTextResult r = ReadTextBytes(big, E::Auto, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, big.size());
        calls.push_back(done);
    });
    EXPECT_EQ(r.used, E::Utf8);
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.back(), big.size());
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
}

struct WriteCase {
    E encoding;
    std::string text;
    std::string bytes;
};

TEST(WriteText, EncodesWithTheMarkOfTheEncoding) {
    // Auto writes GBK with no mark, UTF-8 gets its mark except for empty text, and UTF-16 gets its
    // byte-order mark.
    const WriteCase cases[] = {
        {E::Auto, "中文", kZhongWenGbk},
        {E::Gbk, "a中文", "a" + kZhongWenGbk},
        {E::Gbk, "😀", "\x94\x39\xFC\x36"},
        {E::Utf8, "中", kBom8 + "中"},
        {E::Utf8, "", ""},
        {E::Utf16Le, "中a",
         std::string("\xFF\xFE\x2D\x4E"
                     "a\0",
                     6)},
        {E::Utf16Be, "中a", std::string("\xFE\xFF\x4E\x2D\0a", 6)},
        {E::Big5, "中文", kZhongWenBig5},
    };
    for (const WriteCase& c : cases) {
        // An empty path only encodes: ok is false but bytes hold the result.
        const WriteTextResult r = WriteText({}, c.text, c.encoding);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes) << static_cast<int>(c.encoding) << " " << c.text;
    }
}

TEST(WriteText, FilesKeepTheirEncodingThroughReadAndWrite) {
    TempFolder dir;
    const std::string text = "第一行 abc\r\n繁體 ½ 😀\r\n";
    // Each file is read back with detection; the text must survive and the same encoding be found.
    for (E e : {E::Gbk, E::Utf8, E::Utf16Le, E::Utf16Be}) {
        const std::string path = dir.File("f" + std::to_string(static_cast<int>(e)));
        ASSERT_TRUE(WriteText(path, text, e).ok);
        const ReadTextResult r = ReadTextFile(path);
        EXPECT_EQ(r.text, text) << static_cast<int>(e);
        EXPECT_EQ(r.used, e);
    }
    ASSERT_TRUE(WriteText(dir.File("b5"), "繁體中文", E::Big5Hkscs).ok);
    // Big5-HKSCS is read back with the encoding named.
    EXPECT_EQ(ReadTextFile(dir.File("b5"), E::Big5Hkscs).text, "繁體中文");
}

TEST(WriteText, FailedWriteReportsFalse) {
    TempFolder dir;
    EXPECT_FALSE(WriteText(dir.File("no/such/folder.txt"), "中", E::Utf8).ok);
    EXPECT_FALSE(WriteText(dir.Path().string(), "中", E::Gbk).ok);
    // An empty view still writes a file, with zero bytes and no UTF-8 mark.
    EXPECT_TRUE(WriteText(dir.File("empty.txt"), std::string_view(), E::Utf8).ok);
    EXPECT_TRUE(WriteFileBytes(dir.File("empty2.txt"), std::string_view()));
    EXPECT_EQ(ReadFileBytes(dir.File("empty.txt")), std::string());
}

TEST(ReadText, LargeFilesDecodeInTheirOwnBuffer) {
    // Big enough for many decoder rounds; invalid bytes make the text outgrow the room in
    // front of the file's bytes, which must not lose or reorder anything.
    std::string text;
    for (int i = 0; i < 30000; ++i) text += "中文a😀\r\n";
    std::string noisy = Utf8ToGb18030(text);
    noisy += std::string(200000, '\xFF');
    noisy += Utf8ToGb18030(text);
    TempFolder dir;
    for (E e : {E::Gbk, E::Utf16Be}) {
        const std::string bytes = e == E::Gbk ? noisy : WriteText({}, text, e).bytes;
        ASSERT_TRUE(WriteFileBytes(dir.File("big"), bytes));
        const ReadTextResult r = ReadTextFile(dir.File("big"));
        EXPECT_EQ(r.used, e);
        // The file reader, decoding in its own buffer, must produce exactly what the buffer reader
        // does.
        EXPECT_EQ(r.text, ReadTextBytes(bytes).text);
    }
    // Each 0xFF becomes U+FFFD, three bytes in UTF-8, and each copy decodes back to the text: 2 ×
    // text.size() + 3 × 200000.
    EXPECT_EQ(ReadTextBytes(noisy).text.size(), 2 * text.size() + 3 * 200000);
}

TEST(WriteText, LargeTextsCrossConversionChunks) {
    // Long enough for several internal chunks, with characters of every UTF-8 length.
    std::string text;
    // Each round is 1 + 3 + 2 + 4 + 2 = 12 bytes, so 40000 rounds make 480000 bytes.
    for (int i = 0; i < 40000; ++i) text += "a中é😀\r\n";
    for (E e : {E::Gbk, E::Utf16Le, E::Utf16Be}) {
        const WriteTextResult w = WriteText({}, text, e);
        // Reading with the encoding named must return the text unchanged across chunk borders.
        EXPECT_EQ(ReadTextBytes(w.bytes, e).text, text) << static_cast<int>(e);
    }
}

TEST(ConvertCharset, ConvertsWithoutMarksAndRefusesUnknownNames) {
    EXPECT_EQ(ConvertCharset("中", "UTF-8", "UTF-16LE"), "\x2D\x4E");
    // byte order of the machine, but no mark
    EXPECT_EQ(ConvertCharset("中", "UTF-8", "UTF-16").size(), 2u);
    // UTF-32 without byte order gives one four-byte unit and no mark.
    EXPECT_EQ(ConvertCharset("\xA4\xA4", "BIG5", "utf-32").size(), 4u);
    EXPECT_EQ(ConvertCharset(kZhongWenBig5, "BIG5", "GB18030"), kZhongWenGbk);
    EXPECT_EQ(ConvertCharset(kZhongWenGbk, "GB18030", "UTF-8"), "中文");
    // An unknown charset name gives an empty string rather than a failure.
    EXPECT_EQ(ConvertCharset("中", "UTF-8", "no-such-charset"), "");
    EXPECT_EQ(Utf8ToGb18030("中文"), kZhongWenGbk);
    // A lone lead byte at the end decodes to U+FFFD.
    EXPECT_EQ(Gb18030ToUtf8(kZhongWenGbk + "\x81"), "中文\xEF\xBF\xBD");
}

TEST(GunzipBytes, DamagedStreamsGiveWhatCameBefore) {
    std::string original;
    // About 20000 comma-separated numbers give a stream long enough to cut in half.
    for (int i = 0; i < 20000; ++i) original += std::to_string(i * 7919) + ",";
    const std::string gz = GzipBytes(original);
    EXPECT_EQ(GunzipBytes(gz), original);

    const std::string truncated = GunzipBytes(gz.substr(0, gz.size() / 2));
    EXPECT_FALSE(truncated.empty());
    EXPECT_LT(truncated.size(), original.size());
    // A cut stream still gives a non-empty prefix of the original.
    EXPECT_EQ(original.compare(0, truncated.size(), truncated), 0);

    std::string corrupt = gz;
    for (std::size_t i = gz.size() / 2; i < gz.size(); ++i) corrupt[i] = static_cast<char>(0xFF);
    // Damage is found late or not at all by the inflater; the result only has to be bounded.
    EXPECT_LE(GunzipBytes(corrupt).size(), 2 * original.size());

    EXPECT_EQ(GunzipBytes(""), "");
    // A gzip header followed by garbage gives nothing.
    EXPECT_EQ(GunzipBytes("\x1F\x8B garbage"), "");
}

TEST(GunzipBytes, OutputStopsAtTheLimit) {
    const std::string zeros(4 * 1024 * 1024, '\0');
    const std::string bomb = GzipBytes(zeros);
    // 4 MiB of zeros compresses small; with a limit of 100000 exactly the first 100000 bytes come
    // out.
    EXPECT_EQ(GunzipBytes(bomb, 100000), std::string(100000, '\0'));
    EXPECT_GE(kMaxInflatedBytes, std::size_t{256} * 1024 * 1024);
}

TEST(LooksLikeUtf8, DecidesByTheShareOfWellFormedSequences) {
    const std::string tenChars = "这是一个完整的中文句子";
    // Empty and pure ASCII input are false, so at least one well-formed multi-byte sequence is
    // needed; overlong forms, surrogates, values past U+10FFFF and five-byte forms count as
    // damage, and a sequence cut at the end is tolerated after enough good text.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"plain ascii", false},
        {"caf\xC3\xA9", true},
        {"中文", true},
        {"\xF0\x9F\x98\x80", true},       // emoji
        {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
        {"\xF0\x80\x80\x80", false},      // overlong four-byte
        {"\xC0\xAF", false},              // overlong two-byte
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF8\x88\x80\x80\x80", false},  // five-byte form
        {"\xF0\x9F\x98", false},          // nothing but a cut sequence
        {"a\xE4\xB8", false},
        {"\x80", false},  // lone continuation
        {kZhongWenGbk, false},
        {"中文\xE4\xB8", true},                // last character cut
        {tenChars + "\xFF" + tenChars, true},  // one stray byte among many sequences
        {"中\xFF文", false},                   // as much damage as text
        {"\xD0\xB4\xB5\xC4\xCA\xE9", false},   // GBK 写的书: one pair happens to be valid
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(LooksLikeUtf8(bytes), expected) << ::testing::PrintToString(bytes);
    }
}

// Texts of the kind the program reads: articles, word lists, settings, short names.
const char* const kChineseTexts[] = {
    "中文",
    "你好",
    "写的书",
    "价格：¥128.00（含税）",
    "一二三四五六七八九十",
    "第1章 开始\r\n他说：“我们明天去北京。”\r\n她点了点头。",
    "春天来了，公园里的花都开了，孩子们在草地上放风筝，老人们坐在长椅上聊天。",
    "这款手机采用6.7英寸屏幕，搭载最新处理器，电池容量为5000毫安时，支持65W快充。",
    "如何选择适合自己的护肤品？首先要了解自己的肤质，其次要注意成分表。",
    "[核心面板]\r\n模板顺序组=默认模板┊*┊新闻模板\r\n编辑框生成数=100",
    "SEO优化|关键词排名|网站建设|百度推广",
    "表情😀和生僻字𠀀也能写成GB18030",
};

TEST(ReadText, GenuineGbkStaysGbk) {
    std::string all;
    for (const char* text : kChineseTexts) {
        // Each sample in GB18030 must be read as GBK and decode back to the same text.
        const ReadTextResult r = ReadTextBytes(Utf8ToGb18030(text));
        EXPECT_EQ(r.used, E::Gbk) << text;
        EXPECT_EQ(r.text, text);
        all += text;
    }
    std::string large;
    while (large.size() < 300 * 1024) large += all + "\r\n";
    // The same must hold for a buffer past 300 KiB of repeated samples.
    const ReadTextResult r = ReadTextBytes(Utf8ToGb18030(large));
    EXPECT_EQ(r.used, E::Gbk);
    EXPECT_EQ(r.text, large);
}

TEST(ReadText, DamagedUtf8StaysUtf8WithReplacementsAtTheDamage) {
    std::string large;
    while (large.size() < 210 * 1024) large += std::string(kChineseTexts[6]) + "\r\n";
    // Moving forward past continuation bytes (top bits 10) puts the split at the start of a
    // character, so the inserted stray byte damages nothing else.
    std::size_t middle = large.size() / 2;
    while ((large[middle] & 0xC0) == 0x80) ++middle;  // at the start of a character
    const std::string half1 = large.substr(0, middle);
    const std::string half2 = large.substr(middle);
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {large + "\xE4\xB8", large + "\xEF\xBF\xBD"},              // last character cut
        {half1 + "\xB8" + half2, half1 + "\xEF\xBF\xBD" + half2},  // one stray byte
        {"中文\xE4\xB8", "中文\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        ASSERT_TRUE(WriteFileBytes(dir.File("a.txt"), c.bytes));
        const ReadTextResult r = ReadTextFile(dir.File("a.txt"));
        EXPECT_EQ(r.used, E::Utf8);
        EXPECT_TRUE(r.text == c.text) << r.text.substr(0, 60);
        // Buffer and file reading must agree on the length of the repaired text.
        EXPECT_EQ(ReadTextBytes(c.bytes).text.size(), c.text.size());
    }
}

TEST(ReadText, Utf16WithoutMarkIsFoundByItsZeroBytes) {
    const std::string texts[] = {
        kChineseTexts[5],
        std::string(kChineseTexts[6]) + "\r\n" + kChineseTexts[7] + "\r\n",
        // U+4E00 puts its zero byte on the other side of the pair.
        "一一一一一一一一一一一，一。\r\n一一一一\r\n",
        "plain ASCII text\r\nin two lines\r\n",
        "a\r\n",
    };
    for (const std::string& text : texts) {
        // The conversion gives UTF-16 without a mark, so only the zero bytes in each pair tell the
        // byte order.
        const ReadTextResult le = ReadTextBytes(ConvertCharset(text, "UTF-8", "UTF-16LE"));
        EXPECT_EQ(le.used, E::Utf16Le) << text;
        EXPECT_EQ(le.text, text);
        const ReadTextResult be = ReadTextBytes(ConvertCharset(text, "UTF-8", "UTF-16BE"));
        EXPECT_EQ(be.used, E::Utf16Be) << text;
        EXPECT_EQ(be.text, text);
    }
}

TEST(ReadText, StrayZeroBytesDoNotMakeUtf16) {
    const std::string utf8(std::string("ab\0cd\n正文\n", 14));
    // One zero byte in UTF-8 text does not make it UTF-16, and the zero survives decoding.
    EXPECT_EQ(ReadTextBytes(utf8).used, E::Utf8);
    EXPECT_EQ(ReadTextBytes(utf8).text, utf8);
    for (const std::string& bytes :
         {std::string("ab\0cd\r\n", 7), std::string("ab\0c\0d\r\n", 8),
          std::string("a\0b\0", 4) + Utf8ToGb18030("中文的书，还有很多汉字。")}) {
        // Short ASCII with a zero or two, and UTF-16-looking ASCII followed by GBK text, stay GBK.
        EXPECT_EQ(ReadTextBytes(bytes).used, E::Gbk) << ::testing::PrintToString(bytes);
    }
}

TEST(SniffMetaCharset, WalksTheMetaTagsOfTheHead) {
    // Results: utf-8 gives 1, Big5 and unquoted Big5-HKSCS give 2, quoted Big5-HKSCS gives 3,
    // gb2312 and no find give 0; only the head's meta tags are walked unless the head has none, an
    // attribute-less meta ends the walk, and an unclosed tag gives 0.
    const std::pair<std::string, int> cases[] = {
        {"", 0},
        {"<meta charset=utf-8>", 1},
        {"<head><meta a><link><META CHARSET=\"BIG5\"></head>", 2},
        {"<meta charset=Big5-HKSCS>", 2},  // the Big5 list is tested first
        {"<meta charset=\"Big5-HKSCS\">", 3},
        {"<meta charset='big5-hkscs'>", 3},
        {"<meta charset=gb2312>", 0},
        {"<head><meta x></head><meta charset=utf-8>", 0},  // outside the head
        {"<head></head><meta charset=utf-8>", 1},          // empty head: whole text
        {"<meta><meta charset=utf-8>", 0},                 // empty candidate ends the walk
        {"<meta charset=utf-8", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(SniffMetaCharset(text), expected) << text;
}

}  // namespace
}  // namespace proseloom
