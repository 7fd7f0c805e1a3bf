#pragma once
// The command groups "viewer" and "tree": files and folders on disk, no data folder opened.

#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_context.h"

namespace proseloom {

// The actions and options of the two groups (their command lines and completion).
const std::vector<std::string>& ViewerActions();
std::vector<OptionRule> ViewerOptionRules();
const std::vector<std::string>& TreeActions();
std::vector<OptionRule> TreeOptionRules();

// "viewer list|show|rename|delete ..." (the words after "viewer"); `home` is the --home given
// before the group, which the group does not need.
int RunViewerCommand(const std::vector<std::string>& words, const std::string& home,
                     CliStreams& io);

// "tree roots|children ..."; the data folder (from `home`) is read, never created.
int RunTreeCommand(const std::vector<std::string>& words, const std::string& home, CliStreams& io);

}  // namespace proseloom
