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
const WebTool& WebLongTailTool();
const WebTool& WebThesaurusTool();

// Runs "web TOOL ..." (the words after "web") and returns the exit code.
// `home`: the --home given before "web", for the tools that write into the data folder.
int RunWebCommand(const std::vector<std::string>& words, CliStreams& io,
                  const std::string& home = {});

// The --home of the running "web" command; empty when none was given.
const std::string& WebHomeOption();

}  // namespace proseloom
