#pragma once
// The `web` group: the web tools on the command line, without a data folder.

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/textio/status.h"
#include "core/textio/text_files.h"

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
const WebTool& WebFindTool();
const WebTool& WebTitlesTool();
const WebTool& WebLongTailTool();
const WebTool& WebThesaurusTool();

// Every web tool, in the order help lists them (also the command table's).
const std::vector<const WebTool*>& WebTools();

// --encoding auto|gbk|utf8 (auto when absent).
Result<TextEncoding> EncodingFlag(const ParsedArgs& args);

// A whole number of at least `least` from flag `name`, or `fallback` when the flag is absent.
template <typename Number>
Result<Number> NumberFlag(const ParsedArgs& args, const std::string& name, Number fallback,
                          Number least = 1) {
    const std::optional<std::string> text = args.Value(name);
    if (!text) return fallback;
    Number value{};
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < least) {
        return Status::Failure(
            "--" + name +
            (least == 1 ? " 需要正整数：" : " 需要不小于 " + std::to_string(least) + " 的整数：") +
            *text);
    }
    return value;
}

// Runs "web TOOL ..." (the words after "web") and returns the exit code.
// `home`: the --home given before "web", for the tools that write into the data folder.
int RunWebCommand(const std::vector<std::string>& words, CliStreams& io,
                  const std::string& home = {});

// The --home of the running "web" command; empty when none was given.
const std::string& WebHomeOption();

// A key of `section` in the settings file of the data folder (--home), so the command line asks
// the services the windows ask; none when the key or the file is absent (nothing is created).
using SavedWebSetting = std::function<std::optional<std::string>(const std::string& key)>;
SavedWebSetting SavedWebSection(const ParsedArgs& args, const std::string& section);

}  // namespace proseloom
