#include "core/editing/content_editing.h"

#include "core/library/element_index.h"
#include "core/textio/pinyin_table.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

constexpr std::string_view kOpen = "【";
constexpr std::string_view kClose = "】";

// Where the reference text starting at the 【 at `open` ends: just past its 】, or npos when a
// 【, CR, LF or the end of the line comes first. `stop` receives where the scan stopped.
std::size_t ReferenceEnd(std::string_view line, std::size_t open, std::size_t& stop) {
    std::size_t i = open + kOpen.size();
    while (i < line.size()) {
        const char c = line[i];
        if (c == '\r' || c == '\n') break;
        if (line.compare(i, kOpen.size(), kOpen) == 0) break;
        if (line.compare(i, kClose.size(), kClose) == 0) {
            stop = i;
            return i > open + kOpen.size() ? i + kClose.size() : std::string_view::npos;
        }
        ++i;
    }
    stop = i;
    return std::string_view::npos;
}

}  // namespace

std::vector<ReferenceSpan> ReferenceSpans(std::string_view line, const ElementIndex& index) {
    std::vector<ReferenceSpan> spans;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = line.find(kOpen, from);
        if (open == std::string_view::npos) break;
        std::size_t stop = 0;
        const std::size_t end = ReferenceEnd(line, open, stop);
        if (end == std::string_view::npos) {
            from = stop;  // no reference starts between the 【 and where the scan stopped
            continue;
        }
        const std::string_view name =
            line.substr(open + kOpen.size(), end - kClose.size() - open - kOpen.size());
        const auto found = index.FindElement(name);
        if (found && found->elementType >= 0 && found->elementType <= 4)
            spans.push_back({open, end - open, found->elementType + 1});
        from = end;
    }
    return spans;
}

std::string KeySequence(std::string_view text) {
    std::string keys;
    keys.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t c = DecodeChar(text, i);
        const auto initial = c >= 0x80 ? PinyinInitial(c) : std::nullopt;
        if (initial)
            keys += *initial;
        else
            keys.append(text.substr(start, i - start));
    }
    return keys;
}

std::optional<std::string> AutoInputFragment(std::string_view lineUpToCaret) {
    const std::size_t open = lineUpToCaret.rfind(kOpen);
    if (open == std::string_view::npos) return std::nullopt;
    return std::string(lineUpToCaret.substr(open));
}

CandidateIndex BuildCandidateIndex(const ElementIndex& index) {
    CandidateIndex candidates;
    for (const ElementIndexEntry& entry : index.Entries()) {
        if (entry.excluded) continue;
        for (const std::string& name : entry.elementNames) {
            std::string reference = std::string(kOpen) + name + std::string(kClose);
            candidates.keys.push_back(KeySequence(reference));
            candidates.references.push_back(std::move(reference));
        }
    }
    return candidates;
}

std::vector<std::string> FindCandidates(const CandidateIndex& candidates, std::string_view fragment,
                                        std::size_t limit) {
    std::vector<std::string> found;
    const std::string key = KeySequence(fragment);
    for (std::size_t i = 0; i < candidates.references.size() && found.size() < limit; ++i) {
        // A key that begins with the fragment's key is at least as long in characters.
        if (candidates.references[i] == fragment || candidates.keys[i].starts_with(key))
            found.push_back(candidates.references[i]);
    }
    return found;
}

std::string JoinCandidates(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) joined += kCandidateSeparator;
        joined += entries[i];
    }
    return joined;
}

}  // namespace proseloom
