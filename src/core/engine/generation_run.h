#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/article_output.h"
#include "core/engine/composition.h"
#include "core/engine/random.h"
#include "core/engine/titles.h"

namespace proseloom {

// Title and output settings of one run, read when the run starts.
struct GenerationSettings {
    TitleSettings title;
    OutputSettings output;
};

// What the user selected, as plain data filled by the window or the command line.
struct RunSelection {
    bool templateSelected = false;  // an item of the template tree is selected
    std::vector<std::string>
        templates;  // one template's text, or the library's undeleted texts in record order
    std::vector<std::string> elementLibraries;  // checked element libraries, in tree order
    // Where elements are read from (the library's store lookup, or in-memory elements).
    ElementLookup lookup;
};

// Hooks of a run; each may be empty.
struct RunCallbacks {
    // Offers to save unsaved edits of the current template and element; false when cancelled.
    std::function<bool()> saveEdits;
    // Called after every replacement (the window processes pending events here).
    std::function<void()> step;
    // Polled after every replacement and every article; true stops the run after the current step.
    std::function<bool()> stopRequested;
    // Called after every iteration with the articles written so far; false stops the run.
    std::function<bool(int written, int iteration, int count)> progress;
};

// Everything one run holds, from StartRun to EndRun. Its hooks point into it, so it stays put.
struct GenerationRun {
    GenerationSettings settings;
    CompositionRun composition;
    OutputRun output;
    TitleWords titleWords;

    GenerationRun() = default;
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;
    GenerationRun(GenerationRun&&) = delete;
    GenerationRun& operator=(GenerationRun&&) = delete;
};

enum class StartOutcome {
    Started,
    OutputRefused,  // the output could not be prepared: show `warning`, no final message
    Cancelled,      // the user cancelled the save question: nothing to show
    Refused,        // a selection is missing: show `warning`
};

struct RunStart {
    StartOutcome outcome = StartOutcome::Refused;
    std::string warning;
};

// Attempts in a row that met only existing titles under 跳过 before the titles count as used
// up; more when the run needed more attempts than this before its last new article.
inline constexpr int kMinDuplicateAttempts = 1000;

// Outcome of a generation run.
struct GenerationResult {
    StartOutcome outcome = StartOutcome::Refused;
    std::string warning;  // refusal text to show with a warning icon, empty when none
    int written = 0;
    std::int64_t elapsedMs = 0;
    std::string finalMessage;   // "生成了 N 篇！耗时 …"; empty when the output was refused
    std::string writeError;     // the write that failed and ended the run, empty when none
    bool stopped = false;       // ended by a stop request
    int duplicateAttempts = 0;  // > 0: ended after this many attempts in a row met existing titles
    std::string outputPath;     // where the articles went (folder, file or site-group pattern)
    std::vector<RunNotice> notices;  // bounds hit and unknown names, each once
};

// Outcome of a preview: the composed article even when its title was rejected.
struct PreviewResult {
    StartOutcome outcome = StartOutcome::Refused;
    std::string warning;
    bool stopped = false;  // a stop request came: title and article are empty
    std::string title;
    std::string article;
    std::vector<RunNotice> notices;
};

// Prepares the output, offers to save edits, checks the selections and fills the run.
// Ends the run again (closing an opened accumulate file) when it does not start.
RunStart StartRun(GenerationRun& run, const GenerationSettings& settings,
                  const RunSelection& selection, const CompositionOptions& options, bool preview,
                  RandomGenerator& random, const RunCallbacks& callbacks);

// Empties the run's lists and closes the accumulate file; article and title stay.
void EndRun(GenerationRun& run);

// Composes, titles and writes `count` articles (in every sub-folder of a multi-folder run).
GenerationResult GenerateArticles(const GenerationSettings& settings, const RunSelection& selection,
                                  const CompositionOptions& options, int count,
                                  RandomGenerator& random, const RunCallbacks& callbacks = {});

// Composes and titles one article without writing anything.
PreviewResult PreviewArticle(const GenerationSettings& settings, const RunSelection& selection,
                             const CompositionOptions& options, RandomGenerator& random,
                             const RunCallbacks& callbacks = {});

// What a run has to tell besides its count: one line per unknown name ("未找到元素：NAME"), then
// one per kind of bound that was hit, naming the elements.
std::vector<std::string> NoticeLines(const std::vector<RunNotice>& notices);

// "150 毫秒", "1.5 分", ...: milliseconds in the largest fitting unit, two decimals at most.
std::string DurationText(std::int64_t milliseconds);

// "生成了 " + written + " 篇！耗时 " + DurationText(milliseconds).
std::string FinalMessage(int written, std::int64_t milliseconds);

}  // namespace proseloom
