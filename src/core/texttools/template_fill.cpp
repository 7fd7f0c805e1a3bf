/*
 * Fills a one-line template once per keyword and hands each filled line to the sink, stopping when
 * the sink returns false. Anchor lines pair two lists by index, and phrase lines put in the
 * encoded forms before the plain keyword.
 */
#include "core/texttools/template_fill.h"

#include <algorithm>
#include <string>

#include "core/textio/text_utils.h"
#include "core/textio/web_text.h"

namespace proseloom {

void AnchorLines(std::string_view keywords, std::string_view urls, std::string_view templ,
                 const ItemSink& sink) {
    const std::vector<std::string_view> words = SplitItems(keywords, kCrLf);
    const std::vector<std::string_view> addresses = SplitItems(urls, kCrLf);
    const std::size_t n = std::max(words.size(), addresses.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Keyword and address are joined with "|" so that one BatchReplace call maps "*1" to the
        // first part and "*2" to the second; for example, "cat" and "x.com" give "cat|x.com".
        std::string replacements(i < words.size() ? words[i] : std::string_view());
        replacements += '|';
        replacements += i < addresses.size() ? addresses[i] : std::string_view();
        if (!sink(BatchReplace(templ, "*1|*2", replacements, "|", false, false))) return;
    }
}

void PhraseLines(std::string_view keywords, std::string_view templ, const ItemSink& sink) {
    const bool gbk = templ.find("<U>") != std::string_view::npos;
    const bool utf8 = templ.find("<8>") != std::string_view::npos;
    for (std::string_view word : SplitItems(keywords, kCrLf)) {
        if (word.empty()) continue;
        std::string line(templ);
        if (gbk) line = ReplaceAll(line, "<U>", UrlEncode(word, false));
        if (utf8) line = ReplaceAll(line, "<8>", UrlEncode(word, true));
        // "<词>" goes in last, so "<U>" or "<8>" written inside a keyword is never replaced.
        line = ReplaceAll(line, kWordMarker, word);
        if (!sink(line)) return;
    }
}

}  // namespace proseloom
