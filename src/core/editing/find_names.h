#pragma once
// Finding a tree node by its name: how one name matches the search text, and the search order
// from the selected node with one wrap-around.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/regex.h"
#include "core/textio/status.h"

namespace proseloom {

struct FindOptions {
    bool ignoreCase = true;
    bool wholeName = true;  // the whole name must match
    bool regex = false;     // the search text is a regular expression
};

// Work the engine may spend on one name before a pattern counts as too complex. Names are short,
// so any sensible pattern stays far below it.
inline constexpr std::uint32_t kFindMatchLimit = 1000000;

inline constexpr std::string_view kRegexTooComplex = "正则表达式过于复杂";

// A search text prepared once for many names.
class NameMatcher {
public:
    // Fails with a message naming the pattern when a regular expression does not compile.
    static Result<NameMatcher> Create(std::string_view text, const FindOptions& options);

    // Whether name matches; fails with kRegexTooComplex when the pattern gives up on it.
    Result<bool> Matches(std::string_view name);

private:
    NameMatcher() = default;

    std::string m_text;
    FindOptions m_options;
    ScriptRegex m_regex;
};

// The index of the first matching name after selected (before it when backwards); when none,
// the search starts once more from the first name (the last when backwards), covering the
// selected one too. Empty when nothing matches; a failure when the pattern is too complex.
Result<std::optional<int>> FindName(const std::vector<std::string>& names, int selected,
                                    bool backwards, NameMatcher& matcher);

}  // namespace proseloom
