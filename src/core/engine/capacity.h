#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/big_count.h"
#include "core/engine/composition.h"
#include "core/records/element_lookup.h"
#include "core/textio/status.h"

namespace proseloom {

// What a no-repeat text element does once its blocks are used up.
enum class RunOut { Restarts, Sleeps, StopsRun };

// One element the templates reach, and how it wears over many articles.
struct ElementCapacity {
    std::string name;
    ElementType type = ElementType::Text;
    int blocks = 0;              // text elements: blocks (paths of a path list)
    double drawsPerArticle = 0;  // expected draws in one article, nested references included
    // Sequential or shuffled text elements: articles after which the blocks are used up.
    std::optional<std::int64_t> runsOutAfter;
    RunOut atRunOut = RunOut::Restarts;
};

// How many different articles a selection can give.
struct CapacityEstimate {
    BigCount articles;  // when not unbounded
    bool unbounded = false;
    // Why there is no bound: elements with generated values, cycles, numbers too large to hold.
    std::vector<std::string> unboundedBy;
    std::vector<ElementCapacity> elements;  // in the order first reached
    std::vector<std::string> unknownNames;  // references that name no element: left as text
    std::vector<std::string> assumptions;   // what the figures take for granted, one line each
};

// Counts the articles of the templates (drawn one at a time from the list) over the elements of
// the lookup: per reference the product of its element's choices through nested references. Fails
// only when an element cannot be read.
Result<CapacityEstimate> EstimateCapacity(const std::vector<std::string>& templates,
                                          const ElementLookup& lookup,
                                          const CompositionOptions& options);

// Expected number of articles among `count` that repeat an earlier one exactly, when each
// article is drawn uniformly from the distinct ones; 0 when unbounded.
double ExpectedDuplicates(const CapacityEstimate& estimate, std::int64_t count);

// "可生成不同文章 12 篇", "可生成不同文章约 1.23×10^45 篇", "可生成不同文章：无上限".
std::string CapacitySummary(const CapacityEstimate& estimate);

// The full report for both programs: the exact count, the elements that run out, the expected
// duplicates for count when given, then the assumptions.
std::vector<std::string> CapacityLines(const CapacityEstimate& estimate,
                                       std::optional<std::int64_t> count);

// "重新开始", "休眠", "停止生成".
std::string RunOutText(RunOut runOut);

}  // namespace proseloom
