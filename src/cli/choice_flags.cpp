#include <utility>

#include "cli/run_settings.h"
#include "core/engine/element_records.h"
#include "core/textio/text_files.h"

namespace proseloom {

namespace {

// A value option whose word must be one of a few names.
template <typename T>
std::string PickNamed(const ParsedArgs& args, const char* option,
                      std::initializer_list<std::pair<const char*, T>> names, T& target) {
    auto value = args.Value(option);
    if (!value) return {};
    for (const auto& [name, result] : names) {
        if (*value == name) {
            target = result;
            return {};
        }
    }
    return "--" + std::string(option) + " 的值不对：" + *value;
}

void SetSwitch(const ParsedArgs& args, const char* option, bool& target) {
    if (auto on = args.Switch(option)) target = *on;
}

void SetNumber(const ParsedArgs& args, const char* option, int& target) {
    if (auto value = args.Value(option)) target = ReadIntegerText(*value);
}

// "MIN-MAX" into two numbers; false when the text has no "-" between two numbers.
bool ParseRange(const std::string& text, int& low, int& high) {
    size_t dash = text.find('-', 1);
    if (dash == std::string::npos || dash + 1 >= text.size()) return false;
    low = ReadIntegerText(text.substr(0, dash));
    high = ReadIntegerText(text.substr(dash + 1));
    return true;
}

std::string SetRange(const ParsedArgs& args, const char* option, int& low, int& high,
                     bool* turnOn) {
    if (auto value = args.Value(option)) {
        if (!ParseRange(*value, low, high))
            return "--" + std::string(option) + " 需要 最小-最大，例如 2-4：" + *value;
        if (turnOn) *turnOn = true;
    }
    if (turnOn) SetSwitch(args, option, *turnOn);
    return {};
}

// A word list from a file, one word per line; turnOn (when given) follows the option.
bool SetWordList(const ParsedArgs& args, const char* option, std::string& words, bool* turnOn,
                 std::string& readError) {
    if (auto path = args.Value(option)) {
        ReadTextResult read = ReadTextFile(*path);
        if (!read.opened) {
            readError = "无法读取文件：" + *path;
            return false;
        }
        words = read.text;
        if (turnOn) *turnOn = true;
    }
    if (turnOn) SetSwitch(args, option, *turnOn);
    return true;
}

std::string ApplyOutput(const ParsedArgs& args, OutputSettings& o) {
    if (auto path = args.Value("out")) o.path = *path;
    if (auto ext = args.Value("ext")) o.extension = *ext;
    SetNumber(args, "folders", o.folderCount);
    SetNumber(args, "counter-start", o.counterStart);
    std::string error = PickNamed<OutputMode>(args, "mode",
        {{"folder", OutputMode::ToFolder}, {"single", OutputMode::SingleFile},
         {"site", OutputMode::SiteGroup}}, o.mode);
    if (error.empty())
        error = PickNamed<TextEncoding>(args, "encoding",
            {{"gbk", TextEncoding::Gbk}, {"utf8", TextEncoding::Utf8},
             {"unicode", TextEncoding::Utf16Le}}, o.encoding);
    if (error.empty())
        error = PickNamed<DuplicateMode>(args, "duplicates",
            {{"skip", DuplicateMode::Skip}, {"rename", DuplicateMode::Rename},
             {"overwrite", DuplicateMode::Overwrite}}, o.duplicateMode);
    if (error.empty())
        error = PickNamed<bool>(args, "counter", {{"letters", true}, {"digits", false}},
                                o.counterLetters);
    return error;
}

std::string ApplyTitle(const ParsedArgs& args, TitleSettings& t) {
    std::string error = PickNamed<TitleSource>(args, "title-source",
        {{"first-line", TitleSource::FirstLine}, {"random-sentence", TitleSource::RandomSentence}},
        t.source);
    if (error.empty())
        error = PickNamed<bool>(args, "when-long", {{"cut", true}, {"skip", false}}, t.cutWhenLong);
    if (error.empty()) error = SetRange(args, "random-length", t.lengthMin, t.lengthMax, &t.randomLength);
    if (error.empty()) error = SetRange(args, "insert-count", t.insertCountMin, t.insertCountMax, nullptr);
    SetNumber(args, "min-sentence", t.minSentenceLength);
    if (auto limit = args.Value("max-length")) {
        t.lengthLimit = ReadIntegerText(*limit);
        t.checkLength = true;
    }
    SetSwitch(args, "max-length", t.checkLength);
    if (auto pattern = args.Value("insert-pattern")) t.insertPattern = *pattern;
    SetSwitch(args, "remove-title", t.removeFromArticle);
    SetSwitch(args, "strip-symbols", t.stripSymbols);
    SetSwitch(args, "clear-title", t.clearTitle);
    SetSwitch(args, "insert-into-article", t.insertIntoArticle);
    SetSwitch(args, "avoid-tags", t.avoidTags);
    SetSwitch(args, "side-words", t.sideWords);
    SetSwitch(args, "either-side", t.eitherSide);
    return error;
}

}  // namespace

std::vector<OptionRule> GenerationOptionRules() {
    std::vector<OptionRule> rules;
    for (const char* name : {"template", "elements", "count", "out", "mode", "encoding", "ext",
                             "duplicates", "folders", "counter", "counter-start", "title-source",
                             "min-sentence", "when-long", "insert-pattern", "insert-count",
                             "left-words", "right-words", "seed"})
        rules.push_back({name, true});
    for (const char* name : {"random-length", "max-length", "insert-words"})
        rules.push_back({name, true, true});
    for (const char* name : {"remove-title", "strip-symbols", "clear-title", "insert-into-article",
                             "avoid-tags", "side-words", "either-side", "cross-element-same",
                             "stop-on-exhaustion", "only-sleeping"})
        rules.push_back({name, false});
    return rules;
}

std::string ApplyChoiceFlags(const ParsedArgs& args, RunChoices& choices, std::string& readError) {
    SetNumber(args, "count", choices.count);
    std::string error = ApplyOutput(args, choices.settings.output);
    if (error.empty()) error = ApplyTitle(args, choices.settings.title);
    if (!error.empty()) return error;
    SetSwitch(args, "cross-element-same", choices.options.crossElementSame);
    SetSwitch(args, "stop-on-exhaustion", choices.options.stopOnExhaustion);
    SetSwitch(args, "only-sleeping", choices.options.onlySleepingElements);
    TitleSettings& t = choices.settings.title;
    SetWordList(args, "insert-words", t.insertWords, &t.insertWord, readError) &&
        SetWordList(args, "left-words", t.leftWords, nullptr, readError) &&
        SetWordList(args, "right-words", t.rightWords, nullptr, readError);
    return {};
}

}  // namespace proseloom
