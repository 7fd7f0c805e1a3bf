/*
 * Implements the pinyin, codec and count text tools. Each reads its whole input with ReadInputText
 * and writes through a TextWriter finished by FinishOutput. RunCodec maps the first positional to
 * a CodecOp and refuses options that the OptionUses table does not allow for that operation.
 * Convert then handles the text in the way ScopeOf picks: line by line, in pieces of about
 * kPieceBytes, or whole. Only the whole path reports a conversion failure. RunCount checks that
 * --of and --utf8 go with the right statistic before reading anything.
 */
#include <algorithm>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/text_support.h"
#include "core/textio/text_utils.h"
#include "core/texttools/codec.h"
#include "core/texttools/pinyin_convert.h"
#include "core/texttools/text_count.h"

namespace proseloom {

namespace {

const char* kPinyinHelp =
    "用法：proseloom-cli text pinyin [--mode first|each|upper|lower] [--initials]\n"
    "                                [--alnum-only [--keep-spaces]] [文件...]\n"
    "汉字拼音转换：逐行把汉字（GB2312 的汉字）写成拼音，不带声调，ü 写作 v。\n"
    "  --mode M            each 每个拼音首字母大写（默认），first 只有每行第一个拼音首字母大写，\n"
    "                      upper 全部大写，lower 全部小写\n"
    "  --initials          首拼模式：每个拼音只留第一个字母\n"
    "  --alnum-only        清除字母、数字以外的一切\n"
    "  --keep-spaces       与 --alnum-only 一起：保留空格（去掉行首行尾的空格）\n";

const char* kCodecHelp =
    "用法：proseloom-cli text codec 操作 [选项] [文件...]\n"
    "编码转换：输入末尾的一个换行不参与转换；逐行的操作保留各行。\n"
    "操作：\n"
    "  url-encode          URL 编码（字母、数字和 . _ - 不变，& 和 = 默认不变）\n"
    "  url-decode          URL 解码（%XX 变成字节，其他照抄）\n"
    "  js-escape           JavaScript escape，%u 写作 \\u（逐行）\n"
    "  js-unescape         JavaScript unescape：%XX、%uXXXX、\\uXXXX 变成字符\n"
    "  base64 / unbase64   Base64 编码 / 解码（解码时忽略空白和换行）\n"
    "  traditional / simplified  简体到繁体 / 繁体到简体（一字对一字）\n"
    "  upper / lower       英文字母大写 / 小写\n"
    "  full-width / half-width   ASCII 字符到全角 / 全角到 ASCII\n"
    "  dec / undec         每个字节写成十进制数，逗号分隔 / 反过来\n"
    "  hex / unhex         每个字节写成十六进制数，空格分隔 / 反过来\n"
    "  bin / unbin         每个字节写成二进制数，空格分隔 / 反过来\n"
    "  html-unescape       网页转义符解码（命名的和数字的）\n"
    "  ref-encode / ref-decode   网页转义符（&#...;）或 \\u 转义的编码 / 解码\n"
    "  form-to-query       POST 数据（multipart 或 名称:值 的行）转成查询字符串\n"
    "  quoted              生成易格式文本\n"
    "选项：\n"
    "  --gbk               url-encode、url-decode、form-to-query 用 GB18030 字节（默认 UTF-8）\n"
    "  --utf8              字节操作（base64、dec、hex、bin 及其解码）用 UTF-8 字节（默认 "
    "GB18030）\n"
    "  --all               url-encode 也编码 & 和 =\n"
    "  --per-line          url-encode 逐行：保留网址的协议和主机，/ 和 ? 不编码\n"
    "  --form F            ref-encode/ref-decode 的形式：dec（&#20013;）、hex（&#x4E2D;，默认）、\n"
    "                      ucs2（\\u4E2D）\n"
    "  --ascii             ref-encode 也编码 U+0100 以下的字符\n"
    "  --newlines          ref-encode 也编码回车和换行\n"
    "解码的字节不是有效的文字时写作 U+FFFD；无法表示的字符写作 ?。\n";

const char* kCountHelp =
    "用法：proseloom-cli text count chars|spaces|lines|size|occurrences [--of T] [--utf8]\n"
    "                               [文件...]\n"
    "统计输入（末尾的一个换行不算）：\n"
    "  chars               字数（CR LF 算一个字）\n"
    "  spaces              空格数\n"
    "  lines               行数：换行数加一\n"
    "  size                长度：GB18030 字节数（--utf8 为 UTF-8 字节数），如 1.5 KB\n"
    "  occurrences --of T  T 出现的次数（不区分大小写，不重叠；T 为空时为 0）\n";

// Converted pieces of a long text are about this large.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Unlike the similar command, no pointer to --help is appended, because these messages are used as
// they are.
int Usage(CliStreams& io, const std::string& message) { return Fail(io, kExitUsage, message); }

// The input as one text without its final line break.
std::string_view WithoutFinalBreak(std::string_view text) {
    // Only one break is removed: "\n" first, then a "\r" before it. So "a\r\n" becomes "a",
    // "a\n\n" becomes "a\n", and a lone trailing "\r" is also dropped.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

int RunPinyin(const ParsedArgs& args, CliStreams& io) {
    PinyinOptions options;
    Result<int> mode =
        ChoiceFlag(args, "mode", 2, {{"first", 1}, {"each", 2}, {"upper", 3}, {"lower", 4}},
                   "first、each、upper 或 lower");
    if (!mode) return FailWith(io, kExitUsage, mode.GetStatus());
    options.letterCase = static_cast<PinyinCase>(*mode);
    options.initialsOnly = args.Switch("initials").value_or(false);
    options.alnumOnly = args.Switch("alnum-only").value_or(false);
    options.keepSpaces = args.Switch("keep-spaces").value_or(false);
    // --keep-spaces has an effect only when --alnum-only is given, so it is refused on its own
    // instead of being ignored.
    if (options.keepSpaces && !options.alnumOnly)
        return Usage(io, "--keep-spaces 只与 --alnum-only 一起用");
    // Every positional is an input file. None means standard input.
    Result<std::string> text = ReadInputText(args.positionals, *InputEncoding(args));
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    TextWriter writer(io.out, args);
    PinyinLines(*text, options, writer.Sink());
    return FinishOutput(writer, io);
}

// Which operations an option changes; any other use is a usage error.
struct OptionUse {
    // The option name without its leading dashes, as ParsedArgs looks it up.
    const char* option;
    // The only operations for which giving the option is allowed.
    std::vector<CodecOp> ops;
};

const std::vector<OptionUse>& OptionUses() {
    static const std::vector<OptionUse> uses = {
        {"gbk", {CodecOp::UrlEncode, CodecOp::UrlDecode, CodecOp::FormToQuery}},
        {"utf8",
         {CodecOp::Base64, CodecOp::Unbase64, CodecOp::Dec, CodecOp::Undec, CodecOp::Hex,
          CodecOp::Unhex, CodecOp::Bin, CodecOp::Unbin}},
        {"all", {CodecOp::UrlEncode}},
        {"per-line", {CodecOp::UrlEncode}},
        {"form", {CodecOp::RefEncode, CodecOp::RefDecode}},
        {"ascii", {CodecOp::RefEncode}},
        {"newlines", {CodecOp::RefEncode}},
    };
    return uses;
}

Result<CodecOptions> ReadCodecOptions(const ParsedArgs& args, CodecOp op, const std::string& word) {
    for (const OptionUse& use : OptionUses()) {
        // An option counts as given whether it was written with a value or as a switch, whatever
        // the switch's value.
        const bool given = args.Value(use.option) || args.Switch(use.option);
        // For example, "codec base64 --gbk" fails here with a message naming --gbk and base64.
        if (given && std::find(use.ops.begin(), use.ops.end(), op) == use.ops.end())
            return Status::Failure("--" + std::string(use.option) + " 不用于 " + word);
    }
    CodecOptions options;
    // URL operations use UTF-8 unless --gbk is given. Byte operations use GB18030 unless --utf8 is
    // given.
    options.urlUtf8 = !args.Switch("gbk").value_or(false);
    options.bytesUtf8 = args.Switch("utf8").value_or(false);
    options.encodeAmpEq = args.Switch("all").value_or(false);
    options.urlPerLine = args.Switch("per-line").value_or(false);
    // Without --form, the reference form is hexadecimal. An unknown value fails as a usage error
    // in RunCodec.
    Result<int> form = ChoiceFlag(args, "form", static_cast<int>(ReferenceForm::Hexadecimal),
                                  {{"dec", static_cast<int>(ReferenceForm::Decimal)},
                                   {"hex", static_cast<int>(ReferenceForm::Hexadecimal)},
                                   {"ucs2", static_cast<int>(ReferenceForm::Ucs2)}},
                                  "dec、hex 或 ucs2");
    if (!form) return form.GetStatus();
    options.references.form = static_cast<ReferenceForm>(*form);
    options.references.ascii = args.Switch("ascii").value_or(false);
    options.references.newlines = args.Switch("newlines").value_or(false);
    return options;
}

// The end of a piece from `start`: about kPieceBytes on, moved back to a character's start.
std::size_t PieceEnd(std::string_view text, std::size_t start) {
    // The end is clamped to the text size. Then up to three UTF-8 continuation bytes (10xxxxxx)
    // are stepped back over, so that a piece never splits a character. For example, from start 0,
    // if byte 1048576 is the second byte of a three-byte character beginning at 1048575, the end
    // moves back once to 1048575. The next piece then begins at that lead byte. The end never
    // falls to start + 1 or below, so each piece keeps at least one byte and the loop advances.
    std::size_t end = std::min(text.size(), start + kPieceBytes);
    for (int back = 0; back < 3 && end < text.size() && end > start + 1; ++back) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;
        --end;
    }
    return end;
}

// Writes a converted text line by line.
bool WriteLines(TextWriter& writer, std::string_view text) {
    return ForEachLine(text, [&writer](std::string_view line) { return writer.Line(line); });
}

int Convert(CodecOp op, const CodecOptions& options, std::string_view text, const ParsedArgs& args,
            CliStreams& io) {
    TextWriter writer(io.out, args);
    switch (ScopeOf(op, options)) {
        case CodecScope::Lines:
            // Each line is converted on its own. A line that fails to convert is written as an
            // empty line and does not stop the output.
            ForEachLine(text, [&](std::string_view line) {
                return writer.Line(ConvertText(op, line, options).ValueOr(std::string()));
            });
            break;
        case CodecScope::Pieces: {
            // The final break is removed so that it is not converted. At most one line end is
            // written back after the last piece.
            text = WithoutFinalBreak(text);
            bool going = true;
            for (std::size_t at = 0, end = 0; going && at < text.size(); at = end) {
                end = PieceEnd(text, at);
                // A failed piece contributes nothing. The loop stops only when a write fails.
                going = writer.Text(
                    ConvertText(op, text.substr(at, end - at), options).ValueOr(std::string()));
            }
            // The line end is added only if something was written and every write succeeded.
            if (going && !text.empty()) writer.Text(writer.LineEnd());
            break;
        }
        case CodecScope::Whole: {
            // Only this path turns a failed conversion into an error exit. The result is then
            // split into lines so that the writer sets each line ending.
            Result<std::string> result = ConvertText(op, WithoutFinalBreak(text), options);
            if (!result) return FailWith(io, kExitRefused, result.GetStatus());
            WriteLines(writer, *result);
            break;
        }
    }
    return FinishOutput(writer, io);
}

int RunCodec(const ParsedArgs& args, CliStreams& io) {
    if (args.positionals.empty()) return Usage(io, "需要给出转换操作，如 url-encode（见 --help）");
    const std::string& word = args.positionals.front();
    const std::optional<CodecOp> op = CodecOpFromWord(word);
    if (!op) return Usage(io, "未知的转换操作：" + word + "（见 --help）");
    Result<CodecOptions> options = ReadCodecOptions(args, *op, word);
    if (!options) return FailWith(io, kExitUsage, options.GetStatus());
    // The operation word is not a file. An empty list here reads standard input.
    const std::vector<std::string> files(args.positionals.begin() + 1, args.positionals.end());
    Result<std::string> text = ReadInputText(files, *InputEncoding(args));
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    return Convert(*op, *options, *text, args, io);
}

int RunCount(const ParsedArgs& args, CliStreams& io) {
    static const char* const kWhat[] = {"chars", "spaces", "lines", "size", "occurrences"};
    // With no positional, what is empty, which is not in kWhat, so the usage message is given.
    const std::string what = args.positionals.empty() ? "" : args.positionals.front();
    if (std::find(std::begin(kWhat), std::end(kWhat), what) == std::end(kWhat))
        return Usage(io, "需要给出统计什么：chars、spaces、lines、size 或 occurrences");
    const std::optional<std::string> needle = args.Value("of");
    // occurrences needs --of, and --of needs occurrences. For example, "count chars --of x" is
    // refused with "--of 只用于 occurrences".
    if ((what == "occurrences") != needle.has_value())
        return Usage(io,
                     needle ? "--of 只用于 occurrences" : "occurrences 需要 --of 给出要数的文字");
    const bool utf8 = args.Switch("utf8").value_or(false);
    if (utf8 && what != "size") return Usage(io, "--utf8 只用于 size");
    const std::vector<std::string> files(args.positionals.begin() + 1, args.positionals.end());
    Result<std::string> read = ReadInputText(files, *InputEncoding(args));
    if (!read) return FailWith(io, kExitRefused, read.GetStatus());
    // The final break is excluded from every statistic. For example, "a\nb\n" is counted as
    // "a\nb".
    const std::string_view text = WithoutFinalBreak(*read);
    std::string shown;
    if (what == "chars") shown = std::to_string(CountCharacters(text));
    if (what == "spaces") shown = std::to_string(CountSpaces(text));
    if (what == "lines") shown = std::to_string(CountLines(text));
    // The searched text goes through Unescape before counting.
    if (what == "occurrences") shown = std::to_string(CountOccurrences(text, Unescape(*needle)));
    // Without --utf8, the size is the byte length of the text after conversion to GB18030. With
    // --utf8, it is the text's own byte length.
    if (what == "size") shown = SizeText(utf8 ? text.size() : Utf8ToGb18030(text).size());
    TextWriter writer(io.out, args);
    writer.Line(shown);
    return FinishOutput(writer, io);
}

}  // namespace

const TextTool& PinyinTool() {
    static const TextTool tool{"pinyin",
                               "汉字拼音转换（--mode、--initials 首拼、--alnum-only 清除非数母）",
                               kPinyinHelp,
                               {{"mode", true}, {"initials"}, {"alnum-only"}, {"keep-spaces"}},
                               RunPinyin};
    return tool;
}

const TextTool& CodecTool() {
    static const TextTool tool{
        "codec",
        "编码转换：URL、JavaScript、Base64、网页转义符、繁简、全半角等",
        kCodecHelp,
        {{"gbk"}, {"utf8"}, {"all"}, {"per-line"}, {"form", true}, {"ascii"}, {"newlines"}},
        RunCodec};
    return tool;
}

const TextTool& CountTool() {
    static const TextTool tool{"count",
                               "字数、空格数、行数、长度、出现次数",
                               kCountHelp,
                               {{"of", true}, {"utf8"}},
                               RunCount};
    return tool;
}

}  // namespace proseloom
