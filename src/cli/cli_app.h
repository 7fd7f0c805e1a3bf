#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_context.h"

namespace proseloom {

// One command of proseloom-cli.
struct CliCommand {
    const char* name;
    const char* help;  // shown by --help
    std::vector<OptionRule> options;
    // Usage check before the data folder is opened: empty when the words are fine.
    std::string (*check)(const ParsedArgs& args);
    int (*run)(Workspace& data, const ParsedArgs& args, CliStreams& io);
    // Whether the command may add, remove or rename tree items (then saved positions follow).
    bool changesTrees = false;
    // The words its first positional takes (list, add, ...), for completion; none when free.
    std::vector<std::string> actions = {};
};

// The commands, each defined beside its code.
const CliCommand& LibraryCommand();
const CliCommand& TemplateCommand();
const CliCommand& ElementCommand();
const CliCommand& GenerateCommand();
const CliCommand& PreviewCommand();
const CliCommand& DemoCommand();
const CliCommand& EstimateCommand();
const CliCommand& UsageCommand();
const CliCommand& ImportCommand();

// The commands with a CliCommand entry, in the order help lists them.
const std::vector<const CliCommand*>& CliCommands();

// Runs one command line (without the program name) and returns the exit code.
int RunCli(const std::vector<std::string>& args, CliStreams& io);

// Prints the message as one line on err and returns the code.
int Fail(CliStreams& io, int code, const std::string& message);

}  // namespace proseloom
