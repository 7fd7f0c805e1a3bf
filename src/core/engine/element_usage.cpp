/*
 * Tallies how each element was drawn over one or more runs and turns the tallies into report
 * lines. AddDraw keeps one Entry per element, in the order each name first appears, with its
 * counters and the set of distinct block numbers drawn. Finish copies each Entry into an
 * ElementUsage with sorted blocks, and loads the element through a private CompositionRun to learn
 * how many blocks it has now. UsageLines then formats each usage, using UnusedBlocks and
 * NumberRanges for the unused part.
 */
#include "core/engine/element_usage.h"

#include <algorithm>

#include "core/engine/composition.h"

namespace proseloom {

// Walks 1..blocks and usedBlocks together, so usedBlocks must be ascending. Example: blocks 5 and
// usedBlocks {2,4} give {1,3,5}.
std::vector<int> ElementUsage::UnusedBlocks() const {
    std::vector<int> unused;
    if (!blocks) return unused;
    std::size_t next = 0;
    for (int b = 1; b <= *blocks; ++b) {
        while (next < usedBlocks.size() && usedBlocks[next] < b) ++next;
        if (next >= usedBlocks.size() || usedBlocks[next] != b) unused.push_back(b);
    }
    return unused;
}

// Any block number of 0 or below counts as an empty draw; a generated value never adds a block
// number, whatever block says.
void UsageTally::AddDraw(const std::string& element, int block, bool generatedValue, bool ranOut) {
    // The mapped value is the index the new Entry is about to take, so the emplace_back below must
    // happen only when the key was added.
    auto [it, added] = m_index.try_emplace(element, m_entries.size());
    if (added) m_entries.emplace_back().usage.name = element;
    Entry& entry = m_entries[it->second];
    ++entry.usage.draws;
    if (generatedValue)
        ++entry.usage.generated;
    else if (block <= 0)
        ++entry.usage.emptyDraws;
    else
        entry.blocks.insert(block);
    if (ranOut) ++entry.usage.ranOut;
}

// Every element is loaded into the same run, so a read error on one element fails the whole
// result.
Result<std::vector<ElementUsage>> UsageTally::Finish(const ElementLookup& lookup) const {
    std::vector<ElementUsage> out;
    CompositionRun run;
    run.lookup = lookup;
    // A fixed seed keeps the block counts the same from one call to the next.
    RandomGenerator random(1);  // blocks cut by length need a draw; the count hardly varies
    run.hooks.random = &random;
    for (const Entry& entry : m_entries) {
        ElementUsage usage = entry.usage;
        usage.usedBlocks.assign(entry.blocks.begin(), entry.blocks.end());
        std::sort(usage.usedBlocks.begin(), usage.usedBlocks.end());
        const auto at = LoadElement(run, usage.name);
        if (!run.readError.empty()) return Status::Failure(run.readError);
        if (!at) {
            usage.missing = true;
        } else if (run.elements[*at].type == ElementType::Text) {
            usage.blocks = run.elements[*at].blockCount;
        }
        out.push_back(std::move(usage));
    }
    return out;
}

// Joins each run of consecutive numbers as first-last. Example: {3,4,5,9} gives "3-5、9"; an empty
// list gives an empty string.
std::string NumberRanges(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += "、";
        text += std::to_string(numbers[i]);
        if (j > i) text += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return text;
}

std::vector<std::string> UsageLines(const std::vector<ElementUsage>& usage) {
    constexpr std::size_t kMaxListed = 20;  // more unused blocks than this are only counted
    std::vector<std::string> lines;
    for (const ElementUsage& u : usage) {
        std::string line = "元素“" + u.name + "”：调用 " + std::to_string(u.draws) + " 次";
        if (u.generated > 0) line += "，生成值 " + std::to_string(u.generated) + " 个";
        // Block figures appear only when at least one draw came from blocks rather than from a
        // generated value.
        if (u.generated < u.draws) {
            line += "，用到 " + std::to_string(u.usedBlocks.size()) + " 块";
            if (u.blocks) {
                const std::vector<int> unused = u.UnusedBlocks();
                line += "（共 " + std::to_string(*u.blocks) + " 块），未用 " +
                        std::to_string(unused.size()) + " 块";
                if (!unused.empty() && unused.size() <= kMaxListed)
                    line += "（第 " + NumberRanges(unused) + " 块）";
            }
        }
        if (u.ranOut > 0) line += "，调完 " + std::to_string(u.ranOut) + " 次";
        if (u.emptyDraws > 0) line += "，调完后取空 " + std::to_string(u.emptyDraws) + " 次";
        if (u.missing) line += "（元素库中已没有这个元素）";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace proseloom
