/*
 * Implements the usage command. It reads a manifest of one JSON object per line and adds each
 * listed draw to a UsageTally. Lines that are not manifest lines are counted and reported once on
 * standard error. Once at least one article is found, the element libraries are chosen from the
 * arguments and the tally is finished against their lookup. The figures then print as JSON or as
 * text lines. RunUsage reads the single positional that Check requires.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/json_text.h"
#include "cli/run_selection.h"
#include "core/engine/element_usage.h"

namespace proseloom {

namespace {

using Json = nlohmann::json;

const char* kUsageHelp =
    "用法：proseloom-cli [--home DIR] usage 清单文件 [--elements 库1[,库2...]] [--json]\n"
    "读 generate --manifest 写的清单，按元素统计：调用次数、用到的不同块数、\n"
    "从未用到的块（按元素库中现在的内容）、调完的次数。\n"
    "元素库的默认值同 generate（保存的打勾元素库）。\n"
    "不是清单的行跳过并在标准错误中说明。\n"
    "退出码：0 完成，1 清单读不出或没有一行清单，2 用法错误。\n";

std::string Check(const ParsedArgs& args) {
    if (args.positionals.empty()) return "缺少清单文件";
    if (args.positionals.size() > 1) return "多余的参数：" + args.positionals[1];
    return {};
}

// Adds the draws of one manifest line; false when the line is not one.
bool AddLine(const std::string& line, UsageTally& tally) {
    // With exceptions off, bad JSON yields a discarded value instead of throwing.
    const Json article = Json::parse(line, nullptr, false);
    if (article.is_discarded() || !article.is_object()) return false;
    const auto draws = article.find("draws");
    if (draws == article.end() || !draws->is_array()) return false;
    for (const Json& drawn : *draws) {
        // One malformed draw makes the whole line count as not a manifest line.
        if (!drawn.is_object()) return false;
        const auto element = drawn.find("element");
        if (element == drawn.end() || !element->is_string()) return false;
        const auto block = drawn.find("block");
        // A draw holding "value" counts as generated and needs no block. It is tallied with block
        // number 0.
        const bool generated = drawn.contains("value");
        if (!generated && (block == drawn.end() || !block->is_number_integer())) return false;
        const auto ranOut = drawn.find("ranOut");
        // Only a boolean true marks a draw as ran out. A missing or non-boolean field counts as
        // false.
        const bool out = ranOut != drawn.end() && ranOut->is_boolean() && ranOut->get<bool>();
        const int number = generated ? 0 : static_cast<int>(block->get<std::int64_t>());
        tally.AddDraw(element->get<std::string>(), number, generated, out);
    }
    return true;
}

// Built by hand, for example
// {"articles":2,"elements":[{"name":"x","draws":3,"generated":0,"blocksUsed":2,...}]}. "blocks"
// and "unusedBlocks" appear only when the element's block count is known.
std::string UsageJson(const std::vector<ElementUsage>& usage, std::int64_t articles) {
    std::string out = "{\"articles\":" + std::to_string(articles) + ",\"elements\":[";
    for (std::size_t i = 0; i < usage.size(); ++i) {
        const ElementUsage& u = usage[i];
        out += (i ? ",{" : "{");
        out += "\"name\":" + JsonString(u.name) + ",\"draws\":" + std::to_string(u.draws) +
               ",\"generated\":" + std::to_string(u.generated) +
               ",\"blocksUsed\":" + std::to_string(u.usedBlocks.size());
        if (u.blocks) {
            out += ",\"blocks\":" + std::to_string(*u.blocks) + ",\"unusedBlocks\":[";
            const std::vector<int> unused = u.UnusedBlocks();
            for (std::size_t k = 0; k < unused.size(); ++k)
                out += (k ? "," : "") + std::to_string(unused[k]);
            out += "]";
        }
        out += ",\"ranOut\":" + std::to_string(u.ranOut) +
               ",\"emptyDraws\":" + std::to_string(u.emptyDraws) +
               ",\"missing\":" + (u.missing ? "true" : "false") + "}";
    }
    return out + "]}";
}

int RunUsage(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    const std::string& path = args.positionals[0];
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(io, kExitRefused, "无法读取清单：" + path);
    UsageTally tally;
    std::int64_t articles = 0;
    std::int64_t skipped = 0;
    std::int64_t lineNumber = 0;
    std::int64_t firstSkipped = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // CR LF manifests parse the same as LF ones. Blank lines count neither as articles nor as
        // skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (AddLine(line, tally)) {
            ++articles;
        } else if (skipped++ == 0) {
            firstSkipped = lineNumber;
        }
    }
    // bad() separates a read error from the normal end of file, which also ends getline.
    if (in.bad()) return Fail(io, kExitRefused, "读取清单时出错：" + path);
    if (skipped > 0) {
        io.err << "跳过 " << skipped << " 行（不是清单的行，第一处在第 " << firstSkipped
               << " 行）\n";
    }
    // With no articles, the element libraries are never loaded.
    if (articles == 0) return Fail(io, kExitRefused, "清单中没有文章：" + path);
    SelectionData selection;
    if (Status built = BuildSelection(data, args, selection); !built)
        return Fail(io, kExitRefused, built.Message());
    const Result<std::vector<ElementUsage>> usage = tally.Finish(selection.selection.lookup);
    if (!usage) return Fail(io, kExitRefused, usage.Message());
    if (args.Switch("json").value_or(false)) {
        io.out << UsageJson(*usage, articles) << "\n";
        return kExitDone;
    }
    io.out << "文章 " << articles << " 篇\n";
    for (const std::string& line : UsageLines(*usage)) io.out << line << "\n";
    return kExitDone;
}

}  // namespace

const CliCommand& UsageCommand() {
    static const CliCommand command{
        "usage", kUsageHelp, {{"elements", true}, {"json", false}}, &Check, &RunUsage};
    return command;
}

}  // namespace proseloom
