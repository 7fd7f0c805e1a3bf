#pragma once
// The `web` group: the web tools on the command line, without a data folder.

#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_context.h"

namespace proseloom {

// One tool of the group.
struct WebTool {
    const char* name;
    const char* summary;              // one line for "web --help"
    const char* help;                 // its own --help
    std::vector<OptionRule> options;  // all of its options
    int (*run)(const ParsedArgs& args, CliStreams& io);
};

const WebTool& WebFetchTool();
const WebTool& WebCompleteTool();

// Runs "web TOOL ..." (the words after "web") and returns the exit code.
int RunWebCommand(const std::vector<std::string>& words, CliStreams& io);

}  // namespace proseloom
