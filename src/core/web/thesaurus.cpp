/*
 * Looks up each word of a list on a dictionary site and gathers its synonyms, antonyms and related
 * words as formatted lines. RunThesaurus builds a ThesaurusRunner, whose LookUp tries numbered
 * result pages named by the word's pinyin until one names the word, then reads related words from
 * a search page. One FetchSession serves every request, and a stop, once seen, is latched in
 * m_stopped so every later check agrees. A word that no page holds ends the whole query.
 */
#include "core/web/thesaurus.h"

#include "core/textio/pinyin_table.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Lines of `text` without empty ones, joined by CR LF.
std::string WithoutBlankLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string& line : SplitLines(text))
        if (!line.empty()) lines.push_back(std::move(line));
    return JoinText(lines, "\r\n");
}

std::string Between(std::string_view text, std::string_view head, std::string_view tail) {
    int position = 1;
    return ExtractBetween(text, head, tail, position);
}

std::string WithoutTags(std::string_view text) {
    std::string out;
    bool inTag = false;
    for (const char c : text) {
        // Characters from '<' through the next '>' are dropped; a '>' outside a tag is kept.
        if (c == '<') inTag = true;
        if (!inTag) out += c;
        if (c == '>') inTag = false;
    }
    return out;
}

class ThesaurusRunner {
public:
    // The runner keeps references, so options and hooks must outlive it, as they do inside
    // RunThesaurus.
    ThesaurusRunner(const ThesaurusOptions& options, const ThesaurusHooks& hooks)
        : m_options(options), m_hooks(hooks) {}

    ThesaurusResult Run(const std::vector<std::string>& words) {
        for (const std::string& word : words) {
            if (word.empty()) continue;
            // A stop or an unfound word ends the loop; results gathered so far are still returned.
            if (!LookUp(word) || Stopped()) break;
        }
        m_result.stopped = m_stopped;
        return m_result;
    }

private:
    bool Stopped() {
        if (!m_stopped && m_hooks.stop && m_hooks.stop()) m_stopped = true;
        return m_stopped;
    }

    std::string Fetch(const std::string& path) {
        FetchRequest request;
        request.address = m_options.site + path;
        request.limits = m_options.limits;
        const auto progress = [this](const FetchProgress&) {
            // Fetch progress only drives the idle hook, so the caller's window can handle its
            // events.
            if (m_hooks.idle) m_hooks.idle();
        };
        return m_session.Fetch(request, progress, [this] { return Stopped(); }).text;
    }

    void Append(std::string& to, std::string_view list, std::string_view word) {
        to += FormatThesaurusList(list, word, m_options) + "\r\n";
    }

    // False when the query ends here.
    bool LookUp(const std::string& word) {
        const std::string pinyin = ThesaurusPinyin(word);
        if (pinyin.empty()) {
            // A word whose characters have no reading is reported and skipped without ending the
            // query.
            if (m_hooks.message) m_hooks.message(Status::Failure("没有拼音，已跳过：" + word));
            return true;
        }
        for (int k = 0; k < kThesaurusTries; ++k) {
            if (m_hooks.tries) m_hooks.tries(k + 1);
            const std::string page =
                ToCrLf(Fetch("/jfyc/result_" + pinyin + (k ? std::to_string(k) : "") + ".html"));
            if (Stopped()) return false;
            if (FindNoCase(page, "【词语】" + word) == std::string::npos) continue;
            const std::string block = Between(page, "<div class=\"text_area14\">", "</div>");
            // Appended even when empty, so each found word adds one line to each list.
            Append(m_result.synonyms, Cleaned(Between(block, "近义词：</strong>", "</p>")), word);
            Append(m_result.antonyms, Cleaned(Between(block, "反义词：</strong>", "</p>")), word);
            AddRelated(word);
            return true;
        }
        m_result.notFound = word;
        return false;
    }

    static std::string Cleaned(std::string_view text) {
        // Double spaces separate words on the page, so they become line breaks before blank lines
        // are dropped.
        return WithoutBlankLines(ReplaceAll(text, "  ", "\r\n"));
    }

    void AddRelated(const std::string& word) {
        const std::string page =
            ToCrLf(Fetch("/jfyc/search_" + PercentEncode(word, true, false) + "_1.html"));
        if (Stopped()) return;
        std::string list = WithoutTags(Between(page, "<ul class=\"txt_list_06\">", "</ul>"));
        // Removes both half-width and ideographic spaces.
        list = ReplaceAll(ReplaceAll(list, " ", ""), "　", "");
        Append(m_result.related, WithoutBlankLines(list), word);
    }

    const ThesaurusOptions& m_options;
    const ThesaurusHooks& m_hooks;
    FetchSession m_session;
    ThesaurusResult m_result;
    bool m_stopped = false;
};

}  // namespace

std::string ThesaurusPinyin(std::string_view word) {
    std::string pinyin;
    // The loop has no increment: DecodeChar must advance i past each character.
    for (std::size_t i = 0; i < word.size();) {
        const std::vector<std::string_view> readings = PinyinReadings(DecodeChar(word, i));
        if (!readings.empty()) pinyin += PlainSyllable(readings.front());
    }
    return pinyin;
}

std::string FormatThesaurusList(std::string_view list, std::string_view word,
                                const ThesaurusOptions& options) {
    const std::string joined = ReplaceAll(list, "\r\n", options.separator);
    // "#结果词#" is filled first, so a "#查询词#" inside the list text is also replaced by the word.
    return ReplaceAll(ReplaceAll(options.wordTemplate, "#结果词#", joined), "#查询词#", word);
}

ThesaurusResult RunThesaurus(const std::vector<std::string>& words, const ThesaurusOptions& options,
                             const ThesaurusHooks& hooks) {
    ThesaurusRunner runner(options, hooks);
    return runner.Run(words);
}

}  // namespace proseloom
