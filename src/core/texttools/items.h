#pragma once
// Lists of items as the text tools see them: a text cut at a separator, where a line-break
// separator takes CR LF, a lone LF and a lone CR alike. Every tool hands its output lines to a
// sink, so the window collects them and the command line streams them.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

// Receives one output item; false asks the producer to stop (a stop press, a failed write).
using ItemSink = std::function<bool(std::string_view item)>;

// Line end of the texts the tools build for the windows.
inline constexpr std::string_view kCrLf = "\r\n";

// Outputs larger than this are refused before they start (sequences, random lists, times).
inline constexpr std::int64_t kMaxToolItems = 10'000'000;

// Whether the separator means "a line break": empty, CR LF, LF or CR.
bool IsLineBreakSeparator(std::string_view separator);

// `text` cut at `separator` (a line-break separator cuts at any line break). A final empty item
// after a closing separator does not count; an empty text gives no items. The views point into
// `text`.
std::vector<std::string_view> SplitItems(std::string_view text, std::string_view separator);

// Calls visit(line) for every line of bytes; a CR LF, a lone LF or a lone CR ends a line.
// True when every line was visited.
template <typename Visit>
bool ForEachLine(std::string_view bytes, Visit&& visit) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
        // A lone CR inside the stretch also ends a line.
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lineEnd - p));
        if (cr) {
            const char* at = static_cast<const char*>(cr);
            if (!visit(std::string_view(p, static_cast<std::size_t>(at - p)))) return false;
            p = (at + 1 < end && at[1] == '\n') ? at + 2 : at + 1;
            continue;
        }
        if (!visit(std::string_view(p, static_cast<std::size_t>(lineEnd - p)))) return false;
        p = lineEnd + 1;
    }
    return true;
}

// Items joined with `separator`, none after the last; a line-break separator joins with CR LF.
std::string JoinItems(const std::vector<std::string_view>& items, std::string_view separator);

// The lines of a word box with every blank line (only spaces, U+3000 and tabs) dropped,
// wherever it stands, the last line included.
std::vector<std::string_view> WordLines(std::string_view text);

// A sink that appends each item and `lineEnd` to `out`.
ItemSink AppendLines(std::string& out, std::string_view lineEnd = kCrLf);

}  // namespace proseloom
