#pragma once
// The two regular-expression wrappers (script-style and Perl-style, both on PCRE2) and the
// helpers that turn literal text or wildcards into patterns.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

// One match or group. Positions count code points from 0 (CR LF is two here, as the engine
// sees it); byte offsets are into the UTF-8 subject.
struct RegexSpan {
    std::string value;
    int start = -1;  // -1 when the index was out of range or the group did not take part
    int end = -1;    // one past the last character
    std::size_t byteStart = 0;
    std::size_t byteEnd = 0;
    bool found = false;
};

// A compiled pattern and the matches of the last search; shared by both wrappers.
struct RegexMatchSet {
    std::vector<std::vector<RegexSpan>> matches;  // [match][0 = whole, 1.. = groups]
    bool limitHit = false;                        // the engine gave up at its match limit
};

struct CompiledPattern;  // PCRE2 code, kept behind a pointer

// Script-style expressions for the program's fixed patterns: \uXXXX works, \w and \d are ASCII.
class ScriptRegex {
public:
    ScriptRegex();
    ~ScriptRegex();
    ScriptRegex(ScriptRegex&&) noexcept;
    ScriptRegex& operator=(ScriptRegex&&) noexcept;

    // Compiles `pattern`; false when it does not compile (see Error()), and then nothing matches.
    // The matches of the last search stay until the next one.
    bool Create(std::string_view pattern, bool ignoreCase = true, bool multiline = true,
                bool global = true);
    // Finds the matches (all when global, else the first) and keeps them; gives their number.
    int Execute(std::string_view text);
    // Text of match i (from 1); empty when out of range.
    std::string MatchValue(int i) const;
    // Match i with its first index; start -1 when out of range.
    RegexSpan MatchValueAt(int i) const;
    // Group j (from 1) of match i; empty when out of range or not taking part.
    std::string SubMatch(int i, int j) const;
    // Group j of match i, with start/end of match i itself (the whole match).
    RegexSpan SubMatchAt(int i, int j) const;
    // Number of groups of the first kept match (0 when none).
    int SubMatchCount() const;
    // Caps the engine's work per match attempt (0: the engine's own limit), so a user's pattern
    // that backtracks without end gives up soon; LimitHit then tells the search was cut short.
    void SetMatchLimit(std::uint32_t limit) { m_matchLimit = limit; }
    bool LimitHit() const { return m_matches.limitHit; }
    // `text` with matches replaced (all when global); "$1".."$99", "$&", "$`", "$'", "$$" expand.
    // Gives `text` unchanged when no pattern compiled.
    std::string Replace(std::string_view text, std::string_view replacement);
    // Finds at most `limit` matches (all when below 0) from byte `start` on, whatever the global
    // option, and keeps them; gives their number. Lookbehind sees the text before `start`.
    int ExecuteFrom(std::string_view text, std::size_t start, int limit);
    // The replacement for kept match i (from 1), expanded as Replace expands it.
    std::string Expansion(std::string_view text, int i, std::string_view replacement) const;
    // `text` (the subject of the last search) with every kept match replaced.
    std::string ReplaceKept(std::string_view text, std::string_view replacement) const;
    // The current pattern (empty when none was set).
    const std::string& Pattern() const { return m_pattern; }
    // The engine's message for the last pattern that did not compile; empty after success.
    const std::string& Error() const { return m_error; }

private:
    std::unique_ptr<CompiledPattern> m_code;
    std::string m_pattern;
    std::string m_error;
    bool m_global = true;
    std::uint32_t m_matchLimit = 0;
    RegexMatchSet m_matches;
};

// Option flags of FullRegex; the defaults are those of Create.
struct FullRegexOptions {
    bool ignoreCase = true;
    bool multiline = true;
    bool replaceAll = true;   // Replace without a count replaces all (else the first)
    bool singleLine = false;  // "." also matches line breaks
    bool global = false;
    bool extended = false;     // free spacing
    bool rightToLeft = false;  // matches are kept and replaced from the last to the first
};

// The options of a flag sum: single-line 1, multi-line 2, global 4, ignore case 8,
// right-to-left 16, extended 32; replaceAll stays true.
FullRegexOptions FullRegexOptionsFromFlags(int flags);

// Perl-style expressions with look-around, for users' patterns and fixed patterns that need
// look-behind. Unicode-aware \w, \d.
class FullRegex {
public:
    FullRegex();
    ~FullRegex();
    FullRegex(FullRegex&&) noexcept;
    FullRegex& operator=(FullRegex&&) noexcept;

    // Compiles `pattern`; false when it does not compile (see Error()), and then nothing matches.
    // The matches of the last search stay until the next one.
    bool Create(std::string_view pattern, const FullRegexOptions& options = {});
    // Finds every match and keeps them; gives their number.
    int MatchAll(std::string_view text);
    // Match i (from 1); out of range gives found false and the text
    // "匹配索引超出范围。匹配总数：N，当前匹配索引：i".
    RegexSpan Match(int i) const;
    // Group j of match i, with its own positions; out-of-range text as Match.
    RegexSpan SubMatch(int i, int j) const;
    // Matches once from character `start` (from 0) and gives group `group` (whole match for <= 0).
    std::string GroupText(std::string_view text, int group, int start = 0);
    // Number of groups of the first kept match (0 when none).
    int GroupCount() const;
    // `text` with `count` matches replaced; 0 means all; below 0 means all when replaceAll,
    // else the first.
    // "$1", "${1}", "$&", "$0", "$$" expand. Gives `text` unchanged when no pattern compiled.
    std::string Replace(std::string_view text, std::string_view replacement, int count = -1);
    // Caps the engine's work per match attempt (0: the engine's own limit); LimitHit then tells
    // that the last MatchAll, GroupText or Replace was cut short and saw only the earlier matches.
    void SetMatchLimit(std::uint32_t limit) { m_matchLimit = limit; }
    bool LimitHit() const { return m_limitHit; }
    const std::string& Pattern() const { return m_pattern; }
    // The engine's message for the last pattern that did not compile; empty after success.
    const std::string& Error() const { return m_error; }

private:
    std::unique_ptr<CompiledPattern> m_code;
    std::string m_pattern;
    std::string m_error;
    FullRegexOptions m_options;
    RegexMatchSet m_matches;
    std::uint32_t m_matchLimit = 0;
    bool m_limitHit = false;
};

// File-name wildcard to pattern: "*" becomes ".*", "?" becomes ".?", the rest is literal.
std::string WildcardToPattern(std::string_view wildcard);
// Literal text to pattern, "|" included.
std::string EscapeAll(std::string_view text);
// Literal alternatives joined by "|" to pattern ("|" stays an alternation).
std::string EscapeKeepAlternation(std::string_view text);
// Literal text whose "(", ")" and "|" stay groups and alternatives.
std::string EscapeKeepGroups(std::string_view text);

}  // namespace proseloom
