#pragma once
// The content editor's logic: colouring element references, the pinyin key sequences behind
// automatic input, and the candidate list. Texts are UTF-8; offsets are bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

class ElementIndex;

// One coloured element reference in a line.
struct ReferenceSpan {
    std::size_t offset = 0;  // bytes from the start of the line
    std::size_t length = 0;  // bytes, both brackets included
    int style = 0;           // element type + 1 (1 to 5)

    bool operator==(const ReferenceSpan&) const = default;
};

// Every "【name】" of line (no 【, 】, CR or LF inside) whose name FindElement knows, in order,
// styled by the element's type. References to elements of a type outside 0 to 4 stay uncoloured.
std::vector<ReferenceSpan> ReferenceSpans(std::string_view line, const ElementIndex& index);

// The spans of ReferenceSpans(line, index) that overlap line[from, to), found without scanning
// the whole line (for the shown part of a very long line).
std::vector<ReferenceSpan> ReferenceSpans(std::string_view line, const ElementIndex& index,
                                          std::size_t from, std::size_t to);

// text with each character that has a pinyin reading replaced by the reading's first letter.
std::string KeySequence(std::string_view text);

// The text from the last 【 of the line up to the caret, or none when there is no 【.
std::optional<std::string> AutoInputFragment(std::string_view lineUpToCaret);

// The automatic input candidates of one index state, built once per index change.
struct CandidateIndex {
    std::vector<std::string> references;  // "【name】" of checked libraries, in index order
    std::vector<std::string> keys;        // KeySequence of each reference
};

CandidateIndex BuildCandidateIndex(const ElementIndex& index);

// Where these records of a library stand in BuildCandidateIndex(index): none when the library is
// excluded or unknown. Taken before the records leave the index.
std::vector<std::size_t> CandidatePositions(const ElementIndex& index, std::string_view library,
                                            const std::vector<int>& recordNumbers);
// Drops the candidates at these positions (any order) in one pass, so deleting elements does not
// rebuild the candidates of every other element.
void RemoveCandidates(CandidateIndex& candidates, std::vector<std::size_t> positions);

inline constexpr std::size_t kMaxCandidates = 100;

// The references equal to fragment or whose key sequence begins with fragment's, in order.
std::vector<std::string> FindCandidates(const CandidateIndex& candidates, std::string_view fragment,
                                        std::size_t limit = kMaxCandidates);

// Separates the entries of the candidate list; element names may hold blanks but no control
// characters.
inline constexpr char kCandidateSeparator = '\x1e';

// The entries joined by kCandidateSeparator.
std::string JoinCandidates(const std::vector<std::string>& entries);

}  // namespace proseloom
