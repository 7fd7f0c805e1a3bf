/*
 * Matches tree node names against a search text and walks the names with one wrap-around.
 * NameMatcher::Create keeps the text and options and compiles a regular expression only when asked
 * to. Matches picks exact, substring, case-free or regex comparison. FindName calls it name by
 * name and passes any failure straight back.
 */
#include "core/editing/find_names.h"

#include <algorithm>

#include "core/textio/text_utils.h"

namespace proseloom {

Result<NameMatcher> NameMatcher::Create(std::string_view text, const FindOptions& options) {
    NameMatcher matcher;
    matcher.m_text = std::string(text);
    matcher.m_options = options;
    if (options.regex) {
        // Only the first match counts, so the search is not global.
        if (!matcher.m_regex.Create(text, options.ignoreCase, true, false)) {
            return Status::Failure("正则表达式有误：" + std::string(text) + "（" +
                                   matcher.m_regex.Error() + "）");
        }
        matcher.m_regex.SetMatchLimit(kFindMatchLimit);
    }
    return matcher;
}

Result<bool> NameMatcher::Matches(std::string_view name) {
    if (!m_options.regex) {
        if (!m_options.ignoreCase) {
            return m_options.wholeName ? name == m_text
                                       : name.find(m_text) != std::string_view::npos;
        }
        std::size_t length = 0;
        const std::size_t at = FindNoCase(name, m_text, 0, length);
        if (!m_options.wholeName) return at != std::string_view::npos;
        // FindNoCase reports the matched length; a whole match must start at 0 and cover the name.
        return at == 0 && length == name.size();
    }
    const int found = m_regex.Execute(name);
    if (m_regex.LimitHit()) return Status::Failure(std::string(kRegexTooComplex));
    if (found == 0) return false;
    if (!m_options.wholeName) return true;
    const RegexSpan first = m_regex.MatchValueAt(1);
    // Only the first match is looked at, and its span must equal the whole name.
    return first.byteStart == 0 && first.byteEnd == name.size();
}

Result<std::optional<int>> FindName(const std::vector<std::string>& names, int selected,
                                    bool backwards, NameMatcher& matcher) {
    const int count = static_cast<int>(names.size());
    const int step = backwards ? -1 : 1;
    // wrap is the index just outside the far end, so the second round covers every name. Example:
    // with 5 names and selected 2 going forwards, 3 and 4 are tried, then 0 to 4. With selected
    // already at wrap there is no second round.
    const int wrap = backwards ? count : -1;
    int from = std::clamp(selected, -1, count);
    while (true) {
        for (int i = from + step; i >= 0 && i < count; i += step) {
            Result<bool> hit = matcher.Matches(names[static_cast<std::size_t>(i)]);
            if (!hit) return hit.GetStatus();
            if (*hit) return std::optional<int>(i);
        }
        if (from == wrap) return std::optional<int>();
        from = wrap;
    }
}

}  // namespace proseloom
