#pragma once
// The thesaurus query: synonyms and antonyms from a dictionary site's numbered result pages
// (found by the word's pinyin), related words from its search page.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"
#include "core/web/fetch.h"

namespace proseloom {

inline constexpr const char* kThesaurusSection = "中文词库查询器";
inline constexpr const char* kThesaurusSiteKey = "网站地址";
inline constexpr const char* kDefaultThesaurusSite = "https://www.jinyici.net";
inline constexpr int kThesaurusTries = 10;

struct ThesaurusOptions {
    std::string site = kDefaultThesaurusSite;  // scheme and host
    std::string wordTemplate = "#结果词#";     // "#结果词#": the list, "#查询词#": the word
    std::string separator = "\r\n";            // between result words
    FetchLimits limits;
};

struct ThesaurusHooks {
    std::function<void(const Status& message)> message;  // a word skipped
    std::function<void(int tries)> tries;                // pages tried so far for a word
    std::function<bool()> stop;
    // Called while a page comes in (at most every 50 ms): a window on the same thread handles
    // its events here.
    std::function<void()> idle;
};

struct ThesaurusResult {
    std::string synonyms;  // one formatted line (with CR LF) per word found
    std::string antonyms;
    std::string related;
    bool stopped = false;
    std::string notFound;  // the word no page held; the query ended there
};

// The word's pinyin for the page path: each character's first reading without tone, ü as
// "v"; characters without a reading add nothing.
std::string ThesaurusPinyin(std::string_view word);

// Every CR LF of `list` replaced by the separator, put into the template for `word`.
std::string FormatThesaurusList(std::string_view list, std::string_view word,
                                const ThesaurusOptions& options);

ThesaurusResult RunThesaurus(const std::vector<std::string>& words, const ThesaurusOptions& options,
                             const ThesaurusHooks& hooks);

}  // namespace proseloom
