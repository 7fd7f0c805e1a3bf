#pragma once
// Finding and replacing in the text an editor shows (UTF-8, positions are byte offsets), with the
// options of the find dialog: ignore case, whole match (a match does not cut a word of letters,
// digits or '_'), regular expression with "$1" in the replacement.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/editing/find_names.h"
#include "core/textio/regex.h"
#include "core/textio/status.h"

namespace proseloom {

// Bytes [start, end) of a text.
struct TextSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextSpan&) const = default;
};

struct ContentReplaced {
    std::string text;
    int count = 0;
};

// A search text prepared once for a text and its edits.
class ContentSearch {
public:
    // Fails on an empty search text and, with a message naming it, on a pattern that does not
    // compile.
    static Result<ContentSearch> Create(std::string_view findText, const FindOptions& options);

    // The first non-empty match after the selection (forwards) or the last one starting before
    // it (backwards); when none, the search goes round once from the other end. Empty when
    // nothing matches; a failure when the engine gave up on the pattern.
    Result<std::optional<TextSpan>> Find(std::string_view text, TextSpan selection, bool backwards);
    // The replacement for `selection` when it is exactly a match; empty when it is not.
    Result<std::optional<std::string>> ReplacementAt(std::string_view text, TextSpan selection,
                                                     std::string_view with);
    // Every match replaced, with their number; a failure (nothing replaced) when the engine gave
    // up part-way.
    Result<ContentReplaced> ReplaceAll(std::string_view text, std::string_view with);

private:
    ContentSearch() = default;
    // The first non-empty match at or after byte `from`.
    Result<std::optional<TextSpan>> MatchFrom(std::string_view text, std::size_t from);

    ScriptRegex m_regex;
    bool m_literal = true;  // "$" in a replacement is itself
};

}  // namespace proseloom
