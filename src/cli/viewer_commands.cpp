/*
 * Implements the viewer command with four actions on article files. list writes the file names of
 * a folder, show prints a file's decoded text, rename changes a name in place, and delete moves
 * files to a trash. RunViewerCommand rewrites "-0" to --null, parses the words, refuses list-only
 * options for other actions and dispatches on the first positional. User paths go through
 * GivenPath before use.
 */
#include "cli/viewer_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ostream>

#include "cli/cli_app.h"
#include "core/textio/paths.h"
#include "core/textio/shown_names.h"
#include "core/viewer/article_files.h"
#include "core/viewer/file_list.h"
#include "core/viewer/home_trash.h"

namespace proseloom {

namespace {

const char* kViewerHelp =
    "用法：\n"
    "  proseloom-cli viewer list 文件夹 [--filter 类型] [--limit 数量] [--null|-0]\n"
    "  proseloom-cli viewer show 文件\n"
    "  proseloom-cli viewer rename 文件 新文件名\n"
    "  proseloom-cli viewer delete 文件...\n"
    "\n"
    "list 按名称顺序每行列出一个文件名（不含文件夹）。类型同“类型：”框，如 *.txt|*.htm，\n"
    "“*.*”也包括没有后缀的文件，不分大小写；数量为 0 或 1 时列出全部。文件名中的控制字符、\n"
    "反斜杠和不是 UTF-8 的字节转义输出（\\n、\\\\、\\xHH 等），转义后的名称可以原样交回给\n"
    "show、rename 和 delete；--null（-0）输出原始文件名，每个以 NUL 字节结尾，供其他程序读取。\n"
    "show 自动识别编码，以 UTF-8 输出文件内容。\n"
    "rename 只改文件名：新文件名不能含有“/”或控制字符，不能是“.”或“..”，最长 255 字节，\n"
    "已有同名文件时不改名。\n"
    "delete 把文件移入桌面回收站（$XDG_DATA_HOME/Trash）；别的磁盘上的文件移入那个磁盘自己的\n"
    "回收站（顶层的 .Trash-用户号）；没有回收站可用时不删除。\n"
    "退出码：0 完成，1 被拒绝或失败，2 用法错误。\n";

int Usage(CliStreams& io, const std::string& message) {
    return Fail(io, kExitUsage, message + "（viewer --help 查看用法）");
}

// "a.txt" lives in ".", "/x" in "/".
std::string FolderPart(const std::string& path) {
    const std::string folder = FolderOf(path);
    // A path without a slash lives in the current folder. When FolderOf gives an empty folder for
    // a path with a slash, the root is used.
    if (path.find('/') == std::string::npos) return ".";
    return folder.empty() ? "/" : folder;
}

int List(const ParsedArgs& args, CliStreams& io) {
    // The action word is positional 0, so two positionals mean exactly one folder.
    if (args.positionals.size() != 2) return Usage(io, "viewer list 需要一个文件夹");
    FileListOptions options;
    options.filter = args.Value("filter").value_or("*.*");
    if (auto limit = args.Value("limit")) {
        const char* end = limit->data() + limit->size();
        // The whole value must parse as the limit's type, so "10x" or an empty value is a usage
        // error.
        auto [at, error] = std::from_chars(limit->data(), end, options.limit);
        if (limit->empty() || error != std::errc{} || at != end)
            return Usage(io, "--limit 需要一个非负整数：" + *limit);
    }
    const bool raw = args.Switch("null").value_or(false);
    Status listed = ListArticleFiles(GivenPath(args.positionals[1]), options,
                                     [&io, raw](std::vector<ListedFile>&& batch) {
                                         for (const ListedFile& file : batch) {
                                             // Raw mode writes each name unescaped with a NUL
                                             // after it, so names holding line breaks stay
                                             // separable.
                                             if (raw)
                                                 io.out << file.name << '\0';
                                             else
                                                 io.out << EscapedName(file.name) << '\n';
                                         }
                                         return static_cast<bool>(io.out);
                                     });
    if (!listed) return Fail(io, kExitRefused, listed.Message());
    io.out.flush();
    return io.out ? kExitDone : Fail(io, kExitRefused, "无法输出文件列表");
}

int Show(const ParsedArgs& args, CliStreams& io) {
    if (args.positionals.size() != 2) return Usage(io, "viewer show 需要一个文件");
    Result<Article> article = OpenArticle(GivenPath(args.positionals[1]));
    if (!article) return Fail(io, kExitRefused, article.Message());
    // The text is printed without adding a trailing line break.
    io.out << article->content.text;
    io.out.flush();
    return io.out ? kExitDone : Fail(io, kExitRefused, "无法输出文件内容");
}

int Rename(const ParsedArgs& args, CliStreams& io) {
    if (args.positionals.size() != 3) return Usage(io, "viewer rename 需要文件和新文件名");
    const std::string path = GivenPath(args.positionals[1]);
    // Only the old path goes through GivenPath. The new name is passed as typed.
    Status renamed =
        RenameWithoutReplacing(FolderPart(path), FileNameOf(path), args.positionals[2]);
    if (!renamed) return Fail(io, kExitRefused, "更改文件名失败！" + renamed.Message());
    return kExitDone;
}

// Why a path given to delete is not a file that can go to the trash; empty when it is one.
std::string NotAFile(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself, so a symbolic link to a folder is not refused as a folder
    // here.
    if (lstat(path.c_str(), &info) != 0)
        return (errno == ENOENT ? std::string("文件不存在：")
                                : "无法访问（" + std::string(std::strerror(errno)) + "）：") +
               EscapedName(path);
    if (S_ISDIR(info.st_mode)) return "是文件夹，不是文件：" + EscapedName(path);
    return {};
}

int Delete(const ParsedArgs& args, CliStreams& io) {
    if (args.positionals.size() < 2) return Usage(io, "viewer delete 需要至少一个文件");
    std::vector<std::string> paths;
    for (auto given = args.positionals.begin() + 1; given != args.positionals.end(); ++given)
        paths.push_back(GivenPath(*given));
    const ArticleTrash homeTrash = MakeHomeTrash(HomeTrashFolder());
    // Folders belong to the tree's own checks: refused here.
    const ArticleTrash trash = [&homeTrash](const std::string& path) {
        if (std::string why = NotAFile(path); !why.empty())
            return TrashOutcome{TrashVerdict::Failed, std::move(why)};
        return homeTrash(path);
    };
    const DeleteAllResult result = TrashAll(paths, trash);
    for (const DeleteFailure& failure : result.failures) {
        // NoTrash failures get an extra note that the file was left in place.
        const bool noTrash = failure.outcome.verdict == TrashVerdict::NoTrash;
        io.err << "删除文件失败！" << failure.outcome.message
               << (noTrash ? "（没有回收站可用，文件未删除）" : "") << '\n';
    }
    io.out << "移入回收站 " << result.moved << " 个文件";
    if (!result.failures.empty()) io.out << "，失败 " << result.failures.size() << " 个";
    io.out << '\n';
    // A single failure makes the exit code kExitRefused, even when other files were moved.
    return result.failures.empty() ? kExitDone : kExitRefused;
}

}  // namespace

const std::vector<std::string>& ViewerActions() {
    static const std::vector<std::string> actions = {"list", "show", "rename", "delete"};
    return actions;
}

std::vector<OptionRule> ViewerOptionRules() {
    return {{"filter", true}, {"limit", true}, {"null"}, {"home", true}};
}

int RunViewerCommand(const std::vector<std::string>& words, const std::string& /*home*/,
                     CliStreams& io) {
    // "-0" is the short form of --null, as find -print0 and xargs -0 spell it.
    std::vector<std::string> spelled = words;
    // The rewrite stops at "--", so a file literally named -0 after it stays a positional.
    for (std::string& word : spelled) {
        if (word == "--") break;
        if (word == "-0") word = "--null";
    }
    const ParsedArgs args = ParseArgs(spelled, ViewerOptionRules());
    // Help is answered before parse errors are checked.
    if (args.help) {
        io.out << kViewerHelp;
        return kExitDone;
    }
    if (!args.error.empty()) return Usage(io, args.error);
    if (args.positionals.empty()) return Usage(io, "缺少动作：list、show、rename 或 delete");
    const std::string& action = args.positionals[0];
    const bool listing = action == "list";
    // Presence counts, not value. Giving any of these three options to another action is a usage
    // error.
    if (!listing && (args.Value("filter") || args.Value("limit") || args.Switch("null")))
        return Usage(io, "--filter、--limit 和 --null 只用于 viewer list");
    if (listing) return List(args, io);
    if (action == "show") return Show(args, io);
    if (action == "rename") return Rename(args, io);
    if (action == "delete") return Delete(args, io);
    return Usage(io, "未知动作：" + action);
}

}  // namespace proseloom
