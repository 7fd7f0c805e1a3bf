#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace proseloom {

// One option a command accepts. Options with a value take the next word (or "--name=value");
// switches are "--name" (true) and "--no-name" (false).
struct OptionRule {
    std::string name;  // without the leading "--"
    bool takesValue = false;
    bool negatable = false;  // a value option that also has a "--no-name" switch form
};

// A command line cut into positional words, option values and switches.
struct ParsedArgs {
    std::vector<std::string> positionals;
    std::map<std::string, std::string> values;                  // the last value of each option
    std::map<std::string, std::vector<std::string>> allValues;  // every value, in order
    std::map<std::string, bool> switches;
    bool help = false;  // --help or -h was given
    std::string error;  // a usage error, empty when the line was understood

    // The value of an option, when given.
    std::optional<std::string> Value(const std::string& name) const;
    // The state of a switch, when given in either form.
    std::optional<bool> Switch(const std::string& name) const;
};

// Cuts args (without the program and command words) by the options of one command.
// "--" ends the options; unknown options and missing values set error.
ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionRule>& rules);

}  // namespace proseloom
