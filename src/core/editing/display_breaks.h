#pragma once
// Very long lines shown in pieces: an editor lays out a whole line on every change, so a line of
// megabytes gets lone LF breaks for display. The editor's own line ends are CR LF, so a lone LF
// is always such a break and is taken out again when the text is read back.

#include <cstddef>
#include <string>
#include <string_view>

namespace proseloom {

// Lines longer than this are shown in pieces.
inline constexpr std::size_t kLongestShownLine = 64 * 1024;
// About how long each piece is; a piece ends after a "】" or a blank near its end when there is
// one, so references stay whole, else at a character boundary.
inline constexpr std::size_t kShownPiece = 2048;

// `text` (CR LF line ends) with a lone LF inside every line longer than kLongestShownLine,
// every kShownPiece bytes or so.
std::string WithDisplayBreaks(std::string_view text);

// Whether `text` holds a lone LF.
bool HasDisplayBreaks(std::string_view text);

// `text` without its lone LFs: the text as it was before WithDisplayBreaks.
std::string WithoutDisplayBreaks(std::string_view text);

}  // namespace proseloom
