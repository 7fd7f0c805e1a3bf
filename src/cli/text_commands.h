#pragma once
// The `text` group: the text tools on files or standard input, without a data folder.

#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/text_support.h"

namespace proseloom {

// The tools of the group, in the order its help lists them.
const std::vector<const TextTool*>& TextTools();
// The options a tool accepts: its own and the shared ones.
std::vector<OptionRule> TextToolRules(const TextTool& tool);

// Runs "text TOOL ..." (the words after "text") and returns the exit code.
int RunTextCommand(const std::vector<std::string>& words, CliStreams& io);

}  // namespace proseloom
