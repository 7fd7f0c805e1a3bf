// "web find": elements of a page's code.

#include <ostream>

#include "cli/cli_app.h"
#include "cli/text_support.h"
#include "cli/web_commands.h"
#include "core/textio/text_utils.h"
#include "core/web/element_finder.h"

namespace proseloom {

namespace {

const char* kFindHelp =
    "用法：proseloom-cli web find [--in 文件] (--spec 标签 | --tags 标签列表) [--attribute 名称]\n"
    "在网页代码（文件，或没有 --in 时的标准输入）里找元素，每个元素写一行。\n"
    "  --spec 标签       按写出的标签找第一个元素，如 \"<div id=rs>\" 或 \"<h1>\"；\n"
    "                   用 | 分开的几个标签各找第一个\n"
    "  --tags 标签列表   找出这些标签（用 | 分开，如 \"a|img\"）的所有元素\n"
    "  --attribute 名称  只写出每个元素开始标签里这个属性的值（如 href、src）\n"
    "一个也没找到时退出码为 1。\n";

// The elements asked for, in page order (each tag spec's first match for --spec).
std::vector<std::string> FoundElements(const ParsedArgs& args, const std::string& page) {
    // With --spec, the spec is split on '|'. Each non-empty piece adds at most its first match,
    // and pieces with no match add nothing. For example, "<h1>||<div id=rs>" can yield zero to two
    // elements. The early return means --tags is never consulted in this case.
    ElementFinder finder;
    std::vector<std::string> found;
    if (const auto spec = args.Value("spec")) {
        for (const std::string& one : SplitText(*spec, "|")) {
            std::string element = one.empty() ? std::string() : finder.ElementBySpec(page, one);
            if (!element.empty()) found.push_back(std::move(element));
        }
        return found;
    }
    // FindAllOfTags returns a count, and ElementText is indexed from 1 to that count. A missing
    // --tags would pass an empty list, but RunFind rules that case out.
    const int count = finder.FindAllOfTags(page, args.Value("tags").value_or(""));
    for (int i = 1; i <= count; ++i) found.push_back(finder.ElementText(i));
    return found;
}

int RunFind(const ParsedArgs& args, CliStreams& io) {
    // Exactly one of --spec and --tags is required; giving both or neither is a usage error.
    if (args.Value("spec").has_value() == args.Value("tags").has_value())
        return Fail(io, kExitUsage, "web find 需要 --spec 或 --tags 中的一个");
    if (!args.positionals.empty())
        return Fail(io, kExitUsage, "多余的参数：" + args.positionals[0]);
    std::vector<std::string> files;
    if (auto in = args.Value("in")) files.push_back(*in);
    Result<std::string> page = ReadInputText(files, TextEncoding::Auto);
    if (!page) return FailWith(io, kExitRefused, page.GetStatus());
    const std::optional<std::string> attribute = args.Value("attribute");
    std::size_t written = 0;
    for (const std::string& element : FoundElements(args, *page)) {
        if (!attribute) {
            io.out << element << "\n";
            ++written;
            continue;
        }
        // Only the start tag is searched, up to and including the first '>'. If an element has no
        // '>', find gives npos, npos + 1 wraps to 0, and an empty tag is searched.
        const std::string value =
            AttributeValue(element.substr(0, element.find('>') + 1), *attribute);
        // Elements without the attribute, or with an empty value, are neither written nor counted.
        if (value.empty()) continue;
        io.out << value << "\n";
        ++written;
    }
    io.out.flush();
    if (!io.out) return Fail(io, kExitRefused, "无法写出结果");
    // Finding nothing gives exit 1 even though input and output succeeded.
    return written == 0 ? kExitRefused : kExitDone;
}

}  // namespace

const WebTool& WebFindTool() {
    static const WebTool tool = {
        "find",
        "在网页代码里找元素或属性值",
        kFindHelp,
        {{"in", true}, {"spec", true}, {"tags", true}, {"attribute", true}},
        RunFind};
    return tool;
}

}  // namespace proseloom
