/*
 * Dispatches the text group. RunTextCommand picks the tool named by the first word and parses the
 * remaining words with that tool's options plus the shared ones. It then answers the tool's --help
 * and rejects bad output and input encodings before calling the tool. Because the input encoding
 * is validated here, the tools dereference InputEncoding without testing it again.
 */
#include "cli/text_commands.h"

#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "cli/text_support.h"

namespace proseloom {

namespace {

void ShowGroupHelp(std::ostream& out) {
    out << "用法：proseloom-cli text 工具 [选项] [文件...]\n"
           "输入取自文件（没有文件或文件名为 - 时取标准输入），输出到标准输出；不需要数据目录。\n"
           "\n工具：\n";
    for (const TextTool* tool : TextTools()) {
        std::string name = tool->name;
        // resize pads a short name with spaces to nine characters, which aligns the summaries. A
        // longer name would be cut.
        name.resize(9, ' ');
        out << "  " << name << tool->summary << "\n";
    }
    out << "\n每个工具都有 --help。退出码：0 完成，1 被拒绝或失败，2 用法错误。\n";
}

}  // namespace

const std::vector<const TextTool*>& TextTools() {
    static const std::vector<const TextTool*> tools = {
        &DedupeTool(), &ShuffleTool(), &CrossTool(), &MergeTool(), &AnchorTool(), &FillTool(),
        &RandomTool(), &SeqTool(), &TimeTool(), &FilterTool(), &ReplaceTool(),
        // The converters.
        &PinyinTool(), &CodecTool(), &CountTool()};
    return tools;
}

std::vector<OptionRule> TextToolRules(const TextTool& tool) {
    std::vector<OptionRule> rules = tool.options;
    // The shared options are appended after the tool's own, so every tool accepts them.
    rules.push_back({"encoding", true});
    rules.push_back({"out-encoding", true});
    rules.push_back({"crlf"});
    rules.push_back({"seed", true});
    return rules;
}

int RunTextCommand(const std::vector<std::string>& words, CliStreams& io) {
    if (words.empty()) {
        // With no tool named, the help goes to err and the exit code is a usage error. An explicit
        // help request goes to out with exit 0.
        ShowGroupHelp(io.err);
        return kExitUsage;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        ShowGroupHelp(io.out);
        return kExitDone;
    }
    const TextTool* tool = nullptr;
    for (const TextTool* candidate : TextTools())
        if (words[0] == candidate->name) tool = candidate;
    if (!tool) return Fail(io, kExitUsage, "未知的文本工具：" + words[0]);
    const ParsedArgs args =
        ParseArgs(std::vector<std::string>(words.begin() + 1, words.end()), TextToolRules(*tool));
    if (args.help) {
        io.out << tool->help << "\n通用选项：\n" << kSharedOptionsHelp;
        return kExitDone;
    }
    if (!args.error.empty()) return Fail(io, kExitUsage, args.error);
    if (std::string error = CheckOutEncoding(args); !error.empty())
        return Fail(io, kExitUsage, error);
    if (Result<TextEncoding> encoding = InputEncoding(args); !encoding)
        return FailWith(io, kExitUsage, encoding.GetStatus());
    // The interrupt flag is cleared right before the tool runs, so an earlier request cannot stop
    // this run.
    ResetInterrupt();
    return tool->run(args, io);
}

}  // namespace proseloom
