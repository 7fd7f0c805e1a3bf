/*
 * Wraps PCRE2 in two classes that share one compile step and one match loop. Compile rewrites \v,
 * sets CR/LF line ends, compiles in UTF mode and records the group count. FindMatches repeats
 * searches and stores spans carrying both byte offsets and code-point indexes. ScriptRegex and
 * FullRegex differ in compile options and in how they expose the kept matches. Both replace
 * through ReplaceMatches and AppendExpansion, which expand $ references from spans whose byte
 * offsets point into the searched text. The escaping helpers at the end put a backslash before a
 * fixed set of characters.
 */
#include "core/textio/regex.h"

// PCRE2 requires this definition before its header to select the 8-bit functions, which the
// byte-oriented Subject cast relies on.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// PCRE2 objects freed by their own functions when they go out of scope.
template <typename T, void (*Free)(T*)>
struct Freer {
    // A stateless deleter, so each smart pointer stays the size of a raw pointer and calls the
    // matching PCRE2 free function.
    void operator()(T* object) const { Free(object); }
};
using CodePtr = std::unique_ptr<pcre2_code, Freer<pcre2_code, pcre2_code_free>>;
using MatchDataPtr =
    std::unique_ptr<pcre2_match_data, Freer<pcre2_match_data, pcre2_match_data_free>>;
using CompileContextPtr = std::unique_ptr<pcre2_compile_context,
                                          Freer<pcre2_compile_context, pcre2_compile_context_free>>;
using MatchContextPtr =
    std::unique_ptr<pcre2_match_context, Freer<pcre2_match_context, pcre2_match_context_free>>;

}  // namespace

// groups is the pattern's capture count; every match vector gets groups + 1 spans, slot 0 being
// the whole match.
struct CompiledPattern {
    CodePtr code;
    int groups = 0;
};

namespace {

constexpr std::string_view kOutOfRange = "匹配索引超出范围。匹配总数：";
constexpr std::string_view kCurrentIndex = "，当前匹配索引：";

// With 8-bit code units a PCRE2 subject is just the UTF-8 bytes, so only the pointer type changes.
PCRE2_SPTR Subject(std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

// PCRE2 reads \v as any vertical space, CR and LF included; the engines both wrappers stand in
// for read it as the vertical tab alone. \Q...\E stays literal.
std::string VerticalTabAlone(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 8);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A lone backslash at the very end is copied as it is and left for the compiler to report.
        if (pattern[i] != '\\' || i + 1 >= pattern.size()) {
            out.push_back(pattern[i]);
            continue;
        }
        const char next = pattern[i + 1];
        // Everything from \Q up to and including \E is copied unchanged; without a \E the rest of
        // the pattern is copied. Either way i lands on the last copied byte before the loop's ++i.
        if (next == 'Q') {
            const std::size_t end = pattern.find("\\E", i + 2);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end + 2;
            out.append(pattern.substr(i, stop - i));
            i = stop - 1;
            continue;
        }
        // Any other escape is copied as a pair, so in a doubled backslash followed by v the second
        // backslash is consumed with the first and the v stays literal; only a real \v becomes
        // \x0B.
        out.append(next == 'v' ? std::string_view("\\x0B") : pattern.substr(i, 2));
        ++i;
    }
    return out;
}

std::unique_ptr<CompiledPattern> Compile(std::string_view written, uint32_t options,
                                         std::string& error) {
    const std::string pattern = VerticalTabAlone(written);
    const CompileContextPtr context(pcre2_compile_context_create(nullptr));
    // Both roles treat CR LF, CR and LF as line ends for ^, $ and ".".
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    int code = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_MATCH_INVALID_UTF lets subjects holding invalid UTF-8 be searched instead of rejected.
    CodePtr compiled(pcre2_compile(Subject(pattern), pattern.size(),
                                   options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset,
                                   context.get()));
    if (!compiled) {
        std::array<PCRE2_UCHAR, 256> message{};
        pcre2_get_error_message(code, message.data(), message.size());
        // The offset refers to the rewritten pattern, where each \v has grown by two bytes.
        error = std::string(reinterpret_cast<const char*>(message.data())) + " at offset " +
                std::to_string(offset);
        return nullptr;
    }
    error.clear();
    // The result is ignored: when JIT compiling fails, pcre2_match uses the interpreter.
    pcre2_jit_compile(compiled.get(), PCRE2_JIT_COMPLETE);  // optional speed-up; falls back quietly
    uint32_t groups = 0;
    pcre2_pattern_info(compiled.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    auto result = std::make_unique<CompiledPattern>();
    result->code = std::move(compiled);
    result->groups = static_cast<int>(groups);
    return result;
}

// Turns byte offsets into code-point indexes, walking forward from the last answer.
class CodePointCounter {
public:
    explicit CodePointCounter(std::string_view text) : m_text(text) {}
    // Counts the bytes that do not have the form 10xxxxxx, one per code point, up to the given
    // byte. For "aé" (61 C3 A9), IndexOf(3) gives 2. Increasing queries continue from the cached
    // position; a smaller byte restarts from 0.
    int IndexOf(std::size_t byte) {
        if (byte < m_byte) m_byte = 0, m_index = 0;
        for (; m_byte < byte && m_byte < m_text.size(); ++m_byte) {
            if ((static_cast<unsigned char>(m_text[m_byte]) & 0xC0) != 0x80) ++m_index;
        }
        return m_index;
    }
    std::size_t ByteOf(int index) const {
        std::size_t byte = 0;
        // NextCharEnd steps a whole character at a time. An index past the last character gives
        // the text's length.
        for (int seen = 0; byte < m_text.size(); byte = NextCharEnd(m_text, byte), ++seen) {
            if (seen == index) return byte;
        }
        return m_text.size();
    }

private:
    std::string_view m_text;
    std::size_t m_byte = 0;
    int m_index = 0;
};

std::vector<RegexSpan> SpansOf(std::string_view text, const PCRE2_SIZE* ovector, int groups,
                               CodePointCounter& counter) {
    std::vector<RegexSpan> spans(static_cast<std::size_t>(groups) + 1);
    for (int g = 0; g <= groups; ++g) {
        const PCRE2_SIZE begin = ovector[2 * g];
        const PCRE2_SIZE end = ovector[2 * g + 1];
        // An unset group keeps the default span (found false, start -1). end < begin can arise
        // with \K inside a lookahead.
        if (begin == PCRE2_UNSET || end < begin) continue;
        RegexSpan& span = spans[static_cast<std::size_t>(g)];
        span.value = std::string(text.substr(begin, end - begin));
        span.byteStart = begin;
        span.byteEnd = end;
        // The whole match is counted first, then each group; a group starting before the previous
        // end makes the counter restart from 0.
        span.start = counter.IndexOf(begin);
        span.end = counter.IndexOf(end);
        span.found = true;
    }
    return spans;
}

bool IsLimitError(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

// Matches from byte `start`, at most `limit` times (all when limit < 0); matchLimit caps the
// engine's work per attempt (0: its default).
RegexMatchSet FindMatches(const CompiledPattern* pattern, std::string_view text, std::size_t start,
                          int limit, std::uint32_t matchLimit = 0) {
    RegexMatchSet set;
    if (pattern == nullptr || start > text.size()) return set;
    // A default string_view has a null data pointer, and the engine wants a real one even for an
    // empty subject.
    if (text.data() == nullptr) text = std::string_view("", 0);  // the engine wants a real pointer
    const MatchDataPtr matchData(
        pcre2_match_data_create_from_pattern(pattern->code.get(), nullptr));
    pcre2_match_data* data = matchData.get();
    MatchContextPtr context;
    // Without a limit the context stays null and pcre2_match uses its default limits.
    if (matchLimit > 0) {
        context.reset(pcre2_match_context_create(nullptr));
        pcre2_set_match_limit(context.get(), matchLimit);
    }
    CodePointCounter counter(text);
    std::size_t offset = start;
    uint32_t options = 0;
    // Stops at the limit, on no match, at an engine error, or at a \K end before its start.
    while (limit < 0 || static_cast<int>(set.matches.size()) < limit) {
        // After an empty match: a non-empty one at the same place, else any match further on.
        // Not anchored, so the compiled fast path serves it (an anchored retry at every empty
        // match went through the interpreter, which looks at the rest of the subject each time).
        int rc = pcre2_match(pattern->code.get(), Subject(text), text.size(), offset, options, data,
                             context.get());
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        // Checked only right after an empty match: when the next match starts one byte later and
        // offset is at CR LF, that start falls between CR and LF, so the search restarts at offset
        // + 2 without options.
        if (rc >= 0 && options != 0 && ovector[0] == offset + 1 &&
            text.substr(offset, 2) == "\r\n") {
            // CR LF is one line end: nothing matches between its two characters.
            rc = pcre2_match(pattern->code.get(), Subject(text), text.size(), offset + 2, 0, data,
                             context.get());
            ovector = pcre2_get_ovector_pointer(data);
        }
        // Set on every pass, so it reflects only the attempt that ended the loop; a loop ended by
        // reaching the limit leaves it false.
        set.limitHit = IsLimitError(rc);
        if (rc < 0) break;  // no match, or the engine gave up (match limit): keep what was found
        set.matches.push_back(SpansOf(text, ovector, pattern->groups, counter));
        if (ovector[1] < ovector[0] || ovector[1] < offset) break;  // \K oddities: stop safely
        // An empty match at 4 makes the next search start at 4 and forbid another empty match
        // there; a non-empty match 4 to 7 lets the next search start at 7 without restriction.
        options = ovector[0] == ovector[1] ? PCRE2_NOTEMPTY_ATSTART : 0;
        offset = ovector[1];
    }
    return set;
}

int GroupNumber(const CompiledPattern& pattern, std::string_view name) {
    const std::string key(name);
    // Unknown names give a negative PCRE2 error, mapped to -1, which ReadReference treats as no
    // reference.
    const int n = pcre2_substring_number_from_name(pattern.code.get(), Subject(key));
    return n < 0 ? -1 : n;
}

// Reads a "$" reference at `i` (just after the "$"); gives the group (-2 for "$`", -3 for
// "$'", -4 for "$$") and moves `i` past it, or -1 when it is no reference.
int ReadReference(std::string_view r, std::size_t& i, const CompiledPattern& pattern) {
    if (i >= r.size()) return -1;
    const char c = r[i];
    if (c == '$') return ++i, -4;
    if (c == '&') return ++i, 0;
    if (c == '`') return ++i, -2;
    if (c == '\'') return ++i, -3;
    if (c == '{') {
        const std::size_t close = r.find('}', i);
        if (close == std::string_view::npos) return -1;
        const std::string_view inside = r.substr(i + 1, close - i - 1);
        int n = -1;
        // ${…} takes a number of at most three digits or a group name; the group must exist, else
        // the whole reference reads as text.
        if (!inside.empty() && std::all_of(inside.begin(), inside.end(),
                                           [](char d) { return d >= '0' && d <= '9'; })) {
            n = inside.size() > 3 ? -1 : std::stoi(std::string(inside));
        } else if (!inside.empty()) {
            n = GroupNumber(pattern, inside);
        }
        if (n < 0 || n > pattern.groups) return -1;
        i = close + 1;
        return n;
    }
    if (c < '0' || c > '9') return -1;
    int n = c - '0';
    // Two digits are taken only when that group exists: with 5 groups, "$12" is group 1 followed
    // by a literal "2"; with 12 groups it is group 12.
    if (i + 1 < r.size() && r[i + 1] >= '0' && r[i + 1] <= '9') {
        const int two = n * 10 + (r[i + 1] - '0');
        if (two <= pattern.groups) return i += 2, two;
    }
    if (n > pattern.groups) return -1;
    return ++i, n;
}

void AppendExpansion(std::string& out, std::string_view replacement, std::string_view text,
                     const std::vector<RegexSpan>& match, const CompiledPattern& pattern) {
    for (std::size_t i = 0; i < replacement.size();) {
        const std::size_t dollar = replacement.find('$', i);
        // When no "$" is left, dollar is npos and substr copies the rest of the replacement.
        out.append(replacement.substr(i, dollar - i));
        if (dollar == std::string_view::npos) return;
        i = dollar + 1;
        const int ref = ReadReference(replacement, i, pattern);
        // Only the "$" is written, and scanning resumes right after it, so "$x" comes out as "$x".
        if (ref == -1) out.push_back('$');
        if (ref == -4) out.push_back('$');
        if (ref == -2) out.append(text.substr(0, match[0].byteStart));
        if (ref == -3) out.append(text.substr(match[0].byteEnd));
        // A group that did not take part has an empty value and adds nothing.
        if (ref >= 0) out.append(match[static_cast<std::size_t>(ref)].value);
    }
}

std::string ReplaceMatches(std::string_view text, std::string_view replacement,
                           const std::vector<std::vector<RegexSpan>>& matches,
                           const CompiledPattern& pattern) {
    std::string out;
    std::size_t done = 0;
    for (const std::vector<RegexSpan>& match : matches) {
        // Relies on the matches coming in ascending, non-overlapping byte order, as FindMatches
        // gives them; the text between matches is copied unchanged.
        out.append(text.substr(done, match[0].byteStart - done));
        AppendExpansion(out, replacement, text, match, pattern);
        done = match[0].byteEnd;
    }
    out.append(text.substr(done));
    return out;
}

// i counts matches from 1 and j counts groups from 0; either one out of range gives null.
const RegexSpan* SpanAt(const RegexMatchSet& set, int i, int j) {
    if (i < 1 || i > static_cast<int>(set.matches.size())) return nullptr;
    const std::vector<RegexSpan>& match = set.matches[static_cast<std::size_t>(i - 1)];
    if (j < 0 || j >= static_cast<int>(match.size())) return nullptr;
    return &match[static_cast<std::size_t>(j)];
}

RegexSpan OutOfRange(const RegexMatchSet& set, int i) {
    RegexSpan span;
    span.value = std::string(kOutOfRange) + std::to_string(set.matches.size()) +
                 std::string(kCurrentIndex) + std::to_string(i);
    return span;
}

}  // namespace

// ---- ScriptRegex ----

ScriptRegex::ScriptRegex() = default;
// Defined here, where CompiledPattern is complete, because unique_ptr needs the full type to
// destroy it.
ScriptRegex::~ScriptRegex() = default;
ScriptRegex::ScriptRegex(ScriptRegex&&) noexcept = default;
ScriptRegex& ScriptRegex::operator=(ScriptRegex&&) noexcept = default;

bool ScriptRegex::Create(std::string_view pattern, bool ignoreCase, bool multiline, bool global) {
    m_pattern = std::string(pattern);
    m_global = global;
    // Without UCP, \w and \d stay ASCII as in script engines; ALT_BSUX reads \uXXXX. A script
    // engine's $ without multi-line is the very end, never before a last line break.
    uint32_t options = PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY;
    if (ignoreCase) options |= PCRE2_CASELESS;
    if (multiline) options |= PCRE2_MULTILINE;
    // On failure m_code is null and FindMatches returns an empty set; the matches of the previous
    // search remain kept.
    m_code = Compile(pattern, options, m_error);
    return m_code != nullptr;
}

int ScriptRegex::Execute(std::string_view text) {
    // Non-global mode asks for one match; the result replaces the kept matches.
    m_matches = FindMatches(m_code.get(), text, 0, m_global ? -1 : 1, m_matchLimit);
    return static_cast<int>(m_matches.matches.size());
}

std::string ScriptRegex::MatchValue(int i) const { return MatchValueAt(i).value; }

RegexSpan ScriptRegex::MatchValueAt(int i) const {
    const RegexSpan* span = SpanAt(m_matches, i, 0);
    return span == nullptr ? RegexSpan{} : *span;
}

std::string ScriptRegex::SubMatch(int i, int j) const {
    // Group 0 is not reachable here; MatchValue gives the whole match.
    if (j < 1) return {};
    const RegexSpan* span = SpanAt(m_matches, i, j);
    return span == nullptr ? std::string() : span->value;
}

RegexSpan ScriptRegex::SubMatchAt(int i, int j) const {
    // start and end describe match i as a whole, not group j; only value is taken from the group.
    RegexSpan whole = MatchValueAt(i);
    whole.value = SubMatch(i, j);
    return whole;
}

int ScriptRegex::SubMatchCount() const {
    if (m_matches.matches.empty()) return 0;
    // Every kept match has groups + 1 spans, so the first one gives the pattern's group count.
    return static_cast<int>(m_matches.matches.front().size()) - 1;
}

std::string ScriptRegex::Replace(std::string_view text, std::string_view replacement) {
    if (!m_code) return std::string(text);
    // Searches anew with the engine's default work limit and leaves the kept matches and LimitHit
    // as they were.
    const RegexMatchSet set = FindMatches(m_code.get(), text, 0, m_global ? -1 : 1);
    return ReplaceMatches(text, replacement, set.matches, *m_code);
}

int ScriptRegex::ExecuteFrom(std::string_view text, std::size_t start, int limit) {
    m_matches = FindMatches(m_code.get(), text, start, limit, m_matchLimit);
    return static_cast<int>(m_matches.matches.size());
}

std::string ScriptRegex::Expansion(std::string_view text, int i,
                                   std::string_view replacement) const {
    std::string out;
    // Empty when nothing compiled or i is out of range. text must be the subject of the last
    // search, because spans hold byte offsets into it.
    if (!m_code || i < 1 || i > static_cast<int>(m_matches.matches.size())) return out;
    AppendExpansion(out, replacement, text, m_matches.matches[static_cast<std::size_t>(i - 1)],
                    *m_code);
    return out;
}

std::string ScriptRegex::ReplaceKept(std::string_view text, std::string_view replacement) const {
    if (!m_code) return std::string(text);
    return ReplaceMatches(text, replacement, m_matches.matches, *m_code);
}

// ---- FullRegex ----

FullRegexOptions FullRegexOptionsFromFlags(int flags) {
    FullRegexOptions options;
    // Every option comes from its bit, so ignoreCase and multiline are false unless their bits are
    // set: 10 (8 + 2) gives ignore case and multi-line only.
    options.singleLine = (flags & 1) != 0;
    options.multiline = (flags & 2) != 0;
    options.global = (flags & 4) != 0;
    options.ignoreCase = (flags & 8) != 0;
    options.rightToLeft = (flags & 16) != 0;
    options.extended = (flags & 32) != 0;
    return options;
}

FullRegex::FullRegex() = default;
FullRegex::~FullRegex() = default;
FullRegex::FullRegex(FullRegex&&) noexcept = default;
FullRegex& FullRegex::operator=(FullRegex&&) noexcept = default;

bool FullRegex::Create(std::string_view pattern, const FullRegexOptions& options) {
    m_pattern = std::string(pattern);
    m_options = options;
    // PCRE2_UCP makes \w, \d and case-insensitive matching follow Unicode properties.
    uint32_t flags = PCRE2_UCP;
    if (options.ignoreCase) flags |= PCRE2_CASELESS;
    if (options.multiline) flags |= PCRE2_MULTILINE;
    if (options.singleLine) flags |= PCRE2_DOTALL;
    if (options.extended) flags |= PCRE2_EXTENDED;
    m_code = Compile(pattern, flags, m_error);
    return m_code != nullptr;
}

int FullRegex::MatchAll(std::string_view text) {
    m_matches = FindMatches(m_code.get(), text, 0, -1, m_matchLimit);
    m_limitHit = m_matches.limitHit;
    // Matches are always found left to right; right-to-left only reverses the kept list, so
    // Match(1) is then the last match in the text.
    if (m_options.rightToLeft) std::reverse(m_matches.matches.begin(), m_matches.matches.end());
    return static_cast<int>(m_matches.matches.size());
}

RegexSpan FullRegex::Match(int i) const { return SubMatch(i, 0); }

RegexSpan FullRegex::SubMatch(int i, int j) const {
    // An out-of-range i gets the message span. An out-of-range j for a valid i gets a plain empty
    // span.
    if (i < 1 || i > static_cast<int>(m_matches.matches.size())) return OutOfRange(m_matches, i);
    const RegexSpan* span = SpanAt(m_matches, i, j);
    return span == nullptr ? RegexSpan{} : *span;
}

std::string FullRegex::GroupText(std::string_view text, int group, int start) {
    // start counts code points; negative values count from 0, and one past the end searches from
    // the end of the text. The kept matches are left untouched.
    const std::size_t from = CodePointCounter(text).ByteOf(std::max(start, 0));
    const RegexMatchSet once = FindMatches(m_code.get(), text, from, 1, m_matchLimit);
    m_limitHit = once.limitHit;
    const RegexSpan* span = SpanAt(once, 1, std::max(group, 0));
    return span == nullptr ? std::string() : span->value;
}

int FullRegex::GroupCount() const {
    if (m_matches.matches.empty()) return 0;
    return static_cast<int>(m_matches.matches.front().size()) - 1;
}

std::string FullRegex::Replace(std::string_view text, std::string_view replacement, int count) {
    // Cleared first so that an uncompiled pattern reports no limit hit.
    m_limitHit = false;
    if (!m_code) return std::string(text);
    // count 3 gives 3; count 0 gives -1, meaning all; a negative count gives all, or 1 when
    // replaceAll is false.
    int wanted = count > 0 ? count : -1;
    if (count < 0 && !m_options.replaceAll) wanted = 1;
    // Left to right, the search stops at the matches it needs.
    RegexMatchSet set =
        FindMatches(m_code.get(), text, 0, m_options.rightToLeft ? -1 : wanted, m_matchLimit);
    m_limitHit = set.limitHit;
    std::vector<std::vector<RegexSpan>>& all = set.matches;
    std::size_t keep = all.size();
    if (wanted > 0) keep = static_cast<std::size_t>(wanted);
    if (keep < all.size()) {
        // Right-to-left replaces the last matches first.
        if (m_options.rightToLeft) {
            // With 5 matches and wanted 2, the first 3 are dropped and matches 4 and 5 are
            // replaced; the order stays ascending, as ReplaceMatches needs.
            all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(keep));
        } else {
            all.resize(keep);
        }
    }
    return ReplaceMatches(text, replacement, all, *m_code);
}

// ---- escaping ----

namespace {

// Works byte by byte; UTF-8 lead and continuation bytes are all 0x80 or above, never in the
// special list, so multibyte characters pass unchanged.
std::string EscapeChars(std::string_view text, std::string_view special) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string WildcardToPattern(std::string_view wildcard) {
    std::string out;
    // "*" and "?" are missing from this list, so they reach the loop unescaped and are rewritten:
    // "a*.txt" becomes "a.*\.txt". "|" is also not escaped and still acts as alternation.
    for (char c : EscapeChars(wildcard, "\\^$+.{}[]=()-\"")) {
        if (c == '*') {
            out += ".*";
        } else if (c == '?') {
            out += ".?";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The full list, "|" included, so the whole text matches literally.
std::string EscapeAll(std::string_view text) { return EscapeChars(text, "\\^$+.{}[]=()?*|\""); }

std::string EscapeKeepAlternation(std::string_view text) {
    // The EscapeAll list without "|".
    return EscapeChars(text, "\\^$+.{}[]=()?*\"");
}

// The EscapeAll list without "(", ")" and "|".
std::string EscapeKeepGroups(std::string_view text) { return EscapeChars(text, "\\^$+.{}[]=?*\""); }

}  // namespace proseloom
