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
    std::vector<std::string> templateNames;     // their names, in the same order, when known
    std::vector<std::string> elementLibraries;  // checked element libraries, in tree order
    // Where elements are read from (the library's store lookup, or in-memory elements).
    ElementLookup lookup;
};

// Where one written article went and what it was made of.
struct ArticleRecord {
    std::string path;  // the file written (the accumulate file when articles are appended)
    std::string title;
    int templateNumber = 0;         // from 1, in the order of the selection's templates
    std::vector<DrawnValue> draws;  // every value drawn for it, in the order drawn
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
    // Called for every article written, in order. Runs on the thread that writes, not the
    // caller's: it may touch only what nothing else uses during the run.
    std::function<void(const ArticleRecord&)> articleWritten;
};

// Everything one run holds, from StartRun to EndRun. Its hooks point into it, so it stays put.
struct GenerationRun {
    GenerationSettings settings;
    CompositionRun composition;
    OutputRun output;
    TitleWords titleWords;
    std::vector<DrawnValue> draws;  // of the article being composed, when asked for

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

// Outcome of a generation run. Every article asked for is written, skipped (counted by reason)
// or left when the run ended early (ended says why).
struct GenerationResult {
    StartOutcome outcome = StartOutcome::Refused;
    std::string warning;  // refusal text to show with a warning icon, empty when none
    // Articles asked for: the count, times the sub-folders of a multi-folder run.
    std::int64_t requested = 0;
    int written = 0;
    int existingTitles = 0;  // skipped under 跳过: a file of the article's title existed
    int longTitles = 0;      // skipped by the title step: the title was too long
    std::int64_t elapsedMs = 0;
    std::string finalMessage;  // "生成了 N 篇！耗时 …"; empty when the output was refused
    std::string writeError;    // the write that failed and ended the run, empty when none
    std::string readError;     // the element that could not be read and ended the run
    std::string exhaustedElement;  // the element that ran out under 任一元素调完全局停止生成
    bool stopped = false;          // ended by a stop request
    int duplicateAttempts = 0;  // > 0: ended after this many attempts in a row met existing titles
    std::string outputPath;     // where the articles went (folder, file or site-group pattern)
    std::vector<RunNotice> notices;  // bounds hit and unknown names, each once

    // Articles asked for that were neither written nor skipped: the run ended before them.
    std::int64_t NotAttempted() const { return requested - written - existingTitles - longTitles; }
    // The run went as asked: it started, read and wrote without failure, was not stopped from
    // outside, and wrote something when something was asked for. A stop because an element ran
    // out, as the option asks, is a normal end.
    bool Succeeded() const;
};

// Outcome of a preview: the composed article even when its title was rejected.
struct PreviewResult {
    StartOutcome outcome = StartOutcome::Refused;
    std::string warning;
    // Why there is no article although the preview started: an element could not be read, an
    // element ran out under 任一元素调完全局停止生成, or a stop request came.
    std::string readError;
    std::string exhaustedElement;
    bool stopped = false;
    std::string title;
    std::string article;
    std::vector<RunNotice> notices;
};

// Articles one iteration writes: one into each sub-folder of a multi-folder run, else one.
int ArticlesPerIteration(const OutputSettings& output);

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

// Why a run wrote fewer articles than asked, one line per reason, for both programs:
// "跳过 N 篇（标题已存在）", "跳过 N 篇（标题过长）", then how the run ended early (the element
// that could not be read or ran out, the failed write, the titles used up, a stop) with the
// articles left. Empty when every article asked for was written.
std::vector<std::string> ShortfallLines(const GenerationResult& result);

// Why a preview that started shows no article, for both programs: the element that could not be
// read, or "元素“NAME”已调完，未生成预览"; empty when it has one or a stop request ended it.
std::string NoPreviewReason(const PreviewResult& result);

// "150 毫秒", "1.5 分", ...: milliseconds in the largest fitting unit, two decimals at most.
std::string DurationText(std::int64_t milliseconds);

// "生成了 " + written + " 篇！耗时 " + DurationText(milliseconds).
std::string FinalMessage(int written, std::int64_t milliseconds);

}  // namespace proseloom
