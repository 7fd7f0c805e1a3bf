#pragma once

#include <string>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/textio/status.h"
#include "core/workspace/core_panel.h"

namespace proseloom {

// Applies the generation flags on top of the saved choices. Empty on success, else a usage error.
// Word-list files are not read here: see ReadWordListFlags.
std::string ApplyChoiceFlags(const ParsedArgs& args, RunChoices& choices);
// Reads the word-list files named by the flags into the choices; an unreadable one gives
// "无法读取文件：PATH（reason）".
Status ReadWordListFlags(const ParsedArgs& args, RunChoices& choices);

// Count, output path, mode, encoding, extension and duplicate handling as flag lines
// ("  --count 100\n..."), for the defaults shown by --help.
std::string ChoicesAsFlags(const RunChoices& choices);

// The saved template item and checked element libraries as "  --template ...\n  --elements ...\n".
std::string SavedSelectionAsFlags(Workspace& data);

// The option rules of generate and preview (selection, output, title and option flags).
std::vector<OptionRule> GenerationOptionRules();

}  // namespace proseloom
