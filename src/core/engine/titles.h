#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/engine/random.h"

namespace proseloom {

struct CompositionRun;

enum class TitleSource : int { FirstLine = 0, RandomSentence = 1 };

// How an article's title is taken and processed; defaults are the settings form's.
struct TitleSettings {
    TitleSource source = TitleSource::FirstLine;
    int minSentenceLength = 10;
    bool removeFromArticle = false;
    bool stripSymbols = false;
    bool randomLength = false;
    int lengthMin = 30;
    int lengthMax = 50;
    bool checkLength = true;
    int lengthLimit = 200;
    bool cutWhenLong = true;  // false: skip the article instead
    bool clearTitle = false;
    bool insertWord = false;
    std::string insertWords;  // one word per line
    bool insertIntoArticle = false;
    bool avoidTags = false;
    std::string insertPattern = "<b>?</b>";  // "?" stands for the word
    int insertCountMin = 2;
    int insertCountMax = 4;
    bool sideWords = false;
    bool eitherSide = false;
    std::string leftWords;   // one word per line
    std::string rightWords;  // one word per line
};

// The three word lists of a run with their no-repeat bags; made when a run starts and
// carried from article to article.
struct TitleWords {
    std::vector<std::string> insertWords;
    std::vector<std::string> leftWords;
    std::vector<std::string> rightWords;
    ShuffleBag insertBag;
    ShuffleBag leftBag;
    ShuffleBag rightBag;
};

// The word lists of settings cut at line breaks (an empty list is one empty word), bags empty.
TitleWords PrepareTitleWords(const TitleSettings& settings);

// A word list cut at line breaks (CR LF, LF or CR); an empty text gives one empty word.
std::vector<std::string> SplitWordList(std::string_view text);

// Sets run.title from run.article and processes it (may change run.article). False when the
// article is to be skipped because its title is too long. Draws with run.hooks.random.
bool MakeTitle(CompositionRun& run, const TitleSettings& settings, TitleWords& words);

// The first line that is not empty once tags and outer spaces are removed becomes title; with
// remove, the article becomes the text after that line. False (title unchanged, article
// emptied with remove) when no line qualifies.
bool FirstLineTitle(std::string& title, std::string& article, bool remove);

// A random sentence of at least minLength characters (trimmed); when none is long enough, any
// sentence untrimmed; empty when the article has no sentences.
std::string PickSentence(RandomGenerator& rng, std::string_view article, int minLength);

// The article's text cut into sentences at punctuation, spaces and line breaks (tags removed).
std::vector<std::string> SplitSentences(std::string_view text);

// Removes every "<...>" without inner brackets, working from the end so nested ones go too.
std::string StripTags(std::string_view text);

// Removes every character that is not a CJK ideograph (U+4E00..U+9FA5), ASCII letter, digit
// or underscore.
std::string StripTitleSymbols(std::string_view title);

// Inserts `insert` after `count` distinct random character positions (never before the first
// character); with avoidTags a position inside an HTML tag moves out of it.
std::string InsertAtPositions(RandomGenerator& rng, std::string_view text, std::string_view insert,
                              int count, bool avoidTags);

}  // namespace proseloom
