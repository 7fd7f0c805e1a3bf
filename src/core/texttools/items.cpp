/*
 * Splits texts into item views and joins them back, sending every line-break separator through
 * ForEachLine so that CR LF, LF and CR all cut. WordLines filters blank lines out of those views,
 * and AppendLines builds a sink that collects output into a caller's string.
 */
#include "core/texttools/items.h"

#include <cstring>

namespace proseloom {

namespace {

// Cuts at any line break; a final break adds no item.
std::vector<std::string_view> SplitAtLineBreaks(std::string_view text) {
    std::vector<std::string_view> items;
    // Reserved generously: pages never touched cost nothing, while each regrowth copies.
    items.reserve(text.size() / 8 + 1);
    ForEachLine(text, [&](std::string_view line) {
        items.push_back(line);
        return true;
    });
    return items;
}

// An empty line counts as blank. Each step peels one space, tab or kIdeographicSpace sequence off
// the front, and any other byte makes the line non-blank.
bool IsBlankLine(std::string_view line) {
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    while (!line.empty()) {
        if (line.front() == ' ' || line.front() == '\t') {
            line.remove_prefix(1);
        } else if (line.starts_with(kIdeographicSpace)) {
            line.remove_prefix(kIdeographicSpace.size());
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsLineBreakSeparator(std::string_view separator) {
    return separator.empty() || separator == "\r\n" || separator == "\n" || separator == "\r";
}

std::vector<std::string_view> SplitItems(std::string_view text, std::string_view separator) {
    // An empty separator also takes this path, so the find loop below never searches for an empty
    // string, which would match at start forever.
    if (IsLineBreakSeparator(separator)) return SplitAtLineBreaks(text);
    std::vector<std::string_view> items;
    std::size_t start = 0;
    // The loop ends once start reaches the end, so a closing separator adds no empty item, but two
    // separators in a row do: "a,,b," cut at "," gives "a", "", "b".
    while (start < text.size()) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return items;
}

std::string JoinItems(const std::vector<std::string_view>& items, std::string_view separator) {
    const std::string_view glue = IsLineBreakSeparator(separator) ? kCrLf : separator;
    std::size_t size = 0;
    for (std::string_view item : items) size += item.size() + glue.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += glue;
        out += items[i];
    }
    return out;
}

std::vector<std::string_view> WordLines(std::string_view text) {
    std::vector<std::string_view> lines = SplitAtLineBreaks(text);
    std::erase_if(lines, IsBlankLine);
    return lines;
}

ItemSink AppendLines(std::string& out, std::string_view lineEnd) {
    // The sink keeps a reference to out and the view lineEnd, so both must outlive it.
    return [&out, lineEnd](std::string_view item) {
        out += item;
        out += lineEnd;
        return true;
    };
}

}  // namespace proseloom
