#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/engine/random.h"

namespace proseloom {

struct CompositionRun;
struct LoadedElement;

// State of one path of a path-list text element, for one run.
struct PathSource {
    std::vector<std::string> blocks;  // the file's blocks, built on first use
    int blockCount = 0;               // 0 until the file has been read and cut
    int position = 0;                 // sequence counter within the file
    ShuffleBag bag;                   // for AdvancedRandom within the file
};

// Marker that MultiSplit puts in place of every separator (U+3113).
inline constexpr std::string_view kMultiSplitMarker = "\xE3\x84\x93";

// Cuts content into the element's blocks (or path lines) and fills separatorList, pathSources
// and pathFound; normalises the stride and repeat bounds. Draws from rng for stride cutting.
void BuildTextBlocks(LoadedElement& element, std::string_view content, RandomGenerator& rng);

// One block of the element per its cycle mode, possibly empty; may set run.stopRequested.
// Blocks cut at separators, and the lines of missing paths, are expanded at once unless
// run.options.crossElementSame is set; stride pieces and file texts come back unchanged.
std::string DrawBlock(CompositionRun& run, LoadedElement& element);

// Cuts text into runs of RandomInt(low, high) characters (CR LF counts as one character).
std::vector<std::string> StrideSplit(std::string_view text, int low, int high,
                                     RandomGenerator& rng);

// Cuts text at any of the separators (first matching in list order, letters caseless).
std::vector<std::string> MultiSplit(std::string_view text,
                                    const std::vector<std::string>& separators);

// Plain split at one separator: consecutive separators give empty items, a trailing separator
// gives no empty last item, an empty text gives none, an empty separator gives the whole text.
// A line break in the separator matches CR LF, a lone LF or a lone CR in the text.
std::vector<std::string> PlainSplit(std::string_view text, std::string_view separator);

// Optionally trims blank lines and line-end blanks of every block and drops empty blocks;
// gives the number of blocks left.
int TrimAndFilter(std::vector<std::string>& blocks, bool trim, bool dropEmpty);

// What an exhausted sequence does next.
enum class Exhaustion { GoOn, Stop };

// Decides per the run's options whether an exhausted sequence starts again; may set
// run.stopRequested.
Exhaustion ApplyExhaustion(CompositionRun& run, const LoadedElement& element);

}  // namespace proseloom
