/*
 * Turns parsed generation options into RunChoices and prints saved choices back as flags. Value
 * options go through PickNamed for fixed words, SetNumber and SetRange for strict decimal numbers
 * and SetWordList for word files, each leaving its target untouched when the option is absent. The
 * string helpers return empty or a Chinese usage message, and ApplyChoiceFlags, ApplyOutput and
 * ApplyTitle chain them so the first message skips later value options. Word files are read
 * separately by ReadWordListFlags, which returns a Status because a file can fail to open.
 */
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/run_settings.h"
#include "core/textio/text_files.h"

namespace proseloom {

namespace {

// Word and value pairs scanned in order; word to value and value back to word both go through the
// same table.
template <typename T>
using NameTable = std::initializer_list<std::pair<const char*, T>>;

// The words of the choice flags; the defaults text prints choices back with them.
const NameTable<OutputMode> kModeNames = {{"folder", OutputMode::ToFolder},
                                          {"single", OutputMode::SingleFile},
                                          {"site", OutputMode::SiteGroup}};
const NameTable<TextEncoding> kEncodingNames = {
    {"gbk", TextEncoding::Gbk}, {"utf8", TextEncoding::Utf8}, {"unicode", TextEncoding::Utf16Le}};
const NameTable<DuplicateMode> kDuplicateNames = {{"skip", DuplicateMode::Skip},
                                                  {"rename", DuplicateMode::Rename},
                                                  {"overwrite", DuplicateMode::Overwrite}};

// A value option whose word must be one of a few names.
template <typename T>
std::string PickNamed(const ParsedArgs& args, const char* option, NameTable<T> names, T& target) {
    // Words must match exactly, so case and spaces count; on no match target keeps its old value
    // and the message names the option and the word given.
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

template <typename T>
std::string NameOf(NameTable<T> names, T value) {
    for (const auto& [name, result] : names)
        if (result == value) return name;
    return "?";
}

// Changes target only when the switch was given, so an unmentioned switch keeps the saved choice.
void SetSwitch(const ParsedArgs& args, const char* option, bool& target) {
    if (auto on = args.Switch(option)) target = *on;
}

// A whole decimal number from low to INT_MAX: no sign, spaces, fractions or trailing letters,
// so a typo is refused instead of becoming a different number.
std::optional<int> StrictNumber(std::string_view text, int low) {
    int value = 0;
    const char* end = text.data() + text.size();
    // The first-character test refuses a sign or a space, since from_chars would accept a leading
    // minus; too-big numbers fail as result_out_of_range and trailing text leaves stop short of
    // end. Example: 007 gives 7, while 12x and 99999999999 are refused.
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end || value < low) return std::nullopt;
    return value;
}

std::string SetNumber(const ParsedArgs& args, const char* option, int low, int& target) {
    auto value = args.Value(option);
    if (!value) return {};
    auto number = StrictNumber(*value, low);
    if (!number)
        return "--" + std::string(option) + " 需要 " + std::to_string(low) + " 到 " +
               std::to_string(INT_MAX) + " 之间的整数：" + *value;
    target = *number;
    return {};
}

// "MIN-MAX" with MIN <= MAX into two numbers.
bool ParseRange(const std::string& text, int& low, int& high) {
    // Splits at the first dash: 2-4 gives 2 and 4, while -3 and 2--4 fail because a part does not
    // start with a digit, and 4-2 fails on min > max.
    size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    auto min = StrictNumber(std::string_view(text).substr(0, dash), 0);
    auto max = StrictNumber(std::string_view(text).substr(dash + 1), 0);
    if (!min || !max || *min > *max) return false;
    // low and high are written only after both numbers pass, so a refused range leaves the saved
    // pair intact.
    low = *min;
    high = *max;
    return true;
}

std::string SetRange(const ParsedArgs& args, const char* option, int& low, int& high,
                     bool* turnOn) {
    // A valid range also turns the feature on; the switch form of the same option, read after, can
    // still set turnOn either way.
    if (auto value = args.Value(option)) {
        if (!ParseRange(*value, low, high))
            return "--" + std::string(option) + " 需要 最小-最大（0 到 " + std::to_string(INT_MAX) +
                   " 之间的整数，最小不大于最大），例如 2-4：" + *value;
        if (turnOn) *turnOn = true;
    }
    if (turnOn) SetSwitch(args, option, *turnOn);
    return {};
}

// A word list from a file, one word per line; turnOn (when given) follows the option.
Status SetWordList(const ParsedArgs& args, const char* option, std::string& words, bool* turnOn) {
    if (auto path = args.Value(option)) {
        // On a failed open the read's failure Status is returned and words keep their old text; on
        // success the whole file text replaces them.
        ReadTextResult read = ReadTextFile(*path);
        if (!read.opened) return read.failure;
        words = read.text;
        if (turnOn) *turnOn = true;
    }
    if (turnOn) SetSwitch(args, option, *turnOn);
    return {};
}

std::string ApplyOutput(const ParsedArgs& args, OutputSettings& o) {
    if (auto path = args.Value("out")) o.path = *path;
    if (auto ext = args.Value("ext")) o.extension = *ext;
    std::string error = SetNumber(args, "folders", 0, o.folderCount);
    if (error.empty()) error = SetNumber(args, "counter-start", 0, o.counterStart);
    if (error.empty()) error = PickNamed(args, "mode", kModeNames, o.mode);
    if (error.empty()) error = PickNamed(args, "encoding", kEncodingNames, o.encoding);
    if (error.empty()) error = PickNamed(args, "duplicates", kDuplicateNames, o.duplicateMode);
    // letters maps to true and digits to false in counterLetters.
    if (error.empty())
        error = PickNamed<bool>(args, "counter", {{"letters", true}, {"digits", false}},
                                o.counterLetters);
    return error;
}

std::string ApplyTitle(const ParsedArgs& args, TitleSettings& t) {
    std::string error = PickNamed<TitleSource>(
        args, "title-source",
        {{"first-line", TitleSource::FirstLine}, {"random-sentence", TitleSource::RandomSentence}},
        t.source);
    if (error.empty())
        error = PickNamed<bool>(args, "when-long", {{"cut", true}, {"skip", false}}, t.cutWhenLong);
    if (error.empty())
        error = SetRange(args, "random-length", t.lengthMin, t.lengthMax, &t.randomLength);
    if (error.empty())
        error = SetRange(args, "insert-count", t.insertCountMin, t.insertCountMax, nullptr);
    if (error.empty()) error = SetNumber(args, "min-sentence", 0, t.minSentenceLength);
    if (error.empty()) error = SetNumber(args, "max-length", 1, t.lengthLimit);
    // Giving a max-length value also turns the length check on, before the switch form may
    // override it.
    if (args.Value("max-length")) t.checkLength = true;
    SetSwitch(args, "max-length", t.checkLength);
    if (auto pattern = args.Value("insert-pattern")) t.insertPattern = *pattern;
    // These switches are applied even when an earlier value option failed; the caller still gets
    // that first message.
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

// Prints count, out, mode, encoding, ext and duplicates as two-space indented option lines, with
// words taken back from the name tables.
std::string ChoicesAsFlags(const RunChoices& choices) {
    const OutputSettings& o = choices.settings.output;
    return "  --count " + std::to_string(choices.count) + "\n  --out " + o.path + "\n  --mode " +
           NameOf(kModeNames, o.mode) + "\n  --encoding " + NameOf(kEncodingNames, o.encoding) +
           "\n  --ext " + o.extension + "\n  --duplicates " +
           NameOf(kDuplicateNames, o.duplicateMode) + "\n";
}

// template, elements and seed are accepted here though no function in this file reads them.
std::vector<OptionRule> GenerationOptionRules() {
    std::vector<OptionRule> rules;
    for (const char* name :
         {"template", "elements", "count", "out", "mode", "encoding", "ext", "duplicates",
          "folders", "counter", "counter-start", "title-source", "min-sentence", "when-long",
          "insert-pattern", "insert-count", "left-words", "right-words", "seed"})
        rules.push_back({name, true});
    // These three carry a third field; they are the options that SetRange, SetWordList and
    // ApplyTitle read both as a value and as a switch.
    for (const char* name : {"random-length", "max-length", "insert-words"})
        rules.push_back({name, true, true});
    for (const char* name :
         {"remove-title", "strip-symbols", "clear-title", "insert-into-article", "avoid-tags",
          "side-words", "either-side", "cross-element-same", "stop-on-exhaustion", "only-sleeping"})
        rules.push_back({name, false});
    return rules;
}

std::string ApplyChoiceFlags(const ParsedArgs& args, RunChoices& choices) {
    std::string error = SetNumber(args, "count", 1, choices.count);
    if (error.empty()) error = ApplyOutput(args, choices.settings.output);
    if (error.empty()) error = ApplyTitle(args, choices.settings.title);
    // A usage message returns before the run-wide switches are read.
    if (!error.empty()) return error;
    SetSwitch(args, "cross-element-same", choices.options.crossElementSame);
    SetSwitch(args, "stop-on-exhaustion", choices.options.stopOnExhaustion);
    SetSwitch(args, "only-sleeping", choices.options.onlySleepingElements);
    return {};
}

Status ReadWordListFlags(const ParsedArgs& args, RunChoices& choices) {
    TitleSettings& t = choices.settings.title;
    // Each list is read only while the previous ones succeeded, and the first failure is returned.
    Status read = SetWordList(args, "insert-words", t.insertWords, &t.insertWord);
    if (read) read = SetWordList(args, "left-words", t.leftWords, nullptr);
    if (read) read = SetWordList(args, "right-words", t.rightWords, nullptr);
    return read;
}

}  // namespace proseloom
