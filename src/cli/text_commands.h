#pragma once
// The `text` group: the text tools on files or standard input, without a data folder.

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace proseloom {

// Runs "text TOOL ..." (the words after "text") and returns the exit code.
int RunTextCommand(const std::vector<std::string>& words, CliStreams& io);

}  // namespace proseloom
