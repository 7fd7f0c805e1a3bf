#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/article_output.h"
#include "core/engine/titles.h"

namespace proseloom {

class LibraryStore;
class ElementIndex;
class Random;

// Title and output settings of one run, read when the run starts.
struct GenerationSettings {
  TitleSettings title;
  OutputSettings output;
};

// Options of the options menu that steer composition.
struct CompositionOptions {
  bool crossElementSame = false;
  bool stopOnExhaustion = false;
  bool onlySleepingElements = false;
};

// What the user selected, as plain data filled by the window or the command line.
struct RunSelection {
  bool templateSelected = false;            // an item of the template tree is selected
  std::vector<std::string> templates;       // one template's text, or the library's undeleted texts
  std::vector<std::string> elementLibraries;  // checked element libraries, in tree order
  LibraryStore* elementStore = nullptr;     // where elements are read from
  const ElementIndex* elementIndex = nullptr;  // name lookup over the checked libraries
};

// Hooks of a run. Each may be empty.
struct RunCallbacks {
  // Offers to save unsaved edits; false when the user cancelled.
  std::function<bool()> saveEdits;
  // Called between articles with the articles written so far; false requests a stop.
  std::function<bool(int written, int iteration, int count)> progress;
};

// Outcome of a generation run.
struct GenerationResult {
  bool outputRefused = false;  // PrepareOutput refused: show `warning` and nothing else
  std::string warning;         // refusal text to show with a warning icon, empty when none
  int written = 0;
  std::int64_t elapsedMs = 0;
  std::string finalMessage;    // "生成了 N 篇！耗时 …", empty when outputRefused
  std::vector<std::string> cycleNames;  // elements that referred to themselves, to tell once
};

// Outcome of a preview: the composed article even when its title was rejected.
struct PreviewResult {
  bool ok = false;
  std::string warning;
  std::string title;
  std::string article;
  std::vector<std::string> cycleNames;
};

// Composes, titles and writes `count` articles (each into every sub-folder of a multi-folder run).
// `stopRequested` may be set from outside (e.g. by progress handling) to stop after the current step.
GenerationResult GenerateArticles(GenerationSettings settings, const RunSelection& selection,
                                  const CompositionOptions& options, int count, Random& random,
                                  const RunCallbacks& callbacks, bool* stopRequested = nullptr);

// Composes and titles one article without writing anything.
PreviewResult PreviewArticle(GenerationSettings settings, const RunSelection& selection,
                             const CompositionOptions& options, Random& random,
                             const RunCallbacks& callbacks);

// "150 毫秒", "1.5 分", ...: milliseconds in the largest fitting unit, two decimals at most.
std::string DurationText(std::int64_t milliseconds);

// "生成了 " + written + " 篇！耗时 " + DurationText(ms).
std::string FinalMessage(int written, std::int64_t milliseconds);

}  // namespace proseloom
