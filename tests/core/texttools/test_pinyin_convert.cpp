/*
 * Tests pinyin conversion: PinyinSyllable maps one code point to a syllable, AppendPinyinLine
 * converts one line under PinyinOptions, ToPinyin converts a whole text with its line breaks, and
 * PinyinLines hands each converted line to a sink. Options fills the four option fields so that
 * each case names only what it changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texttools/pinyin_convert.h"

namespace proseloom {
namespace {

PinyinOptions Options(PinyinCase letterCase, bool initials = false, bool alnum = false,
                      bool spaces = false) {
    PinyinOptions options;
    options.letterCase = letterCase;
    options.initialsOnly = initials;
    options.alnumOnly = alnum;
    options.keepSpaces = spaces;
    return options;
}

// Only characters inside GB2312 get a syllable; letters, other CJK blocks and code points beyond
// the BMP all give an empty string.
TEST(PinyinConvert, SyllablesOfGb2312CharactersOnly) {
    EXPECT_EQ(PinyinSyllable(U'中'), "zhong");
    EXPECT_EQ(PinyinSyllable(U'了'), "le");  // the first reading
    EXPECT_EQ(PinyinSyllable(U'绿'), "lv");  // ü written v
    EXPECT_EQ(PinyinSyllable(U'女'), "nv");
    EXPECT_EQ(PinyinSyllable(U'嗯'), "n");     // a marked first letter without its mark
    EXPECT_EQ(PinyinSyllable(U'國'), "");      // Traditional: not in GB2312
    EXPECT_EQ(PinyinSyllable(U'\u3400'), "");  // has a reading, but is not in GB2312
    EXPECT_EQ(PinyinSyllable(U'a'), "");
    EXPECT_EQ(PinyinSyllable(U'\U00020000'), "");
}

// Syllables are set apart from each other and from runs of other text by one space, and characters
// without a syllable pass through as they are. With alnumOnly that spacing goes too unless
// keepSpaces is set; then inner spaces stay, so " 中 2 " keeps its own space plus the separator:
// "zhong  2".
TEST(PinyinConvert, CapitalisationSpacingAndInitials) {
    const struct {
        const char* text;
        PinyinOptions options;
        const char* pinyin;
    } cases[] = {
        {"中国abc", Options(PinyinCase::EachSyllable), "Zhong Guo abc"},
        {"中国abc", Options(PinyinCase::EachSyllable, true), "Z G abc"},
        {"ab中", Options(PinyinCase::Lower), "ab zhong"},
        {"ab中国", Options(PinyinCase::FirstOfLine), "ab Zhong guo"},
        {"中国", Options(PinyinCase::Upper), "ZHONG GUO"},
        {"中国", Options(PinyinCase::Upper, true), "Z G"},
        {"a中b国c", Options(PinyinCase::Lower), "a zhong b guo c"},
        {"國中", Options(PinyinCase::Lower), "國 zhong"},
        {"", Options(PinyinCase::Lower), ""},
        // Everything but letters and digits goes; with spaces kept the ends are trimmed.
        {"中国，abc!", Options(PinyinCase::EachSyllable, false, true), "ZhongGuoabc"},
        {"中国，abc!", Options(PinyinCase::EachSyllable, false, true, true), "Zhong Guo abc"},
        {" 中 2 ", Options(PinyinCase::Lower, false, true, true), "zhong  2"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendPinyinLine(c.text, c.options, out);
        EXPECT_EQ(out, c.pinyin) << c.text;
    }
}

// CR, LF and CR LF all come out as CR LF, a closing break is kept, and the empty line stays empty.
TEST(PinyinConvert, FirstOfLineCapitalisesTheFirstChineseCharacterOfEveryLine) {
    EXPECT_EQ(ToPinyin("中国\r\nab北京\n\n上海\r", Options(PinyinCase::FirstOfLine)),
              "Zhong guo\r\nab Bei jing\r\n\r\nShang hai\r\n");
}

// Empty lines reach the sink too, each line without its break.
TEST(PinyinConvert, LinesGoToTheSinkWithoutTheirBreaks) {
    std::vector<std::string> lines;
    EXPECT_TRUE(PinyinLines("中\r\n\n国", Options(PinyinCase::EachSyllable),
                            [&lines](std::string_view line) {
                                lines.emplace_back(line);
                                return true;
                            }));
    EXPECT_EQ(lines, (std::vector<std::string>{"Zhong", "", "Guo"}));
}

}  // namespace
}  // namespace proseloom
