/*
 * Implements the tree command. After parsing, it resolves the data folder and builds a TreeContext
 * from the user environment and the mounted volumes. It loads the saved settings without creating
 * anything. It then prints either the roots, with the volumes of the Computer root indented
 * beneath it, or the children of one root or absolute folder path. Each node prints as one escaped
 * line.
 */
#include <sys/stat.h>

#include <ostream>

#include "cli/cli_app.h"
#include "cli/viewer_commands.h"
#include "core/settings/data_folder.h"
#include "core/textio/shown_names.h"
#include "core/viewer/directory_tree.h"
#include "core/viewer/tree_settings.h"

namespace proseloom {

namespace {

const char* kTreeHelp =
    "用法：\n"
    "  proseloom-cli [--home DIR] tree roots\n"
    "  proseloom-cli [--home DIR] tree children 路径或根节点名\n"
    "\n"
    "每行一个节点：显示名、制表符、路径。roots 列出目录树的根节点（桌面、我的文档、我的电脑、\n"
    "系统夹、虚拟夹），我的电脑下的卷缩进列在其后；children 列出一个文件夹的子文件夹（按名称\n"
    "顺序），或一个根节点（如“虚拟夹”）的子项。隐藏的根节点和文件夹按数据目录中 目录树.ini\n"
    "的设置处理；数据目录不存在时不会建立。名称和路径中的控制字符、反斜杠和不是 UTF-8 的字节\n"
    "转义输出（\\n、\\\\、\\xHH 等），转义后的路径可以原样交给 children。\n"
    "退出码：0 完成，1 被拒绝或失败，2 用法错误。\n";

int Usage(CliStreams& io, const std::string& message) {
    return Fail(io, kExitUsage, message + "（tree --help 查看用法）");
}

// Any stat failure, not only a missing file, counts as absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The saved settings of the data folder; the defaults when it has none (nothing is created).
TreeSettings SavedSettings(const std::string& dataFolder) {
    SettingsFile file;
    const std::string path = TreeSettingsPath(dataFolder);
    if (Exists(path)) file.Open(path);
    return LoadTreeSettings(file, dataFolder);
}

// Names and paths escaped: a folder name holding a line break or bytes that are not UTF-8
// prints as one line that can be given back to children.
void PrintNode(const TreeNode& node, const char* indent, CliStreams& io) {
    // A folder node with a name prints that name. Every other node, including a folder with an
    // empty name, prints its text.
    const bool folder = node.kind == NodeKind::Folder && !node.name.empty();
    io.out << indent << EscapedName(folder ? node.name : node.text);
    // The tab and path are left off when the path equals the shown text.
    if (node.path != node.text) io.out << '\t' << EscapedName(node.path);
    io.out << '\n';
}

int Roots(const TreeContext& context, const TreeSettings& settings, CliStreams& io) {
    for (const TreeNode& root : RootNodes(context, settings)) {
        PrintNode(root, "", io);
        if (root.kind != NodeKind::Computer) continue;
        for (const TreeNode& volume : ChildNodes(root, context, settings))
            PrintNode(volume, "  ", io);
    }
    return kExitDone;
}

int Children(const std::string& where, const TreeContext& context, const TreeSettings& settings,
             CliStreams& io) {
    TreeNode node;
    bool found = false;
    // The loop does not stop at a match, so when two roots share a text, the last one is used.
    for (const TreeNode& root : RootNodes(context, settings)) {
        if (root.text != where) continue;
        node = root;
        found = true;
    }
    if (!found) {
        struct stat info {};
        // A name that matches no root must be an absolute path. A relative one is a usage error,
        // while a missing or non-folder path is a refusal.
        if (where.empty() || where[0] != '/')
            return Usage(io, "需要完整路径或根节点名：" + EscapedName(where));
        const std::string path = GivenPath(where);
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return Fail(io, kExitRefused, "文件夹不存在：" + EscapedName(where));
        // Only the path is set on the fresh node, with trailing slashes trimmed.
        node.path = TrimTrailingSlashes(path);
    }
    for (const TreeNode& child : ChildNodes(node, context, settings)) PrintNode(child, "", io);
    return kExitDone;
}

}  // namespace

const std::vector<std::string>& TreeActions() {
    static const std::vector<std::string> actions = {"roots", "children"};
    return actions;
}

std::vector<OptionRule> TreeOptionRules() { return {{"home", true}}; }

int RunTreeCommand(const std::vector<std::string>& words, const std::string& home, CliStreams& io) {
    const ParsedArgs args = ParseArgs(words, TreeOptionRules());
    // Help is answered before the parse error is checked, so --help works even beside bad options.
    if (args.help) {
        io.out << kTreeHelp;
        return kExitDone;
    }
    if (!args.error.empty()) return Usage(io, args.error);
    // A --home given after the command word overrides the home passed in.
    const std::string dataFolder = ResolveDataFolder(args.Value("home").value_or(home));
    const auto& positionals = args.positionals;
    if (positionals.empty()) return Usage(io, "缺少动作：roots 或 children");
    const bool roots = positionals[0] == "roots";
    if (!roots && positionals[0] != "children") return Usage(io, "未知动作：" + positionals[0]);
    // roots takes no argument and children exactly one.
    if (positionals.size() != (roots ? 1u : 2u))
        return Usage(io, "tree " + positionals[0] + " 的参数个数不对");
    const TreeContext context =
        MakeTreeContext(CurrentUserEnvironment(), ReadMountedVolumes(), dataFolder);
    const TreeSettings settings = SavedSettings(dataFolder);
    if (roots) return Roots(context, settings, io);
    return Children(positionals[1], context, settings, io);
}

}  // namespace proseloom
