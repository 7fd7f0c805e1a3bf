#pragma once
// "similar DIR": the originality report of a folder of articles; no data folder is opened.

#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/texttools/article_similarity.h"

namespace proseloom {

// Its options, shared by the parser and the command table.
const std::vector<OptionRule>& SimilarOptionRules();

// The words after "similar"; `home` is not needed.
int RunSimilarCommand(const std::vector<std::string>& words, const std::string& home,
                      CliStreams& io);

// Compares the articles of `folder` and prints the report: pairs, histogram and summary on out,
// the files left out on err. Exit code 1 when the folder cannot be read or Ctrl-C stopped it.
int PrintSimilarityReport(const std::string& folder, const SimilarityOptions& options,
                          CliStreams& io);

}  // namespace proseloom
