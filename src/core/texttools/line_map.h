#pragma once
// Converting a text line by line while keeping its line breaks (as CR LF).

#include <string>
#include <string_view>

#include "core/texttools/items.h"

namespace proseloom {

// `text` with each line replaced by what convert(line, out) appends to out; the lines are
// joined with CR LF, and a final line break stays.
template <typename Convert>
std::string MapLines(std::string_view text, Convert&& convert) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    bool first = true;
    ForEachLine(text, [&](std::string_view line) {
        if (!first) out += kCrLf;
        first = false;
        convert(line, out);
        return true;
    });
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) out += kCrLf;
    return out;
}

}  // namespace proseloom
