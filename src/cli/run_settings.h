#pragma once

#include <string>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/engine/generation_run.h"
#include "core/settings/settings_file.h"

namespace proseloom {

// Everything a press of 生成 reads from the core panel besides the selection.
struct RunChoices {
    GenerationSettings settings;
    CompositionOptions options;
    int count = 100;  // 编辑框生成数
};

// The choices the desktop program saved last in "核心面板" (its option-menu ticks and the
// controls of 分组框标题 and 生成图片框, by control name); the form's defaults where nothing
// was saved.
RunChoices ReadSavedChoices(SettingsFile& settings);

// Applies the generation flags on top of the saved choices. Empty on success, else a usage error.
// Word-list files are read here; an unreadable one gives "无法读取文件：PATH" in readError.
std::string ApplyChoiceFlags(const ParsedArgs& args, RunChoices& choices, std::string& readError);

// Count, output path, mode, encoding, extension and duplicate handling as flag lines
// ("  --count 100\n..."), for the defaults shown by --help.
std::string ChoicesAsFlags(const RunChoices& choices);

// The saved template item and checked element libraries as "  --template ...\n  --elements ...\n".
std::string SavedSelectionAsFlags(DataContext& data);

// The option rules of generate and preview (selection, output, title and option flags).
std::vector<OptionRule> GenerationOptionRules();

}  // namespace proseloom
