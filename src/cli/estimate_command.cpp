/*
 * Implements the estimate command, which counts how many distinct articles the chosen templates
 * and element libraries can yield without writing any file. It starts from the saved run choices
 * and lays the command-line flags over them. It then builds the template and element selection and
 * passes it to EstimateCapacity. The result is printed as the text lines from CapacityLines, or as
 * one JSON object built by hand from JsonString and snprintf-formatted numbers. Check runs the
 * flags against a throwaway RunChoices before any data is loaded, and RunEstimate applies them
 * again to the real choices.
 */
#include <cstdio>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/json_text.h"
#include "cli/run_selection.h"
#include "cli/run_settings.h"
#include "core/engine/capacity.h"

namespace proseloom {

namespace {

const char* kEstimateHelp =
    "用法：proseloom-cli [--home DIR] estimate [--template 库[/模板]] [--elements 库1[,库2...]]\n"
    "                    [--count N] [--cross-element-same] [--stop-on-exhaustion]\n"
    "                    [--only-sleeping] [--json]\n"
    "估算所选模板和元素库能生成多少篇不同的文章，不写任何文件：\n"
    "  不同文章的篇数（每个引用的可选内容之积，包括嵌套的引用；精确的整数），\n"
    "  随机、编号、时间元素生成的值不计上限（“无上限”）；\n"
    "  每个顺序或不重复的元素在多少篇之后调完，以及之后的情形；\n"
    "  生成 N 篇（--count，默认是保存的生成篇数）时预计有多少篇完全相同；\n"
    "  以及这些数字所依据的假定。\n"
    "选择和选项的默认值同 generate。--json 输出一个 JSON 对象。\n"
    "退出码：0 完成，1 选择不全或元素读不出，2 用法错误。\n";

// Any positional argument is rejected and the first one is named. Flags are tried on a scratch
// RunChoices so that a bad value is reported as a usage error before the workspace is read.
std::string Check(const ParsedArgs& args) {
    if (!args.positionals.empty()) return "多余的参数：" + args.positionals[0];
    RunChoices scratch;
    return ApplyChoiceFlags(args, scratch);
}

// The window's refusal when something is missing from the selection, or empty.
std::string MissingSelection(const RunSelection& selection) {
    // The checks run in this order and only the first failing one is reported, so a missing
    // template choice hides an empty element selection.
    if (!selection.templateSelected) return "请先选定一个模板或模板库（用 --template 指定）";
    if (selection.templates.empty()) return "模板库下没有模板，请先添加一个模板！";
    if (selection.elementLibraries.empty()) return "请先打勾至少一个元素库（用 --elements 指定）";
    return {};
}

// Maps the run-out behaviour to the word used in the JSON. The empty return after the switch only
// covers a value outside the three listed enumerators.
std::string RunOutKey(RunOut runOut) {
    switch (runOut) {
        case RunOut::Restarts:
            return "restart";
        case RunOut::Sleeps:
            return "sleep";
        case RunOut::StopsRun:
            return "stop";
    }
    return {};
}

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    // A comma is added only once the output holds more than the opening bracket, so the first item
    // gets none and an empty list gives [].
    for (const std::string& item : items) out += (out.size() > 1 ? "," : "") + JsonString(item);
    return out + "]";
}

std::string ElementJson(const ElementCapacity& e) {
    char draws[32];
    // %.6g keeps the JSON number short: 1.5 stays 1.5, and 0.3333333333 is written as 0.333333.
    std::snprintf(draws, sizeof draws, "%.6g", e.drawsPerArticle);
    std::string out = "{\"name\":" + JsonString(e.name) +
                      ",\"type\":" + JsonString(std::string(ElementTypeCaption(e.type))) +
                      ",\"blocks\":" + std::to_string(e.blocks) + ",\"drawsPerArticle\":" + draws;
    // Both run-out keys are written only for elements with a run-out count; other elements leave
    // them out rather than writing null.
    if (e.runsOutAfter) {
        out += ",\"runsOutAfter\":" + std::to_string(*e.runsOutAfter) + ",\"afterRunOut\":\"" +
               RunOutKey(e.atRunOut) + "\"";
    }
    return out + "}";
}

void PrintJson(std::ostream& out, const CapacityEstimate& estimate, int count) {
    char duplicates[32];
    std::snprintf(duplicates, sizeof duplicates, "%.6g", ExpectedDuplicates(estimate, count));
    // An unbounded estimate writes articles as null. Otherwise the exact integer is written as a
    // JSON string from its text form, so every digit is kept whatever its size.
    out << "{\"articles\":"
        << (estimate.unbounded ? std::string("null") : JsonString(estimate.articles.Text()))
        << ",\"unbounded\":" << (estimate.unbounded ? "true" : "false")
        << ",\"unboundedBy\":" << JsonList(estimate.unboundedBy) << ",\"elements\":[";
    for (std::size_t i = 0; i < estimate.elements.size(); ++i)
        out << (i ? "," : "") << ElementJson(estimate.elements[i]);
    out << "],\"unknownNames\":" << JsonList(estimate.unknownNames) << ",\"count\":" << count
        << ",\"expectedDuplicates\":" << duplicates
        << ",\"assumptions\":" << JsonList(estimate.assumptions) << "}\n";
}

int RunEstimate(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    // The saved settings are the defaults, and flags given on the command line override them. A
    // flag error at this point ends the command with the usage exit code.
    RunChoices choices = ReadSavedChoices(data.Settings());
    if (std::string usage = ApplyChoiceFlags(args, choices); !usage.empty())
        return Fail(io, kExitUsage, usage);
    SelectionData selection;
    if (Status built = BuildSelection(data, args, selection); !built)
        return Fail(io, kExitRefused, built.Message());
    if (std::string missing = MissingSelection(selection.selection); !missing.empty())
        return Fail(io, kExitRefused, missing);
    const Result<CapacityEstimate> estimate = EstimateCapacity(
        selection.selection.templates, selection.selection.lookup, choices.options);
    if (!estimate) return Fail(io, kExitRefused, estimate.Message());
    // --json is a switch and counts as false when it is absent, so plain text lines are the
    // default output.
    if (args.Switch("json").value_or(false)) {
        PrintJson(io.out, *estimate, choices.count);
        return kExitDone;
    }
    for (const std::string& line : CapacityLines(*estimate, choices.count)) io.out << line << "\n";
    return kExitDone;
}

std::vector<OptionRule> EstimateOptionRules() {
    std::vector<OptionRule> rules;
    for (const char* name : {"template", "elements", "count"}) rules.push_back({name, true});
    for (const char* name : {"cross-element-same", "stop-on-exhaustion", "only-sleeping", "json"})
        rules.push_back({name, false});
    return rules;
}

}  // namespace

const CliCommand& EstimateCommand() {
    static const CliCommand command{"estimate", kEstimateHelp, EstimateOptionRules(), &Check,
                                    &RunEstimate};
    return command;
}

}  // namespace proseloom
