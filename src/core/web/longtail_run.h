#pragma once
// The long-tail collector's run: for each seed keyword, level after level, every new phrase is
// searched on the chosen engines and the suggested phrases that pass the filters are kept,
// shown and written to the seed's file.

#include <functional>
#include <string>
#include <vector>

#include "core/textio/status.h"
#include "core/web/longtail_engines.h"
#include "core/web/longtail_filter.h"

namespace proseloom {

struct LongTailOptions {
    std::vector<EngineProfile> engines;  // asked in this order for every word
    int levels = 3;                      // below 1 counts as 1
    int maximum = 1000;                  // phrases per seed; below 1: no maximum
    double delaySeconds = 4;             // pause after each searched word
    LongTailFilters filters;
    std::string folder;  // where the result files go (…/长尾词); empty: no files
    FetchLimits limits;  // of each fetch
};

// What the run tells its caller as it goes; every member may be left empty.
struct LongTailHooks {
    // An accepted phrase of a seed, as it comes.
    std::function<void(const std::string& seed, const std::string& phrase)> phrase;
    // A word about to be searched: its seed, level, the words of this level and the seed's
    // count so far.
    std::function<void(const std::string& seed, int level, std::size_t words, int count)> word;
    // A problem worth telling once: a page not recognised, an engine that failed, a result
    // file that could not be written.
    std::function<void(const Status& warning)> warning;
    std::function<bool()> stop;        // true: end the run after the current word
    std::function<bool()> switchSeed;  // true once: end the current seed after the word
    std::function<bool()> paused;      // while true after a word, the run waits
    // Called while the run waits (every 10 ms) and while a page comes in (at most every 50 ms):
    // a window on the same thread handles its events here.
    std::function<void()> idle;
};

struct LongTailReport {
    int collected = 0;       // phrases accepted over all seeds
    int seeds = 0;           // seeds whose turn came
    int searched = 0;        // words searched
    int unwrittenFiles = 0;  // seeds whose file could not be created or written
    bool stopped = false;
};

// The warning of a page no parser recognises: "页面格式无法识别：ENGINE".
Status UnrecognisedPage(LongTailEngine engine);

// The seed keywords of a list: lines trimmed, empty ones and repeats left out.
std::vector<std::string> SeedKeywords(const std::string& text);

LongTailReport RunLongTail(const std::vector<std::string>& seeds, const LongTailOptions& options,
                           const LongTailHooks& hooks);

}  // namespace proseloom
