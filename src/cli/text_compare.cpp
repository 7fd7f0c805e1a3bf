/*
 * Implements the compare text tool, whose first positional picks the mode. words and text read two
 * files and compare their contents. url compares the other two positionals directly as addresses.
 * RunCompare validates --side and rejects url-only options in the other modes. Each mode then
 * passes its two sides to PrintSides, or, for text, writes one HTML fragment or a two-column page.
 * A side of 0 means both sides.
 */
#include <ostream>

#include "cli/cli_app.h"
#include "cli/text_support.h"
#include "core/texttools/compare.h"
#include "core/texttools/url_compare.h"

namespace proseloom {

namespace {

const char* kCompareHelp =
    "用法：proseloom-cli text compare words 文件1 文件2 [--side 1|2]\n"
    "      proseloom-cli text compare text 文件1 文件2 [--side 1|2]\n"
    "      proseloom-cli text compare url URL1 URL2 [--no-names] [--values]\n"
    "                                 [--decode none|utf8|gbk] [--side 1|2] [--common]\n"
    "words  两个关键词列表（每行一个，空行不算）各自多出的词；相同的词一个抵消一个。\n"
    "text   两个文本逐行比对，输出标出差别的 HTML：红色是对应词中不同的字，紫色是独有的词。\n"
    "url    两个网址的参数比对：输出各自的不同参数（每行一个），--common 时输出同参网址。\n"
    "  --side 1|2          只输出这一边的结果（默认两边都输出：第2边的行前加制表符；\n"
    "                      text 则输出左右两栏的网页）\n"
    "  --no-names          不比较参数名（这时每个参数都算不同）\n"
    "  --values            参数值也要相同才算相同参数\n"
    "  --decode D          先按 utf8 或 gbk 解码参数名和参数值（默认 none）\n"
    "  --common            输出由相同参数组成的网址（同参），而不是不同参数\n"
    "文件名为 - 时取标准输入（只能一个）。\n";

// Prints one side's lines, or both with the second side's behind a tab, as `comm` does.
int PrintSides(const std::vector<std::string_view>& first,
               const std::vector<std::string_view>& second, int side, const ParsedArgs& args,
               CliStreams& io) {
    TextWriter writer(io.out, args);
    // going becomes false at the first failed write, and every later line is then skipped.
    bool going = true;
    if (side != 2)
        for (std::string_view line : first)
            if (going) going = writer.Line(line);
    if (side != 1)
        for (std::string_view line : second)
            if (going)
                going = side == 2 ? writer.Line(line) : writer.Text("\t") && writer.Line(line);
    return FinishOutput(writer, io);
}

// Both files, each read on its own.
Result<std::pair<std::string, std::string>> ReadPair(const ParsedArgs& args) {
    // positionals[0] is the mode, so the files are at 1 and 2. The encoding was already validated
    // by RunTextCommand.
    const TextEncoding encoding = *InputEncoding(args);
    Result<std::string> first = ReadInputText({args.positionals[1]}, encoding);
    if (!first) return first.GetStatus();
    Result<std::string> second = ReadInputText({args.positionals[2]}, encoding);
    if (!second) return second.GetStatus();
    return std::pair{std::move(*first), std::move(*second)};
}

int CompareWordFiles(const ParsedArgs& args, int side, CliStreams& io) {
    Result<std::pair<std::string, std::string>> texts = ReadPair(args);
    if (!texts) return FailWith(io, kExitRefused, texts.GetStatus());
    const WordCompareResult result = CompareWords(texts->first, texts->second);
    return PrintSides(result.onlyFirst, result.onlySecond, side, args, io);
}

// The page of both sides in two columns, for a browser.
std::string SideBySidePage(const TextCompareHtml& html, const ParsedArgs& args) {
    const std::string encoding = args.Value("out-encoding").value_or("utf8");
    // The meta charset follows --out-encoding: gbk gives gb18030, unicode gives utf-16, and
    // anything else, including an absent option, gives utf-8.
    const char* charset =
        encoding == "gbk" ? "gb18030" : (encoding == "unicode" ? "utf-16" : "utf-8");
    return std::string("<!DOCTYPE html><html><head><meta charset=\"") + charset +
           "\"></head><body><table><tr><td valign=top>" + html.first + "</td><td valign=top>" +
           html.second + "</td></tr></table></body></html>";
}

int CompareTextFiles(const ParsedArgs& args, int side, CliStreams& io) {
    Result<std::pair<std::string, std::string>> texts = ReadPair(args);
    if (!texts) return FailWith(io, kExitRefused, texts.GetStatus());
    const TextCompareHtml html = CompareTexts(texts->first, texts->second);
    TextWriter writer(io.out, args);
    // With no --side, the complete page is written. 1 or 2 writes only that side's fragment,
    // without the page around it.
    writer.Line(side == 1 ? html.first : side == 2 ? html.second : SideBySidePage(html, args));
    return FinishOutput(writer, io);
}

int CompareUrlArgs(const ParsedArgs& args, int side, CliStreams& io) {
    Result<int> decoding =
        ChoiceFlag(args, "decode", 0, {{"none", 0}, {"utf8", 1}, {"gbk", 2}}, "none、utf8 或 gbk");
    if (!decoding) return FailWith(io, kExitUsage, decoding.GetStatus());
    UrlCompareOptions options;
    // Names are compared unless the switch is given as false; an absent switch counts as true.
    options.names = args.Switch("names").value_or(true);
    options.values = args.Switch("values").value_or(false);
    options.decoding = static_cast<UrlDecoding>(*decoding);
    const UrlCompareResult result = CompareUrls(args.positionals[1], args.positionals[2], options);
    if (args.Switch("common").value_or(false))
        return PrintSides({result.first.common}, {result.second.common}, side, args, io);
    // The views point into result's strings, which live until this function returns, so they
    // remain valid through PrintSides.
    const auto views = [](const std::vector<std::string>& lines) {
        return std::vector<std::string_view>(lines.begin(), lines.end());
    };
    return PrintSides(views(result.first.different), views(result.second.different), side, args,
                      io);
}

int RunCompare(const ParsedArgs& args, CliStreams& io) {
    if (args.positionals.size() != 3)
        return Fail(io, kExitUsage, "需要比对方式（words、text 或 url）和两个比对对象");
    Result<int> side = ChoiceFlag(args, "side", 0, {{"1", 1}, {"2", 2}}, "1 或 2");
    if (!side) return FailWith(io, kExitUsage, side.GetStatus());
    const std::string& mode = args.positionals[0];
    // These switches are collected before the mode dispatch. url accepts them; words and text
    // refuse them below.
    const bool urlOnly = args.Value("decode") || args.Switch("names") || args.Switch("values") ||
                         args.Switch("common");
    if (mode == "url") return CompareUrlArgs(args, *side, io);
    if (mode != "words" && mode != "text")
        return Fail(io, kExitUsage, "未知的比对方式：" + mode + "（可用 words、text 或 url）");
    if (urlOnly)
        return Fail(io, kExitUsage, "--no-names、--values、--decode 和 --common 只用于 url 比对");
    // Standard input can be read only once, so it may stand for just one of the two files.
    if (args.positionals[1] == "-" && args.positionals[2] == "-")
        return Fail(io, kExitUsage, "标准输入只能作为一个文件");
    return mode == "words" ? CompareWordFiles(args, *side, io) : CompareTextFiles(args, *side, io);
}

}  // namespace

const TextTool& CompareTool() {
    static const TextTool tool{
        "compare",
        "关键词比对、文本比对（标出差别的 HTML）、网址参数比对",
        kCompareHelp,
        {{"side", true}, {"names"}, {"values"}, {"decode", true}, {"common"}},
        RunCompare};
    return tool;
}

}  // namespace proseloom
