/*
 * Inserts and removes the lone LF breaks that split very long lines for display. WithDisplayBreaks
 * splits the text at CR LF and hands each line to AppendLine. AppendLine cuts lines over
 * kLongestShownLine at the places PieceEnd picks. WithoutDisplayBreaks drops every LF that no CR
 * precedes, and HasDisplayBreaks reports whether any exists.
 */
#include "core/editing/display_breaks.h"

#include "core/textio/utf8.h"

namespace proseloom {
namespace {

constexpr std::string_view kClose = "】";
// How far back from a piece's end a good place to break is looked for.
constexpr std::size_t kLookBack = 256;

bool IsLoneLf(std::string_view text, std::size_t i) {
    return text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
}

// Where the piece of `line` that starts at `from` ends.
std::size_t PieceEnd(std::string_view line, std::size_t from) {
    // The break is sought only in the last kLookBack bytes before from + kShownPiece. For from 0
    // that is bytes 1792 to 2047: the break goes after the last 】 there, else after the last
    // blank, else at the start of the character holding byte 2048.
    std::size_t end = from + kShownPiece;
    const std::size_t lowest = end - kLookBack;
    const std::string_view window = line.substr(lowest, end - lowest);
    const std::size_t close = window.rfind(kClose);
    if (close != std::string_view::npos) return lowest + close + kClose.size();
    const std::size_t blank = window.rfind(' ');
    if (blank != std::string_view::npos) return lowest + blank + 1;
    while (end > from && utf8_detail::IsTrail(static_cast<unsigned char>(line[end]))) --end;
    return end;
}

void AppendLine(std::string& out, std::string_view line) {
    if (line.size() <= kLongestShownLine) {
        out.append(line);
        return;
    }
    std::size_t from = 0;
    // Only a remainder longer than kShownPiece + kLookBack (2304 bytes) is cut. So line[end] in
    // PieceEnd is always inside the line, and the last piece keeps at most 2304 bytes.
    while (line.size() - from > kShownPiece + kLookBack) {
        const std::size_t end = PieceEnd(line, from);
        out.append(line.substr(from, end - from));
        out.push_back('\n');
        from = end;
    }
    out.append(line.substr(from));
}

}  // namespace

std::string WithDisplayBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / kShownPiece + 16);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        AppendLine(out, text.substr(start, end - start));
        if (end == text.size()) break;
        out.append("\r\n");
        start = end + 2;
    }
    return out;
}

bool HasDisplayBreaks(std::string_view text) {
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
        if (IsLoneLf(text, i)) return true;
    return false;
}

std::string WithoutDisplayBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
        if (!IsLoneLf(text, i)) continue;
        out.append(text.substr(done, i - done));
        done = i + 1;
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace proseloom
