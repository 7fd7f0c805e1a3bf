#pragma once
// De-duplication and shuffling of item lists: the item mode on decoded text (separators, a key
// field) and the fast line mode on raw bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/random.h"
#include "core/texttools/items.h"

namespace proseloom {

// Index of the kind box: what a de-duplication keeps.
enum class DedupKind : int {
    RemoveRepeats = 0,  // each key once
    OnlyUnique = 1,     // items whose key occurs once
    OnlyRepeated = 2,   // one item for each key that occurs more than once
};

struct DedupOptions {
    std::string separator;  // empty or a line break: lines
    DedupKind kind = DedupKind::RemoveRepeats;
    std::string subSeparator;  // not empty: the key is field `fieldNo` of the item cut at it
    int fieldNo = 1;           // from 1; 0 or less means 1
};

// The kept items to the sink in order of first occurrence (see DedupItemViews).
void DedupItemsInto(std::string_view text, const DedupOptions& options, const ItemSink& sink);

// The kept items in order of first occurrence (views into `text`). Keys compare byte for byte;
// an item whose own text is empty is never kept.
std::vector<std::string_view> DedupItemViews(std::string_view text, const DedupOptions& options);

// DedupItemViews joined with the separator (CR LF for lines), nothing after the last.
std::string DedupItems(std::string_view text, const DedupOptions& options);

// The fast line mode over raw bytes: lines end at CR LF, LF or CR; empty lines are lines like
// any other. Kind 0 writes each line when first seen, kind 1 the lines seen once (file order),
// kind 2 a line when seen the second time. Each line goes to the sink without its end; returns
// the number of lines given (stops early when the sink says so).
std::uint64_t FastDedupLines(std::string_view bytes, DedupKind kind, const ItemSink& sink);

// The items of `text` to the sink in a random order (a shuffle bag drawn n times); empty items
// take part.
void ShuffleItemsInto(std::string_view text, std::string_view separator, RandomGenerator& rng,
                      const ItemSink& sink);

// The items of `text` in a random order (a shuffle bag drawn n times); empty items take part.
std::vector<std::string_view> ShuffleItemViews(std::string_view text, std::string_view separator,
                                               RandomGenerator& rng);

// ShuffleItemViews joined with the separator (CR LF for lines), nothing after the last.
std::string ShuffleItems(std::string_view text, std::string_view separator, RandomGenerator& rng);

// "15 毫秒", "1.5 秒", "1.5 分" ... up to years; two decimals at most, no trailing zeros.
std::string FormatDuration(std::int64_t milliseconds);

}  // namespace proseloom
