#pragma once
// The command groups "viewer" and "tree": files and folders on disk, no data folder opened.

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace proseloom {

// "viewer list|show|rename|delete ..." (the words after "viewer"); `home` is the --home given
// before the group, which the group does not need.
int RunViewerCommand(const std::vector<std::string>& words, const std::string& home,
                     CliStreams& io);

// "tree roots|children ..."; the data folder (from `home`) is read, never created.
int RunTreeCommand(const std::vector<std::string>& words, const std::string& home, CliStreams& io);

}  // namespace proseloom
