#include "core/editing/content_search.h"

#include "core/textio/utf8.h"

namespace proseloom {
namespace {

// At either end of a whole match: no word character on both sides of the edge. Chinese has no
// spaces between words, so only letters, digits and '_' count as word characters.
constexpr std::string_view kEdge = "(?:(?<![A-Za-z0-9_])|(?![A-Za-z0-9_]))";

// Matches kept per search step while looking past empty matches; doubled at every step.
constexpr int kFirstBatch = 16;

std::string LiteralReplacement(std::string_view with) {
    std::string out;
    out.reserve(with.size());
    for (char c : with) {
        if (c == '$') out.push_back('$');
        out.push_back(c);
    }
    return out;
}

}  // namespace

Result<ContentSearch> ContentSearch::Create(std::string_view findText, const FindOptions& options) {
    if (findText.empty()) return Status::Failure("请输入查找内容");
    ContentSearch search;
    search.m_literal = !options.regex;
    std::string pattern = options.regex ? std::string(findText) : EscapeAll(findText);
    // The pattern compiles alone first, so its brackets cannot reach out of the group below.
    if (!search.m_regex.Create(pattern, options.ignoreCase, true, true)) {
        return Status::Failure("正则表达式有误：" + std::string(findText) + "（" +
                               search.m_regex.Error() + "）");
    }
    if (options.wholeName) {
        pattern = std::string(kEdge) + "(?:" + pattern + ")" + std::string(kEdge);
        if (!search.m_regex.Create(pattern, options.ignoreCase, true, true))
            return Status::Failure("正则表达式有误：" + search.m_regex.Error());
    }
    search.m_regex.SetMatchLimit(kFindMatchLimit);
    return search;
}

Result<std::optional<TextSpan>> ContentSearch::MatchFrom(std::string_view text, std::size_t from) {
    // Empty matches cannot be selected: look past them in growing steps.
    for (int batch = kFirstBatch; from <= text.size(); batch *= 2) {
        const int found = m_regex.ExecuteFrom(text, from, batch);
        if (m_regex.LimitHit()) return Status::Failure(std::string(kRegexTooComplex));
        for (int i = 1; i <= found; ++i) {
            const RegexSpan match = m_regex.MatchValueAt(i);
            if (match.byteEnd > match.byteStart)
                return std::optional<TextSpan>(TextSpan{match.byteStart, match.byteEnd});
        }
        if (found < batch) break;
        const RegexSpan last = m_regex.MatchValueAt(found);
        from = last.byteEnd < text.size() ? NextCharEnd(text, last.byteEnd) : text.size() + 1;
    }
    return std::optional<TextSpan>();
}

Result<std::optional<TextSpan>> ContentSearch::Find(std::string_view text, TextSpan selection,
                                                    bool backwards) {
    if (!backwards) {
        for (const std::size_t from : {selection.end, std::size_t{0}}) {
            Result<std::optional<TextSpan>> found = MatchFrom(text, std::min(from, text.size()));
            if (!found || *found) return found;
        }
        return std::optional<TextSpan>();
    }
    const int count = m_regex.ExecuteFrom(text, 0, -1);
    if (m_regex.LimitHit()) return Status::Failure(std::string(kRegexTooComplex));
    std::optional<TextSpan> before;
    std::optional<TextSpan> last;
    for (int i = 1; i <= count; ++i) {
        const RegexSpan match = m_regex.MatchValueAt(i);
        if (match.byteEnd == match.byteStart) continue;
        last = TextSpan{match.byteStart, match.byteEnd};
        if (match.byteStart < selection.start) before = last;
    }
    return before ? before : last;
}

Result<std::optional<std::string>> ContentSearch::ReplacementAt(std::string_view text,
                                                                TextSpan selection,
                                                                std::string_view with) {
    if (selection.end <= selection.start || selection.end > text.size())
        return std::optional<std::string>();
    // An empty match may come first at the same place; the selected one is then the next.
    const int found = m_regex.ExecuteFrom(text, selection.start, 2);
    if (m_regex.LimitHit()) return Status::Failure(std::string(kRegexTooComplex));
    for (int i = 1; i <= found; ++i) {
        const RegexSpan match = m_regex.MatchValueAt(i);
        if (match.byteStart == selection.start && match.byteEnd == selection.end) {
            if (m_literal) return std::optional<std::string>(std::string(with));
            return std::optional<std::string>(m_regex.Expansion(text, i, with));
        }
    }
    return std::optional<std::string>();
}

Result<ContentReplaced> ContentSearch::ReplaceAll(std::string_view text, std::string_view with) {
    ContentReplaced result;
    result.count = m_regex.ExecuteFrom(text, 0, -1);
    if (m_regex.LimitHit()) return Status::Failure(std::string(kRegexTooComplex));
    result.text = m_regex.ReplaceKept(text, m_literal ? LiteralReplacement(with) : with);
    return result;
}

}  // namespace proseloom
