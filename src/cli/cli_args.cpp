/*
 * Turns one command's words into a ParsedArgs by walking them left to right against that command's
 * OptionRule list. ParseArgs sorts each word into a positional, the "--" terminator, the "-h" help
 * flag or a long option. It hands long options to TakeOption, which may also consume the following
 * word as the value. Parsing stops at the first usage error, which is left in error while the
 * words before it stay recorded; Value and Switch then read the resulting maps.
 */
#include "cli/cli_args.h"

namespace proseloom {

namespace {

const OptionRule* FindRule(const std::vector<OptionRule>& rules, const std::string& name) {
    for (const OptionRule& rule : rules)
        if (rule.name == name) return &rule;
    return nullptr;
}

// Handles one "--..." word; returns how many extra words it used.
size_t TakeOption(ParsedArgs& parsed, const std::vector<OptionRule>& rules,
                  const std::vector<std::string>& args, size_t at) {
    // Example: "--type=number" gives name "type" and inline value "number"; "--type" alone leaves
    // inlineValue empty.
    std::string name = args[at].substr(2);
    std::optional<std::string> inlineValue;
    if (size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
    }
    // --help is accepted for every command whatever its rules, and even "--help=x" only sets help.
    if (name == "help") {
        parsed.help = true;
        return 0;
    }
    if (const OptionRule* rule = FindRule(rules, name)) {
        if (!rule->takesValue) {
            // A switch given "=value" records the error yet still sets the switch; ParseArgs then
            // stops on the error.
            if (inlineValue) parsed.error = "选项 --" + name + " 不带值";
            parsed.switches[name] = true;
            return 0;
        }
        if (inlineValue) {
            parsed.values[name] = *inlineValue;
            parsed.allValues[name].push_back(*inlineValue);
            return 0;
        }
        // A value option as the last word has no following word to take.
        if (at + 1 >= args.size()) {
            parsed.error = "选项 --" + name + " 缺少值";
            return 0;
        }
        parsed.values[name] = args[at + 1];
        parsed.allValues[name].push_back(args[at + 1]);
        // Returning 1 makes ParseArgs skip the value word, so a value that starts with "-" is
        // still taken as the value.
        return 1;
    }
    // Only reached when no rule has the full name, so a rule literally named "no-x" wins over
    // negating "x"; "--no-x=1" is always unknown.
    if (name.rfind("no-", 0) == 0 && !inlineValue) {
        const OptionRule* rule = FindRule(rules, name.substr(3));
        if (rule && (!rule->takesValue || rule->negatable)) {
            parsed.switches[name.substr(3)] = false;
            return 0;
        }
    }
    parsed.error = "未知选项：--" + name;
    return 0;
}

}  // namespace

std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<bool> ParsedArgs::Switch(const std::string& name) const {
    auto it = switches.find(name);
    if (it == switches.end()) return std::nullopt;
    return it->second;
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionRule>& rules) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    // The loop halts as soon as error is set, leaving later words unparsed.
    for (size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string& word = args[i];
        // A lone "-", single-character words and every word after "--" are positionals.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            parsed.positionals.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "-h") {
            parsed.help = true;
        } else if (word.rfind("--", 0) == 0) {
            i += TakeOption(parsed, rules, args, i);
        } else {
            parsed.error = "未知选项：" + word;
        }
    }
    return parsed;
}

}  // namespace proseloom
