#pragma once
// Chinese characters written as pinyin, line by line (the tool 拼音).

#include <string>
#include <string_view>

#include "core/texttools/items.h"

namespace proseloom {

// Capitalisation of the syllables, numbered as the window's radio buttons.
enum class PinyinCase {
    FirstOfLine = 1,   // 首字母大写: only the first syllable of each line starts upper-case
    EachSyllable = 2,  // 拼音首大写: every syllable starts upper-case
    Upper = 3,         // 全部大写
    Lower = 4,         // 全部小写
};

struct PinyinOptions {
    PinyinCase letterCase = PinyinCase::EachSyllable;
    bool initialsOnly = false;  // 首拼模式: a syllable's first letter only
    bool alnumOnly = false;     // 清除非数母: only letters and digits are kept
    bool keepSpaces = false;    // with alnumOnly: spaces are kept too (ends trimmed)
};

// The syllable of c: its first reading without tone, lower case, ü written "v". Only the
// Chinese characters of GB2312 have one; empty for every other character.
std::string_view PinyinSyllable(char32_t c);

// Appends the pinyin form of one line (no line break inside) to `out`.
void AppendPinyinLine(std::string_view line, const PinyinOptions& options, std::string& out);

// Each line of `text` (CR LF, LF or CR ends one) converted and handed to `sink`; a final line
// break adds no line. False when the sink stopped.
bool PinyinLines(std::string_view text, const PinyinOptions& options, const ItemSink& sink);

// The whole text converted, its line breaks written as CR LF (a final one kept).
std::string ToPinyin(std::string_view text, const PinyinOptions& options);

}  // namespace proseloom
