/*
 * Runs "web TOOL ..." by matching the first word against the WebTools table, parsing the remaining
 * words with that tool's option rules and calling its run function. With no words it prints the
 * group help and returns a usage error. A help word prints the same help and succeeds. Before a
 * tool runs, RunWebCommand stores the --home given before "web" in a function-local static.
 * WebHomeOption returns that value, and SavedWebSection uses it when the tool's own --home is
 * absent, so the value must be set before the tool reads it.
 */
#include "cli/web_commands.h"

#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"

namespace proseloom {

// Built once on first call. This order is what the group help prints and what the tool lookup
// scans.
const std::vector<const WebTool*>& WebTools() {
    static const std::vector<const WebTool*> tools = {&WebFetchTool(),    &WebCompleteTool(),
                                                      &WebFindTool(),     &WebTitlesTool(),
                                                      &WebLongTailTool(), &WebThesaurusTool()};
    return tools;
}

namespace {

void ShowGroupHelp(std::ostream& out) {
    out << "用法：proseloom-cli web 工具 [选项]\n"
           "网页工具；结果写到标准输出（UTF-8），不需要数据目录。\n"
           "\n工具：\n";
    for (const WebTool* tool : WebTools()) {
        std::string name = tool->name;
        // Pads short names to 10 columns so the summaries line up; resize also cuts off anything
        // past 10 characters. For example, "thesaurus" (9) gets one space.
        name.resize(10, ' ');
        out << "  " << name << tool->summary << "\n";
    }
    out << "\n每个工具都有 --help。退出码：0 完成，1 失败，2 用法错误。\n";
}

// Empty until RunWebCommand assigns the --home of the current command.
std::string& HomeSlot() {
    static std::string home;
    return home;
}

}  // namespace

// Absent means "auto". Any other spelling, such as "GBK" or "utf-8", fails with a message that
// quotes the given text.
Result<TextEncoding> EncodingFlag(const ParsedArgs& args) {
    const std::string name = args.Value("encoding").value_or("auto");
    if (name == "auto") return TextEncoding::Auto;
    if (name == "gbk") return TextEncoding::Gbk;
    if (name == "utf8") return TextEncoding::Utf8;
    return Status::Failure("--encoding 只能是 auto、gbk 或 utf8：" + name);
}

const std::string& WebHomeOption() { return HomeSlot(); }

// The tool's own --home wins, otherwise the one given before "web". When the settings path is
// missing or cannot be checked (the error_code absorbs failures), the lookup answers none for
// every key and nothing is created. Otherwise the file is opened once here and held by shared_ptr,
// so every copy of the returned lookup keeps it open.
SavedWebSetting SavedWebSection(const ParsedArgs& args, const std::string& section) {
    const std::string path =
        SettingsFilePath(ResolveDataFolder(args.Value("home").value_or(WebHomeOption())));
    std::error_code missing;
    if (!std::filesystem::is_regular_file(path, missing))
        return [](const std::string&) { return std::optional<std::string>(); };
    auto file = std::make_shared<SettingsFile>();
    file->Open(path);
    return [file, section](const std::string& key) { return file->FindTextKey(section, key); };
}

int RunWebCommand(const std::vector<std::string>& words, CliStreams& io, const std::string& home) {
    if (words.empty()) {
        ShowGroupHelp(io.err);
        return kExitUsage;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        ShowGroupHelp(io.out);
        return kExitDone;
    }
    const WebTool* tool = nullptr;
    // Keeps the last tool whose name equals the first word. With the distinct names in the table,
    // that is the only match.
    for (const WebTool* candidate : WebTools())
        if (words[0] == candidate->name) tool = candidate;
    if (!tool) return Fail(io, kExitUsage, "未知的网页工具：" + words[0]);
    const ParsedArgs args =
        ParseArgs(std::vector<std::string>(words.begin() + 1, words.end()), tool->options);
    // The tool's --help is honoured before any parse error, so "web fetch --bad --help" still
    // prints help.
    if (args.help) {
        io.out << tool->help;
        return kExitDone;
    }
    if (!args.error.empty()) return Fail(io, kExitUsage, args.error);
    ResetInterrupt();
    HomeSlot() = home;
    return tool->run(args, io);
}

}  // namespace proseloom
