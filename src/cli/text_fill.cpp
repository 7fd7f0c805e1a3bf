/*
 * Defines the text anchor and text fill commands, which pour keyword lists (and, for anchor, URL
 * lists) through a template. Both read their lists with ReadList, which converts line endings to
 * CR LF. AnchorLines or PhraseLines then stream the results into a TextWriter.
 */
#include <ostream>

#include "cli/cli_app.h"
#include "cli/text_support.h"
#include "core/textio/text_utils.h"
#include "core/texttools/template_fill.h"

namespace proseloom {

namespace {

// Used when --template is absent. *1 is the keyword slot and *2 is the URL slot.
constexpr const char* kDefaultAnchorTemplate = "<a href=\"*2\" target=\"_blank\">*1</a>";

const char* kAnchorHelp =
    "用法：proseloom-cli text anchor 关键词文件 网址文件 [--template T]\n"
    "锚文本合成：模板中的 *1 换成关键词，*2 换成网址（不区分大小写），短的列表补空行。\n"
    "  --template T        合成模板（默认 <a href=\"*2\" target=\"_blank\">*1</a>）\n";

const char* kFillHelp =
    "用法：proseloom-cli text fill --template T [文件]\n"
    "词组模板合成：每个非空关键词行套一次模板。\n"
    "  --template T        模板：<词> 关键词本身，<U> 关键词按 GBK 做 URL 编码，\n"
    "                      <8> 按 UTF-8 做 URL 编码（区分大小写）\n";

// Keyword texts use CR LF inside, as the boxes give them.
Result<std::string> ReadList(const std::string& file, const ParsedArgs& args) {
    // Reads exactly one file in the encoding chosen by the shared encoding option. A read error is
    // returned unchanged, so callers report it with exit 1.
    Result<std::string> text = ReadInputText({file}, *InputEncoding(args));
    if (!text) return text;
    return ToCrLf(*text);
}

int RunAnchor(const ParsedArgs& args, CliStreams& io) {
    // Requires exactly two files: keywords first, URLs second. The help says the shorter list is
    // padded with empty lines so the two can be paired.
    if (args.positionals.size() != 2)
        return Fail(io, kExitUsage, "text anchor 需要关键词文件和网址文件");
    Result<std::string> keywords = ReadList(args.positionals[0], args);
    if (!keywords) return FailWith(io, kExitRefused, keywords.GetStatus());
    Result<std::string> urls = ReadList(args.positionals[1], args);
    if (!urls) return FailWith(io, kExitRefused, urls.GetStatus());
    TextWriter writer(io.out, args);
    AnchorLines(*keywords, *urls, args.Value("template").value_or(kDefaultAnchorTemplate),
                writer.Sink());
    return FinishOutput(writer, io);
}

int RunFill(const ParsedArgs& args, CliStreams& io) {
    const std::optional<std::string> templ = args.Value("template");
    // Unlike anchor, fill has no default template, so it is required.
    if (!templ) return Fail(io, kExitUsage, "text fill 需要 --template");
    if (args.positionals.size() > 1) return Fail(io, kExitUsage, "text fill 只接受一个关键词文件");
    // Accepts at most one keyword file. With none, the name "-" is passed to ReadList.
    Result<std::string> keywords =
        ReadList(args.positionals.empty() ? "-" : args.positionals[0], args);
    if (!keywords) return FailWith(io, kExitRefused, keywords.GetStatus());
    TextWriter writer(io.out, args);
    PhraseLines(*keywords, *templ, writer.Sink());
    return FinishOutput(writer, io);
}

}  // namespace

const TextTool& AnchorTool() {
    static const TextTool tool{
        "anchor", "锚文本合成（*1 关键词，*2 网址）", kAnchorHelp, {{"template", true}}, RunAnchor};
    return tool;
}

const TextTool& FillTool() {
    static const TextTool tool{
        "fill", "词组模板合成（<词>、<U>、<8>）", kFillHelp, {{"template", true}}, RunFill};
    return tool;
}

}  // namespace proseloom
