#pragma once
// 比对: what each of two keyword lists has that the other lacks, and two texts compared line by
// line with the differences coloured in HTML.

#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

// The items of each list left over once equal items were paired off (views into the inputs).
struct WordCompareResult {
    std::vector<std::string_view> onlyFirst;
    std::vector<std::string_view> onlySecond;
};

// Both lists are cut at line breaks; an empty line is no item. Items compare byte for byte, one
// occurrence pairs with one occurrence: a word twice in the first list and once in the second
// leaves one copy on the first side. The later occurrences pair off first, so the earliest copies
// are the ones left over; each side keeps its input order.
WordCompareResult CompareWords(std::string_view first, std::string_view second);

// One token of a line: a run of text between separators, or one separator.
struct CompareToken {
    std::string_view text;
    int partner = -1;  // index of the matched token in the other line; -1 for none
};

// A line cut into tokens: each separator (space, & < > ? ! , ; / \ - and ？！，；。, and "=" unless
// the line holds all of "<", "=" and ">") is a token, and so is the piece before it, even empty;
// the rest after the last separator is the last token.
std::vector<CompareToken> TokenizeLine(std::string_view line);

// How alike two texts are, 0 to 100: n characters of `a` pair one to one with equal characters
// of `b`; the result is the mean of n/|a| and n/|b| in percent, cut to an integer. 0 when
// either is empty.
int Similarity(std::string_view a, std::string_view b);

// Pairs the non-empty tokens of two lines: each token of `first` in turn takes the free token of
// `second` with the best score above 0, the similarity less 10 per place the two stand apart
// (the first of equal scores).
void MatchTokens(std::vector<CompareToken>& first, std::vector<CompareToken>& second);

// The coloured HTML of each text.
struct TextCompareHtml {
    std::string first;
    std::string second;
};

// Line i of one text against line i of the other (the shorter text padded with empty lines).
// Inside matched tokens the characters without an equal partner are red; tokens without a
// partner are purple (#800080). Each line ends with "<br>".
TextCompareHtml CompareTexts(std::string_view first, std::string_view second);

// A text as a web view shows it before the compare: escaped, each line break made "<br>".
std::string TextAsHtml(std::string_view text);

// The caption of the keyword compare button: "词1+" count "；词2+" count.
std::string WordCompareCaption(const WordCompareResult& result);

}  // namespace proseloom
