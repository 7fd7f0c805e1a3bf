#include "core/engine/titles.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "core/engine/composition.h"
#include "core/textio/regex.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Most copies one InsertAtPositions call puts in; far beyond any real use, and it keeps a
// mistyped count from exhausting memory.
constexpr int kMaxInsertions = 1 << 16;

constexpr std::string_view kIdeographicSpace = "\u3000";

// Characters that end a sentence item, besides the line breaks.
constexpr std::u32string_view kSentenceSeparators =
    U",，。！!？?.;；<>/:：()='{}《》（）、‘’-\"“” ";

// Length of the blank (space, full-width space, and the tab when withTab) that text starts
// with, or ends with when atEnd; 0 when there is none.
std::size_t BlankLength(std::string_view text, bool atEnd, bool withTab) {
    if (text.empty()) return 0;
    const char c = atEnd ? text.back() : text.front();
    if (c == ' ' || (withTab && c == '\t')) return 1;
    const bool wide =
        atEnd ? text.ends_with(kIdeographicSpace) : text.starts_with(kIdeographicSpace);
    return wide ? kIdeographicSpace.size() : 0;
}

// text without blanks at both ends.
std::string_view TrimBlanks(std::string_view text, bool withTab) {
    while (const std::size_t n = BlankLength(text, false, withTab)) text.remove_prefix(n);
    while (const std::size_t n = BlankLength(text, true, withTab)) text.remove_suffix(n);
    return text;
}

// Byte length of the line starting at `from` and the offset just after its line break.
std::size_t LineEnd(std::string_view text, std::size_t from, std::size_t& next) {
    const std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) {
        next = text.size();
        return text.size();
    }
    next = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    return end;
}

// `count` distinct character numbers from 1 to d in random order (repeating only after all d
// were drawn). Drawn one by one instead of through a bag of d entries, which would cost
// memory in proportion to the article.
std::vector<std::int64_t> DrawDistinct(RandomGenerator& rng, std::int64_t d, int count) {
    std::vector<std::int64_t> drawn;
    std::set<std::int64_t> used;
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::int64_t>(used.size()) == d) used.clear();
        std::int64_t h = RandomInt(rng, 1, d);
        while (!used.insert(h).second) h = RandomInt(rng, 1, d);
        drawn.push_back(h);
    }
    return drawn;
}

// Byte offsets after the characters numbered in `sorted` (ascending; CR LF is one character).
std::vector<std::size_t> OffsetsAfter(std::string_view text,
                                      const std::vector<std::int64_t>& sorted) {
    std::vector<std::size_t> offsets;
    std::size_t i = 0;
    std::int64_t character = 0;
    for (const std::int64_t h : sorted) {
        while (character < h && i < text.size()) {
            i = text.substr(i, 2) == "\r\n" ? i + 2 : NextCharEnd(text, i);
            ++character;
        }
        offsets.push_back(i);
    }
    return offsets;
}

// Moves the insertion point at byte offset h out of an HTML tag around it: before the "<"
// when that is closer (in characters), else after the ">".
std::size_t OutsideTag(std::string_view text, std::size_t h) {
    const std::size_t open = h == 0 ? std::string_view::npos : text.find_last_of("<>", h - 1);
    if (open == std::string_view::npos || text[open] != '<') return h;
    const std::size_t close = text.find_first_of("<>", h);
    if (close == std::string_view::npos || text[close] != '>') return h;
    const int toOpen = CharCount(text.substr(open + 1, h - open - 1));
    const int toClose = CharCount(text.substr(h, close + 1 - h));
    // Never before the first character, so a tag at the very start sends it past the ">".
    if (toOpen < toClose && open > 0) return open;
    return close + 1;
}

// text with every occurrence of piece removed (exact, case-sensitive).
std::string RemoveEvery(std::string_view text, std::string_view piece) {
    if (piece.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos;
         at = text.find(piece, from)) {
        out.append(text.substr(from, at - from));
        from = at + piece.size();
    }
    out.append(text.substr(from));
    return out;
}

// Removes a randomly picked title from the article, together with one punctuation mark or
// space after it when there is one.
void RemoveSentenceTitle(std::string& article, const std::string& title) {
    if (title.empty()) return;  // an empty pattern would strip punctuation all over the article
    ScriptRegex regex;
    std::string removed = title;
    if (regex.Create(EscapeAll(title) + "[^\\u4e00-\\u9fa5\\d\\r\\na-z]?", true, true, false) &&
        regex.Execute(article) > 0) {
        removed = regex.MatchValue(1);
    }
    article = RemoveEvery(article, removed);
}

const std::string& DrawWord(RandomGenerator& rng, const std::vector<std::string>& list,
                            ShuffleBag& bag) {
    static const std::string empty;
    if (list.empty()) return empty;
    return list[static_cast<std::size_t>(bag.Draw(rng, 1, static_cast<std::int64_t>(list.size())) -
                                         1)];
}

// Takes the title by the chosen source and sizes it; false when it is too long to keep.
bool TakeTitle(CompositionRun& run, const TitleSettings& settings, RandomGenerator& rng) {
    const bool firstLine = settings.source == TitleSource::FirstLine;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (firstLine) {
            FirstLineTitle(run.title, run.article, settings.removeFromArticle);
        } else {
            run.title = PickSentence(rng, run.article, settings.minSentenceLength);
        }
        if (settings.stripSymbols) run.title = StripTitleSymbols(run.title);
        if (settings.randomLength) {
            run.title =
                CharLeft(run.title,
                         static_cast<int>(RandomInt(rng, settings.lengthMin, settings.lengthMax)));
        }
        const int limit = std::max(settings.lengthLimit, 0);
        if (!settings.checkLength || CharCount(run.title) <= limit) return true;
        if (settings.cutWhenLong) {
            run.title = CharLeft(run.title, limit);
            return true;
        }
        if (firstLine) return false;
    }
    return false;
}

void InsertWord(CompositionRun& run, const TitleSettings& settings, TitleWords& words,
                RandomGenerator& rng) {
    const std::string word = DrawWord(rng, words.insertWords, words.insertBag);
    run.title = run.title.empty() ? word : InsertAtPositions(rng, run.title, word, 1, false);
    if (!settings.insertIntoArticle) return;
    std::string combo;
    for (const char c : settings.insertPattern) {
        if (c == '?') {
            combo += word;
        } else {
            combo += c;
        }
    }
    const auto n =
        static_cast<int>(RandomInt(rng, settings.insertCountMin, settings.insertCountMax));
    run.article = InsertAtPositions(rng, run.article, combo, n, settings.avoidTags);
}

void AddSideWords(CompositionRun& run, const TitleSettings& settings, TitleWords& words,
                  RandomGenerator& rng) {
    if (settings.eitherSide) {
        if (RandomInt(rng, 1, 11) > 5) {
            run.title += DrawWord(rng, words.rightWords, words.rightBag);
        } else {
            run.title = DrawWord(rng, words.leftWords, words.leftBag) + run.title;
        }
        return;
    }
    const std::string left = DrawWord(rng, words.leftWords, words.leftBag);
    run.title = left + run.title + DrawWord(rng, words.rightWords, words.rightBag);
}

}  // namespace

std::vector<std::string> SplitWordList(std::string_view text) {
    std::vector<std::string> words = SplitLines(text);
    if (words.empty()) words.emplace_back();
    return words;
}

TitleWords PrepareTitleWords(const TitleSettings& settings) {
    TitleWords words;
    words.insertWords = SplitWordList(settings.insertWords);
    words.leftWords = SplitWordList(settings.leftWords);
    words.rightWords = SplitWordList(settings.rightWords);
    return words;
}

bool MakeTitle(CompositionRun& run, const TitleSettings& settings, TitleWords& words) {
    RandomGenerator& rng = run.hooks.random != nullptr ? *run.hooks.random : DefaultRandom();
    if (!TakeTitle(run, settings, rng)) return false;
    if (settings.source == TitleSource::RandomSentence && settings.removeFromArticle) {
        RemoveSentenceTitle(run.article, run.title);
    }
    if (settings.clearTitle) run.title.clear();
    if (settings.insertWord) InsertWord(run, settings, words, rng);
    if (settings.sideWords) AddSideWords(run, settings, words, rng);
    return true;
}

bool FirstLineTitle(std::string& title, std::string& article, bool remove) {
    std::size_t from = 0;
    while (from < article.size()) {
        std::size_t next = 0;
        const std::size_t end = LineEnd(article, from, next);
        const std::string stripped = StripTags(std::string_view(article).substr(from, end - from));
        const std::string_view line = TrimBlanks(stripped, false);
        if (!line.empty()) {
            title = std::string(line);
            if (remove) article.erase(0, next);
            return true;
        }
        from = next;
    }
    if (remove) article.clear();
    return false;
}

std::string StripTags(std::string_view text) {
    // Removing from the end lets a tag that forms around a removed one go as well; a stack of
    // open "<" positions gives the same result in one pass.
    std::string out;
    out.reserve(text.size());
    std::vector<std::size_t> open;
    for (const char c : text) {
        if (c == '>' && !open.empty()) {
            out.resize(open.back());
            open.pop_back();
            continue;
        }
        if (c == '<') open.push_back(out.size());
        out += c;
    }
    return out;
}

std::vector<std::string> SplitSentences(std::string_view text) {
    const std::string stripped = StripTags(text);
    std::string joined;
    for (const std::string& line : SplitLines(stripped)) {
        const std::string_view trimmed = TrimBlanks(line, true);
        if (trimmed.empty()) continue;
        if (!joined.empty()) joined += '\n';
        joined.append(trimmed);
    }
    std::vector<std::string> items;
    std::size_t itemStart = 0;
    for (std::size_t i = 0; i < joined.size();) {
        const std::size_t at = i;
        const char32_t c = DecodeChar(joined, i);
        if (c == U'\n' || kSentenceSeparators.find(c) != std::u32string_view::npos) {
            items.emplace_back(joined.substr(itemStart, at - itemStart));
            itemStart = i;
        }
    }
    if (itemStart < joined.size()) items.emplace_back(joined.substr(itemStart));
    return items;
}

std::string PickSentence(RandomGenerator& rng, std::string_view article, int minLength) {
    const std::vector<std::string> sentences = SplitSentences(article);
    if (sentences.empty()) return {};
    const auto n = static_cast<std::int64_t>(sentences.size());
    ShuffleBag bag;
    for (std::int64_t tried = 0; tried < n; ++tried) {
        const std::string_view sentence =
            TrimBlanks(sentences[static_cast<std::size_t>(bag.Draw(rng, 1, n) - 1)], false);
        if (sentence.empty() || (minLength > 0 && CharCount(sentence) < minLength)) continue;
        return std::string(sentence);
    }
    return sentences[static_cast<std::size_t>(RandomInt(rng, 1, n) - 1)];
}

std::string StripTitleSymbols(std::string_view title) {
    thread_local ScriptRegex symbols = [] {
        ScriptRegex regex;
        regex.Create("[^\\u4e00-\\u9fa5\\w]", false, false, true);
        return regex;
    }();
    return symbols.Replace(title, "");
}

std::string InsertAtPositions(RandomGenerator& rng, std::string_view text, std::string_view insert,
                              int count, bool avoidTags) {
    if (text.empty()) return {};
    count = std::clamp(count, 1, kMaxInsertions);
    std::vector<std::int64_t> chars = DrawDistinct(rng, CharCount(text), count);
    std::sort(chars.begin(), chars.end());
    std::vector<std::size_t> positions = OffsetsAfter(text, chars);
    if (avoidTags) {
        for (std::size_t& h : positions) h = OutsideTag(text, h);
        std::sort(positions.begin(), positions.end());
    }
    std::string out;
    out.reserve(text.size() + positions.size() * insert.size());
    std::size_t from = 0;
    for (const std::size_t h : positions) {
        out.append(text.substr(from, h - from));
        out.append(insert);
        from = h;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace proseloom
