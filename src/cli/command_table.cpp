/*
 * Prints the completion table by walking the same command lists that help and the dispatchers use.
 * It writes the top-level row, the help row and one row per CliCommand, then the viewer, tree,
 * similar, text and web groups with a row for each text and web tool. Each CliCommand row gets
 * --home appended to its own options.
 */
#include "cli/command_table.h"

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/similar_command.h"
#include "cli/text_commands.h"
#include "cli/viewer_commands.h"
#include "cli/web_commands.h"

namespace proseloom {

namespace {

// `negating`: the row's parser also takes "--no-NAME" for its switches (ParseArgs does).
void WriteRow(std::ostream& out, const std::string& path, const std::vector<std::string>& actions,
              const std::vector<OptionRule>& options, bool negating = true) {
    out << path << '\t';
    // Actions are space-separated with no leading space; an empty list leaves the field empty.
    for (std::size_t i = 0; i < actions.size(); ++i) out << (i ? " " : "") << actions[i];
    out << "\t--help";
    for (const OptionRule& option : options) {
        out << " --" << option.name << (option.takesValue ? "=" : "");
        // Value options show a "--no-" form only when negatable; switches follow the row's
        // negating flag.
        const bool negated = option.takesValue ? option.negatable : negating;
        // A switch whose name already starts with "no-" gets no "--no-no-..." form.
        if (negated && option.name.rfind("no-", 0) != 0) out << " --no-" << option.name;
    }
    out << '\n';
}

}  // namespace

void WriteCommandTable(std::ostream& out) {
    std::vector<std::string> names;
    for (const CliCommand* command : CliCommands()) names.push_back(command->name);
    for (const char* group : {"viewer", "tree", "text", "similar", "web"}) names.push_back(group);
    std::vector<std::string> topWords = names;
    topWords.push_back("help");
    // The program row passes negating false, so --version gets no --no-version form.
    WriteRow(out, "", topWords, {{"home", true}, {"version"}}, false);
    WriteRow(out, "help", names, {});
    for (const CliCommand* command : CliCommands()) {
        std::vector<OptionRule> options = command->options;
        options.push_back({"home", true});
        // Rows use each command's action list, so commands without one show an empty action field.
        WriteRow(out, command->name, command->actions, options);
    }
    WriteRow(out, "viewer", ViewerActions(), ViewerOptionRules());
    WriteRow(out, "tree", TreeActions(), TreeOptionRules());
    WriteRow(out, "similar", {}, SimilarOptionRules());
    std::vector<std::string> tools;
    for (const TextTool* tool : TextTools()) tools.push_back(tool->name);
    WriteRow(out, "text", tools, {});
    for (const TextTool* tool : TextTools())
        WriteRow(out, std::string("text ") + tool->name, {}, TextToolRules(*tool));
    std::vector<std::string> webTools;
    for (const WebTool* tool : WebTools()) webTools.push_back(tool->name);
    WriteRow(out, "web", webTools, {});
    for (const WebTool* tool : WebTools())
        WriteRow(out, std::string("web ") + tool->name, {}, tool->options);
}

}  // namespace proseloom
