#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/records/element_lookup.h"
#include "core/textio/status.h"

namespace proseloom {

// How one element was used over the articles of a run (or several).
struct ElementUsage {
    std::string name;
    std::int64_t draws = 0;
    std::int64_t generated = 0;   // values generated rather than drawn from blocks
    std::int64_t emptyDraws = 0;  // draws that found no block left (a sleeping element)
    std::int64_t ranOut = 0;      // times its blocks were used up
    std::vector<int> usedBlocks;  // distinct block numbers drawn, ascending
    // Blocks the element has now; nothing for an element with generated values or one that is
    // no longer there.
    std::optional<int> blocks;
    bool missing = false;  // the element is not in the libraries any more
    // Blocks never drawn, ascending (only when blocks is known).
    std::vector<int> UnusedBlocks() const;
};

// Collects draws element by element, in the order the elements first appear.
class UsageTally {
public:
    // One draw: a block number from 1 (0 when none was left), or a generated value.
    void AddDraw(const std::string& element, int block, bool generatedValue, bool ranOut);
    // The usage of every element, with the block counts read through lookup. Fails when an
    // element cannot be read.
    Result<std::vector<ElementUsage>> Finish(const ElementLookup& lookup) const;

private:
    struct Entry {
        ElementUsage usage;
        std::unordered_set<int> blocks;
    };
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

// "3-5、9": ascending numbers with runs joined.
std::string NumberRanges(const std::vector<int>& numbers);

// One line per element for both programs.
std::vector<std::string> UsageLines(const std::vector<ElementUsage>& usage);

}  // namespace proseloom
