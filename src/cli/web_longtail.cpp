// "web longtail": the long-tail keyword collector.

#include <charconv>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "cli/text_support.h"
#include "cli/web_commands.h"
#include "core/settings/data_folder.h"
#include "core/textio/text_utils.h"
#include "core/web/longtail_files.h"
#include "core/web/longtail_run.h"

namespace proseloom {

namespace {

const char* kLongTailHelp =
    "用法：proseloom-cli web longtail --keywords 文件 [--engines 列表] [--levels N] [--max N]\n"
    "         [--delay 秒] [--[no-]must-contain] [--[no-]fuzzy] [--include \"a|b\"]\n"
    "         [--exclude \"c|d\"] [--engine-base 引擎=网址]... [--out-dir 目录]\n"
    "采集搜索引擎的相关搜索（长尾词），一层接一层；每采到一个写一行“关键词<TAB>长尾词”到\n"
    "标准输出，并按关键词写入 目录/长尾词/关键词.txt（GB18030，CR LF）。\n"
    "  --keywords 文件     关键词，每行一个（- 为标准输入）；重复的只采一次\n"
    "  --engines 列表      baidu,sogou,haosou,google,taobao（或 百度,搜狗,好搜,谷歌,淘宝），\n"
    "                      默认 baidu,sogou,haosou\n"
    "  --levels N          层次（默认 3）\n"
    "  --max N             每个关键词最多采集的数量，0 为不限（默认 1000）\n"
    "  --delay 秒          每搜索一个词后的延时，可有小数（默认 4）\n"
    "  --[no-]must-contain 长尾词必须含关键词（默认是）\n"
    "  --[no-]fuzzy        不含关键词时按相似度（大于 69）放行（默认是）\n"
    "  --include \"a|b\"     必须包含其中一个词\n"
    "  --exclude \"c|d\"     不能包含其中任何一个词\n"
    "  --engine-base 引擎=网址  该引擎的地址（协议和主机），可重复；其余设置取自数据目录\n"
    "                      设置文件的 [长尾词采集器] 一节（与窗口相同）\n"
    "  --out-dir 目录      结果目录（默认数据目录）\n"
    "Ctrl-C 停止采集，已采到的都已写入文件。无法识别的网页、读取失败和写不了的文件会在\n"
    "标准错误上提示。退出码：0 完成，1 文件写不了或被中断，2 用法错误。\n";

// Engines are marked by their enum index, so duplicates in the list are harmless. Full-width
// commas are turned into ASCII commas first, so "baidu，sogou" works, and empty names from ",," are
// skipped. An unknown name fails at once.
Result<std::vector<EngineProfile>> EnginesOf(const ParsedArgs& args) {
    std::vector<bool> chosen(kLongTailEngineCount, false);
    const std::string list = args.Value("engines").value_or("baidu,sogou,haosou");
    for (const std::string& name : SplitText(ReplaceAll(list, "，", ","), ",")) {
        if (name.empty()) continue;
        const std::optional<LongTailEngine> engine = EngineByName(name);
        if (!engine) return Status::Failure("未知的搜索引擎：" + name);
        chosen[static_cast<std::size_t>(*engine)] = true;
    }
    std::map<std::string, std::string> settings;
    // Every --engine-base occurrence is read from allValues, not only the last one.
    const auto found = args.allValues.find("engine-base");
    for (const std::string& pair :
         found == args.allValues.end() ? std::vector<std::string>{} : found->second) {
        const std::size_t equals = pair.find('=');
        const auto engine =
            EngineByName(equals == std::string::npos ? pair : pair.substr(0, equals));
        // Each occurrence must name a known engine, contain '=' and have a non-empty address after
        // it. "baidu=" and "baidu" both fail.
        if (!engine || equals == std::string::npos || equals + 1 >= pair.size())
            return Status::Failure("--engine-base 需要 引擎=网址：" + pair);
        // The key is the engine caption plus "地址", the same form the saved settings section uses,
        // so a command-line value replaces the saved one.
        settings[std::string(EngineCaption(*engine)) + "地址"] = pair.substr(equals + 1);
    }
    const SavedWebSetting saved = SavedWebSection(args, kLongTailSection);
    // Captures by reference. This is valid because the lookup is used only by the
    // EngineProfileFrom calls below, inside this function.
    const SettingLookup lookup = [&settings, &saved](const std::string& key) {
        const auto value = settings.find(key);
        return value == settings.end() ? saved(key) : std::optional<std::string>(value->second);
    };
    std::vector<EngineProfile> engines;
    // Profiles are built in enum order, not in the order the engines were listed.
    for (int i = 0; i < kLongTailEngineCount; ++i)
        if (chosen[static_cast<std::size_t>(i)])
            engines.push_back(EngineProfileFrom(static_cast<LongTailEngine>(i), lookup));
    // Reached with --engines "" or ",", for example.
    if (engines.empty()) return Status::Failure("总得选一个采集引擎吧");
    return engines;
}

// Like the positive-number flags but also accepts 0, so "--max 0" (no limit, per the help) is
// valid.
Result<int> WholeFlag(const ParsedArgs& args, const std::string& name, int fallback) {
    const std::optional<std::string> text = args.Value(name);
    if (!text) return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < 0)
        return Status::Failure("--" + name + " 需要非负整数：" + *text);
    return value;
}

// The default "4" goes through the same parsing as user text. Fractions such as "1.5" are
// accepted; the range is 0 to 86400 seconds inclusive.
Result<double> DelayFlag(const ParsedArgs& args) {
    const std::string text = args.Value("delay").value_or("4");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 86400)
        return Status::Failure("--delay 需要 0 到 86400 的秒数：" + text);
    return value;
}

Result<LongTailOptions> OptionsOf(const ParsedArgs& args) {
    LongTailOptions options;
    Result<std::vector<EngineProfile>> engines = EnginesOf(args);
    if (!engines) return engines.GetStatus();
    options.engines = std::move(*engines);
    Result<int> levels = WholeFlag(args, "levels", 3);
    Result<int> maximum = WholeFlag(args, "max", 1000);
    Result<double> delay = DelayFlag(args);
    // All three flags are parsed first. The first failing one, in the order levels, max, delay, is
    // the one reported.
    for (const Status* problem : {&levels.GetStatus(), &maximum.GetStatus(), &delay.GetStatus()})
        if (!problem->Ok()) return *problem;
    // "--levels 0" passes WholeFlag but is raised to one level.
    options.levels = std::max(1, *levels);
    options.maximum = *maximum;
    options.delaySeconds = *delay;
    LongTailFilters& filters = options.filters;
    filters.mustContain = args.Switch("must-contain").value_or(true);
    filters.fuzzy = args.Switch("fuzzy").value_or(true);
    filters.includeWords = args.Value("include").value_or("");
    // A filter is enabled whenever its flag is given, even as an empty string.
    filters.include = args.Value("include").has_value();
    filters.excludeWords = args.Value("exclude").value_or("");
    filters.exclude = args.Value("exclude").has_value();
    // --out-dir wins. Otherwise the data folder comes from this tool's --home, then from the
    // --home given before "web". The results go into the kLongTailFolderName subfolder.
    const std::string base = args.Value("out-dir").value_or(
        ResolveDataFolder(args.Value("home").value_or(WebHomeOption())));
    options.folder = base + "/" + kLongTailFolderName;
    return options;
}

// Exit codes follow the order of checks: a missing --keywords, extra words or bad options give 2;
// an unreadable keyword file gives 1; a file with no keywords gives 2.
int RunLongTailTool(const ParsedArgs& args, CliStreams& io) {
    const std::optional<std::string> keywords = args.Value("keywords");
    if (!keywords) return Fail(io, kExitUsage, "web longtail 需要 --keywords 文件");
    if (!args.positionals.empty())
        return Fail(io, kExitUsage, "多余的参数：" + args.positionals[0]);
    Result<LongTailOptions> options = OptionsOf(args);
    if (!options) return FailWith(io, kExitUsage, options.GetStatus());
    Result<std::string> text = ReadInputText({*keywords}, TextEncoding::Auto);
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    const std::vector<std::string> seeds = SeedKeywords(*text);
    if (seeds.empty()) return Fail(io, kExitUsage, "没有关键词：" + *keywords);
    LongTailHooks hooks;
    // Each phrase is flushed as soon as it is collected, so the output can be followed while the
    // run continues.
    hooks.phrase = [&io](const std::string& seed, const std::string& phrase) {
        io.out << seed << '\t' << phrase << '\n';
        io.out.flush();
    };
    hooks.warning = [&io](const Status& warning) { io.err << warning.Message() << '\n'; };
    hooks.stop = [] { return InterruptRequested(); };
    const LongTailReport report = RunLongTail(seeds, *options, hooks);
    // The summary goes to standard error even when the run was stopped.
    io.err << "采集了 " << report.collected << " 个长尾词（" << report.seeds << " 个关键词，搜索 "
           << report.searched << " 次）；结果在 " << options->folder << "\n";
    // A failed write to standard output takes precedence over an interruption, which in turn takes
    // precedence over unwritable result files. All three give exit 1.
    if (!io.out) return Fail(io, kExitRefused, "无法写出结果");
    if (report.stopped) return Fail(io, kExitRefused, "采集被中断");
    return report.unwrittenFiles > 0 ? kExitRefused : kExitDone;
}

}  // namespace

const WebTool& WebLongTailTool() {
    static const WebTool tool = {"longtail",
                                 "采集搜索引擎的长尾词",
                                 kLongTailHelp,
                                 {{"keywords", true},
                                  {"engines", true},
                                  {"levels", true},
                                  {"max", true},
                                  {"delay", true},
                                  {"must-contain"},
                                  {"fuzzy"},
                                  {"include", true},
                                  {"exclude", true},
                                  {"engine-base", true},
                                  {"out-dir", true},
                                  {"home", true}},
                                 RunLongTailTool};
    return tool;
}

}  // namespace proseloom
