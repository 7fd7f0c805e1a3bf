// Feeds arbitrary patterns, subjects and replacements to both regex wrappers.
// Input: pattern NUL subject NUL replacement; the first byte also picks the options.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/textio/regex.h"

// No result is checked against anything, so only a crash inside either wrapper ends a run as a
// finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut1 = rest.find('\0');
    const std::string_view pattern = rest.substr(0, cut1);
    // With no NUL the whole rest is the pattern, leaving an empty subject and the replacement $1.
    rest = cut1 == std::string_view::npos ? std::string_view() : rest.substr(cut1 + 1);
    const std::size_t cut2 = rest.find('\0');
    const std::string_view subject = rest.substr(0, cut2);
    const std::string_view replacement =
        cut2 == std::string_view::npos ? std::string_view("$1") : rest.substr(cut2 + 1);

    proseloom::ScriptRegex script;
    // Bits 0 to 2 of the first byte go to ScriptRegex's three switches; the bits from 2 upward
    // become the full regex options.
    if (script.Create(pattern, flags & 1, flags & 2, flags & 4)) {
        const int n = script.Execute(subject);
        // Indexes run two past the returned count, so out-of-range submatches are asked for as
        // well.
        for (int i = 0; i <= n + 1; ++i) script.SubMatchAt(i, 1);
        script.Replace(subject, replacement);
    }
    proseloom::FullRegex full;
    if (full.Create(pattern, proseloom::FullRegexOptionsFromFlags(flags >> 2))) {
        const int n = full.MatchAll(subject);
        for (int i = 0; i <= n + 1; ++i) full.SubMatch(i, 1);
        full.GroupText(subject, 1, flags & 7);
        // (flags & 3) - 1 gives counts from -1 to 2.
        full.Replace(subject, replacement, (flags & 3) - 1);
    }
    return 0;
}
