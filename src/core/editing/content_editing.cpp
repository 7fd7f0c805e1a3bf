/*
 * Colours element references and drives automatic input for the content editor. ReferenceSpans
 * finds each bracketed name through ReferenceEnd and styles it by the type ElementIndex reports.
 * KeySequence turns text into pinyin initials so that typed initials can match names.
 * BuildCandidateIndex flattens the names of non-excluded libraries into two parallel vectors, and
 * CandidatePositions counts positions the same way, so RemoveCandidates can drop deleted elements
 * without a rebuild.
 */
#include "core/editing/content_editing.h"

#include <algorithm>
#include <unordered_set>

#include "core/library/element_index.h"
#include "core/textio/pinyin_table.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

constexpr std::string_view kOpen = "【";
constexpr std::string_view kClose = "】";

// Where the reference text starting at the 【 at `open` ends: just past its 】, or npos when a
// 【, CR, LF or the end of the line comes first. `stop` receives where the scan stopped.
std::size_t ReferenceEnd(std::string_view line, std::size_t open, std::size_t& stop) {
    const std::size_t first = open + kOpen.size();
    // 【 and 】 both begin with this byte.
    static constexpr char kStops[] = {'\r', '\n', kOpen[0], '\0'};
    // kStops is a C string, so find_first_of reads the set only up to its '\0'; only line ends and
    // bytes that may start a bracket are visited.
    for (std::size_t i = line.find_first_of(kStops, first); i != std::string_view::npos;
         i = line.find_first_of(kStops, i + 1)) {
        // A second 【 before any 】 ends this attempt; the caller resumes at that 【, so the
        // innermost 【 wins.
        if (line[i] == '\r' || line[i] == '\n' || line.substr(i, kOpen.size()) == kOpen) {
            stop = i;
            return std::string_view::npos;
        }
        if (line.substr(i, kClose.size()) == kClose) {
            stop = i;
            // An empty 【】 is no reference: for "【】" at 0, i equals first (3), so npos comes back.
            return i > first ? i + kClose.size() : std::string_view::npos;
        }
    }
    stop = line.size();
    return std::string_view::npos;
}

}  // namespace

std::vector<ReferenceSpan> ReferenceSpans(std::string_view line, const ElementIndex& index) {
    return ReferenceSpans(line, index, 0, line.size());
}

std::vector<ReferenceSpan> ReferenceSpans(std::string_view line, const ElementIndex& index,
                                          std::size_t from, std::size_t to) {
    std::vector<ReferenceSpan> spans;
    if (from >= line.size() || from >= to) return spans;
    // A reference holds no 【 but its first: each 【 starts a scan of its own, so the scan may
    // begin at the last 【 before the range.
    const std::size_t back = line.rfind(kOpen, from);
    // With no 【 at or before from, the scan starts at from; otherwise it starts at that 【, so a
    // reference straddling from (【甲】 at 0, with from 4) is still found.
    std::size_t next = back == std::string_view::npos ? from : back;
    while (true) {
        const std::size_t open = line.find(kOpen, next);
        if (open == std::string_view::npos || open >= to) break;
        std::size_t stop = 0;
        const std::size_t end = ReferenceEnd(line, open, stop);
        if (end == std::string_view::npos) {
            next = stop;  // no reference starts between the 【 and where the scan stopped
            continue;
        }
        next = end;
        // The reference ends at or before from: it was scanned only to learn where the next one
        // may start.
        if (end <= from) continue;
        const std::string_view name =
            line.substr(open + kOpen.size(), end - kClose.size() - open - kOpen.size());
        const auto found = index.FindElement(name);
        // The style is the type plus one (1 to 5); other types add no span.
        if (found && found->elementType >= 0 && found->elementType <= 4)
            spans.push_back({open, end - open, found->elementType + 1});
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
        // ASCII is kept without a look-up, and a character without a reading keeps its own UTF-8
        // bytes, so keys compare byte for byte.
        const auto initial = c >= 0x80 ? PinyinInitial(c) : std::nullopt;
        if (initial)
            keys += *initial;
        else
            keys.append(text.substr(start, i - start));
    }
    return keys;
}

std::optional<std::string> AutoInputFragment(std::string_view lineUpToCaret) {
    // The fragment keeps its 【, so its key starts the way every candidate reference's key does.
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

std::vector<std::size_t> CandidatePositions(const ElementIndex& index, std::string_view library,
                                            const std::vector<int>& recordNumbers) {
    std::vector<std::size_t> positions;
    std::size_t offset = 0;
    for (const ElementIndexEntry& entry : index.Entries()) {
        // The offset counts the names of every non-excluded entry before the library, matching
        // BuildCandidateIndex's order. With 3 such names, the library's record at place 1 is
        // candidate 4.
        if (entry.libraryName != library) {
            if (!entry.excluded) offset += entry.elementNames.size();
            continue;
        }
        // An excluded library has no candidates, and only the first entry with the library's name
        // is used.
        if (entry.excluded) break;
        const std::unordered_set<int> wanted(recordNumbers.begin(), recordNumbers.end());
        for (std::size_t i = 0; i < entry.recordNumbers.size(); ++i)
            if (wanted.contains(entry.recordNumbers[i])) positions.push_back(offset + i);
        break;
    }
    return positions;
}

void RemoveCandidates(CandidateIndex& candidates, std::vector<std::size_t> positions) {
    // Sorting lets one forward pass meet the positions in order. Duplicates are stepped over, and
    // positions past the end are never reached. Example: 5 candidates with positions {3, 1, 3}
    // keep 0, 2 and 4.
    std::sort(positions.begin(), positions.end());
    std::size_t next = 0;  // the next position to drop
    std::size_t kept = 0;
    for (std::size_t i = 0; i < candidates.references.size(); ++i) {
        if (next < positions.size() && positions[next] == i) {
            while (next < positions.size() && positions[next] == i) ++next;
            continue;
        }
        if (kept != i) {
            candidates.references[kept] = std::move(candidates.references[i]);
            candidates.keys[kept] = std::move(candidates.keys[i]);
        }
        ++kept;
    }
    candidates.references.resize(kept);
    candidates.keys.resize(kept);
}

std::vector<std::string> FindCandidates(const CandidateIndex& candidates, std::string_view fragment,
                                        std::size_t limit) {
    std::vector<std::string> found;
    const std::string key = KeySequence(fragment);
    // An empty fragment has an empty key, so it matches every candidate up to limit; a limit of 0
    // finds none.
    for (std::size_t i = 0; i < candidates.references.size() && found.size() < limit; ++i) {
        // A key that begins with the fragment's key is at least as long in characters.
        if (candidates.references[i] == fragment || candidates.keys[i].starts_with(key))
            found.push_back(candidates.references[i]);
    }
    return found;
}

std::string JoinCandidates(const std::vector<std::string>& entries) {
    return JoinText(entries, std::string_view(&kCandidateSeparator, 1));
}

}  // namespace proseloom
