// "web thesaurus": synonyms, antonyms and related words of a word list.

#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "cli/text_support.h"
#include "cli/web_commands.h"
#include "core/textio/text_utils.h"
#include "core/web/thesaurus.h"

namespace proseloom {

namespace {

const char* kThesaurusHelp =
    "用法：proseloom-cli web thesaurus \"词1|词2\" [--template 模板 --separator 分隔符] [--site "
    "网址]\n"
    "查询近义词、反义词和相关词；每个词一行：词<TAB>近义词<TAB>反义词<TAB>相关词。\n"
    "  --template 模板   #结果词# 为结果词，#查询词# 为查询的词（默认 #结果词#）\n"
    "  --separator 分隔符 结果词之间的分隔（默认 |）\n"
    "  --site 网址       词库网站的地址（协议和主机；默认取自设置文件 [中文词库查询器] 的\n"
    "                    网站地址）\n"
    "没有拼音的词跳过并在标准错误上提示；查不到的词也在标准错误上提示。\n"
    "退出码：0 都查到了，1 有词查不到或被中断，2 用法错误。\n";

// Strips every trailing CR LF pair, then turns each inner CR LF into a space, so "甲\r\n乙\r\n"
// becomes "甲 乙". Lone '\n' and '\r' are left as they are.
std::string Line(std::string text) {
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    return ReplaceAll(text, "\r\n", " ");
}

int RunThesaurusTool(const ParsedArgs& args, CliStreams& io) {
    if (args.positionals.size() != 1) return Fail(io, kExitUsage, "web thesaurus 需要一个词表");
    ThesaurusOptions options;
    // An explicit --site wins, then the saved site from the settings file. With neither,
    // options.site keeps its default.
    if (std::optional<std::string> site = args.Value("site"))
        options.site = *site;
    else if (std::optional<std::string> saved =
                 SavedWebSection(args, kThesaurusSection)(kThesaurusSiteKey))
        options.site = *saved;
    options.wordTemplate = args.Value("template").value_or("#结果词#");
    options.separator = args.Value("separator").value_or("|");
    ThesaurusHooks hooks;
    hooks.message = [&io](const Status& message) { io.err << message.Message() << '\n'; };
    hooks.stop = [] { return InterruptRequested(); };
    bool missing = false;
    // Each word is queried separately, and empty pieces such as those in "a||b" are skipped.
    for (const std::string& word : SplitText(args.positionals[0], "|")) {
        if (word.empty()) continue;
        const ThesaurusResult result = RunThesaurus({word}, options, hooks);
        // Stops at once with exit 1. Lines already written for earlier words stay on standard
        // output.
        if (result.stopped) return Fail(io, kExitRefused, "查询被中断");
        if (!result.notFound.empty()) {
            io.err << "查不到：" << word << '\n';
            missing = true;
            continue;
        }
        // A word that comes back with no synonyms writes no line and is not counted as missing.
        if (result.synonyms.empty()) continue;
        io.out << word << '\t' << Line(result.synonyms) << '\t' << Line(result.antonyms) << '\t'
               << Line(result.related) << '\n';
        io.out.flush();
    }
    if (!io.out) return Fail(io, kExitRefused, "无法写出结果");
    return missing ? kExitRefused : kExitDone;
}

}  // namespace

const WebTool& WebThesaurusTool() {
    static const WebTool tool = {"thesaurus",
                                 "查询近义词、反义词和相关词",
                                 kThesaurusHelp,
                                 {{"template", true}, {"separator", true}, {"site", true}},
                                 RunThesaurusTool};
    return tool;
}

}  // namespace proseloom
