#pragma once
// The library tool commands: import, export, processing of stored templates, purge, older data,
// the deleted lists and restore, and wrapping known names in files.

#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "core/editing/wrap_known_names.h"
#include "core/library/template_processing.h"

namespace proseloom {

// The options the library tools take, added to the rules of their command.
std::vector<OptionRule> ProcessingOptionRules();

// Whether any option other than --home was given.
bool HasCommandOptions(const ParsedArgs& args);

// Whether words[0] of `library` is one of the tool actions, and their usage check / run.
bool IsLibraryToolAction(const std::string& action);
std::string CheckLibraryTool(const ParsedArgs& args);
int RunLibraryTool(Workspace& data, const ParsedArgs& args, CliStreams& io);

// `template|element deleted [LIB]` and `template|element restore LIB NAME`.
bool IsDeletedAction(const std::string& action);
std::string CheckDeletedAction(const ParsedArgs& args);
int RunDeletedAction(Workspace& data, LibraryKind kind, const ParsedArgs& args, CliStreams& io);

// `element wrap [--elements LIB,...] FILE... | --dir DIR [--match P] [--in-place]`.
std::string CheckWrapAction(const ParsedArgs& args);
int RunWrapAction(Workspace& data, const ParsedArgs& args, CliStreams& io);

// The names of the element libraries given by --elements, else of the saved checked ones.
Result<WrapNames> ChosenElementNames(Workspace& data, const ParsedArgs& args);

}  // namespace proseloom
