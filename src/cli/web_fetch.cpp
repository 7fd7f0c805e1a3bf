// "web fetch" and "web complete".

#include <charconv>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "cli/text_support.h"
#include "cli/web_commands.h"
#include "core/web/fetch.h"
#include "core/web/relative_addresses.h"

namespace proseloom {

namespace {

// Defaults named here: 20 redirects, 120000 ms and 33554432 bytes.
const char* kFetchHelp =
    "用法：proseloom-cli web fetch 网址 [--encoding auto|gbk|utf8]\n"
    "                              [--transport request|worker|xml] [--complete-relative]\n"
    "                              [--timeout-ms N] [--max-bytes N]\n"
    "读取一个网页，把网页代码写到标准输出（UTF-8）。只跟随 http 和 https 的跳转（最多 20 次）。\n"
    "  --encoding E        auto 自动解码（默认：先看最终响应头的 charset，再看网页本身），\n"
    "                      gbk，utf8\n"
    "  --transport T       请求方式：request（默认）、worker、xml\n"
    "  --complete-relative 把相对地址补全为绝对地址\n"
    "  --timeout-ms N      整个读取最多等待的毫秒数（默认 120000）\n"
    "  --max-bytes N       网页最多的字节数，超过则放弃（默认 33554432）\n"
    "读取失败或网页为空时退出码为 1，原因写到标准错误。\n";

const char* kCompleteHelp =
    "用法：proseloom-cli web complete --base 网址 [--in 文件]\n"
    "把网页代码（文件，或没有 --in 时的标准输入）里的相对地址补全为以 网址 为页面地址的\n"
    "绝对地址，写到标准输出。\n";

Result<TextEncoding> EncodingFlag(const ParsedArgs& args) {
    const std::string name = args.Value("encoding").value_or("auto");
    if (name == "auto") return TextEncoding::Auto;
    if (name == "gbk") return TextEncoding::Gbk;
    if (name == "utf8") return TextEncoding::Utf8;
    return Status::Failure("--encoding 只能是 auto、gbk 或 utf8：" + name);
}

// A positive whole number of a flag, or `fallback` when the flag is absent.
template <typename Number>
Result<Number> PositiveFlag(const ParsedArgs& args, const std::string& name, Number fallback) {
    // Absent flag gives `fallback`. Text must be entirely digits of the target type: "10ms", "
    // 10", "+5", "0" and "-1" all fail, and so does a value too large for `Number`. For unsigned
    // std::size_t a leading '-' already fails in from_chars, so `value <= 0` only catches 0.
    const std::optional<std::string> text = args.Value(name);
    if (!text) return fallback;
    Number value{};
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value <= 0) {
        return Status::Failure("--" + name + " 需要正整数：" + *text);
    }
    return value;
}

// Checks run in order: one address, then encoding, transport, timeout and max bytes. The first
// failure is returned and the remaining flags are not examined.
Result<FetchRequest> RequestOf(const ParsedArgs& args) {
    if (args.positionals.size() != 1) return Status::Failure("web fetch 需要一个网址");
    FetchRequest request;
    request.address = args.positionals[0];
    Result<TextEncoding> encoding = EncodingFlag(args);
    if (!encoding) return encoding.GetStatus();
    request.encoding = *encoding;
    const std::string transport = args.Value("transport").value_or("request");
    // Transport defaults to "request"; any name that TransportByName does not recognise is a usage
    // error.
    const std::optional<FetchTransport> named = TransportByName(transport);
    if (!named) return Status::Failure("--transport 只能是 request、worker 或 xml：" + transport);
    request.transport = *named;
    Result<int> timeout = PositiveFlag(args, "timeout-ms", kDefaultFetchTimeoutMs);
    if (!timeout) return timeout.GetStatus();
    request.limits.timeoutMs = *timeout;
    Result<std::size_t> maxBytes = PositiveFlag(args, "max-bytes", kDefaultFetchMaxBytes);
    if (!maxBytes) return maxBytes.GetStatus();
    request.limits.maxBytes = *maxBytes;
    return request;
}

int RunFetch(const ParsedArgs& args, CliStreams& io) {
    Result<FetchRequest> request = RequestOf(args);
    if (!request) return FailWith(io, kExitUsage, request.GetStatus());
    // The empty braces pass a default-constructed second argument. The lambda lets FetchPage poll
    // for Ctrl-C while it reads.
    const FetchResult result = FetchPage(*request, {}, [] { return InterruptRequested(); });
    // A fetch failure returns exit code 1 (kExitRefused), not the usage code 2.
    if (!result.Ok()) return FailWith(io, kExitRefused, result.status);
    const bool complete = args.Switch("complete-relative").value_or(false);
    // Relative addresses are resolved against the address as typed on the command line
    // (request->address).
    io.out << (complete ? CompleteRelativeAddresses(request->address, result.text) : result.text);
    // Flushing before testing the stream makes a failed write to standard output end in exit 1
    // instead of passing silently.
    io.out.flush();
    if (!io.out) return Fail(io, kExitRefused, "无法写出结果");
    return kExitDone;
}

int RunComplete(const ParsedArgs& args, CliStreams& io) {
    const std::optional<std::string> base = args.Value("base");
    // An empty --base counts as missing.
    if (!base || base->empty()) return Fail(io, kExitUsage, "web complete 需要 --base 网址");
    if (!args.positionals.empty())
        return Fail(io, kExitUsage, "多余的参数：" + args.positionals[0]);
    std::vector<std::string> files;
    // Without --in the list is empty; per the help text, the input then comes from standard input.
    if (auto in = args.Value("in")) files.push_back(*in);
    Result<std::string> source = ReadInputText(files, TextEncoding::Auto);
    if (!source) return FailWith(io, kExitRefused, source.GetStatus());
    io.out << CompleteRelativeAddresses(*base, *source);
    io.out.flush();
    if (!io.out) return Fail(io, kExitRefused, "无法写出结果");
    return kExitDone;
}

}  // namespace

// Options marked true take a value and are read with Value; "complete-relative" has no value and
// is read with Switch.
const WebTool& WebFetchTool() {
    static const WebTool tool = {"fetch",
                                 "读取网页代码",
                                 kFetchHelp,
                                 {{"encoding", true},
                                  {"transport", true},
                                  {"complete-relative"},
                                  {"timeout-ms", true},
                                  {"max-bytes", true}},
                                 RunFetch};
    return tool;
}

const WebTool& WebCompleteTool() {
    static const WebTool tool = {"complete",
                                 "补全网页代码里的相对地址",
                                 kCompleteHelp,
                                 {{"base", true}, {"in", true}},
                                 RunComplete};
    return tool;
}

}  // namespace proseloom
