/*
 * Builds the folder tree's nodes from the file system and a prepared context, and maps paths back
 * onto the tree. RootNodes gives the fixed top nodes. ChildNodes expands any node on demand,
 * choosing by the node's kind among volumes, existing list entries or a directory listing. Each
 * built node gets hasSubfolders from a cheap peek, so a placeholder can be shown before its
 * children are read. RouteTo picks a root for an absolute path and cuts the rest into the
 * components to descend.
 */
#include "core/viewer/directory_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/textio/files.h"
#include "core/viewer/file_list.h"

namespace proseloom {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// An empty folder gives "/name", and "a/" and "a" both give "a/name", so a base joins the same way
// with or without a trailing slash.
std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// Unlike the listing, stat follows links, so a special or virtual folder that is a link to a
// folder counts. An empty path is refused before any call.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

constexpr long kMqueueMagic = 0x19800202;  // not in every linux/magic.h

// Kernel interfaces that look like folders but hold no files of anyone's.
bool IsPseudoFileSystem(long type) {
    // Membership in this fixed list of file system types decides; any type not listed counts as a
    // normal file system.
    static const std::array<long, 14> kTypes = {
        PROC_SUPER_MAGIC,    SYSFS_MAGIC,   DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC, TRACEFS_MAGIC,      SECURITYFS_MAGIC,
        PSTOREFS_MAGIC,      BPF_FS_MAGIC,  kMqueueMagic,       HUGETLBFS_MAGIC,
        EFIVARFS_MAGIC,      BINFMTFS_MAGIC};
    return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

bool OnPseudoFileSystem(int fd) {
    struct statfs info {};
    // A failing fstatfs counts as not pseudo, so the folder is kept.
    return fstatfs(fd, &info) == 0 && IsPseudoFileSystem(static_cast<long>(info.f_type));
}

// Whether a subfolder is left out by the mask; only what the mask asks for is looked at.
bool Masked(int folderFd, const struct stat& folderInfo, bool folderIsSystem, std::string_view name,
            int mask) {
    // The checks run cheapest first and return at the first that hides the name; a name starting
    // with "." is hidden without any system call.
    if ((mask & kMaskHidden) && name[0] == '.') return true;
    const std::string child(name);
    // AT_EACCESS tests with the effective user and group, so a folder counts as read-only here
    // when this process cannot write into it.
    if ((mask & kMaskReadOnly) && faccessat(folderFd, child.c_str(), W_OK, AT_EACCESS) != 0)
        return true;
    if (mask & kMaskSystem) {
        // Inside a pseudo file system every subfolder is hidden; the caller tests this once per
        // listing rather than once per entry.
        if (folderIsSystem) return true;
        // The child is opened only when lstat shows a device other than the folder's, so ordinary
        // subfolders cost one fstatat. O_NOFOLLOW keeps a link from being opened.
        struct stat info {};
        // Only a mount point can be on another file system than its parent.
        if (fstatat(folderFd, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            info.st_dev != folderInfo.st_dev) {
            UniqueFd fd(
                openat(folderFd, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (fd.Valid() && OnPseudoFileSystem(fd.Get())) return true;
        }
    }
    return false;
}

bool IsSubfolder(int folderFd, const dirent& entry) {
    // Only DT_DIR counts without a system call, and DT_LNK or any other known type is refused.
    // DT_UNKNOWN, given where the file system does not fill d_type, falls back to fstatat without
    // following links.
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN) return false;  // links are never followed
    struct stat info {};
    return fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

TreeNode FolderNode(const std::string& parent, std::string name) {
    TreeNode node;
    node.kind = NodeKind::Folder;
    node.text = DisplayNameOf(name);
    node.path = Join(parent, name);
    node.hasSubfolders = HasSubfolders(node.path);
    // name is moved in last, after text and path were built from it. HasSubfolders opens the child
    // folder, so each node costs one opendir.
    node.name = std::move(name);
    return node;
}

TreeNode PlaceNode(NodeKind kind, std::string text, std::string path) {
    TreeNode node;
    node.kind = kind;
    node.text = std::move(text);
    // hasSubfolders reads path before it is moved into the node; swapping these two lines would
    // peek at an empty string.
    node.hasSubfolders = HasSubfolders(path);
    node.path = std::move(path);
    return node;
}

TreeNode FixedRoot(NodeKind kind, const char* text) {
    TreeNode node;
    node.kind = kind;
    node.text = text;
    // The label doubles as path, so these nodes are told apart by kind and not by a real folder.
    // hasSubfolders is set without looking, and RootNodes corrects it for 我的电脑.
    node.path = text;
    node.hasSubfolders = true;
    return node;
}

std::vector<TreeNode> VolumeNodes(const TreeContext& context) {
    std::vector<TreeNode> nodes;
    for (const Volume& volume : context.volumes) {
        // Only the volume mounted at "/" is a SystemVolume; every other volume, nested mounts
        // included, is a plain Volume.
        const NodeKind kind = volume.mountPath == "/" ? NodeKind::SystemVolume : NodeKind::Volume;
        nodes.push_back(PlaceNode(kind, VolumeText(volume), volume.mountPath));
    }
    return nodes;
}

TreeNode EntryNode(std::string text, const std::string& path, std::size_t index) {
    TreeNode node = PlaceNode(NodeKind::Entry, std::move(text), path);
    // The number comes from the index in the full list, so gaps stay where entries were skipped:
    // if only entries 0 and 2 exist they are numbered 1 and 3.
    node.number = static_cast<int>(index + 1);
    return node;
}

}  // namespace

TreeContext MakeTreeContext(const UserEnvironment& env, std::vector<Volume> volumes,
                            std::string dataFolder) {
    TreeContext context;
    // Only home and the data folder are trimmed here; desktop, documents and the lists are kept as
    // their helpers return them.
    context.home = TrimTrailingSlashes(env.home);
    context.desktop = DesktopFolder(env);
    context.documents = DocumentsFolder(env);
    context.specialFolders = SpecialFolders(env);
    context.volumes = std::move(volumes);
    context.dataFolder = TrimTrailingSlashes(dataFolder);
    return context;
}

std::vector<TreeNode> RootNodes(const TreeContext& context, const TreeSettings& settings) {
    std::vector<TreeNode> roots;
    roots.push_back(PlaceNode(NodeKind::Desktop, "桌面", context.desktop));
    if (!settings.hideDocuments)
        roots.push_back(PlaceNode(NodeKind::Documents, "我的文档", context.documents));
    TreeNode computer = FixedRoot(NodeKind::Computer, "我的电脑");
    // Unlike the other fixed roots, 我的电脑 gets a placeholder only when there is a volume to list.
    computer.hasSubfolders = !context.volumes.empty();
    roots.push_back(computer);
    if (!settings.hideSystemFolders) roots.push_back(FixedRoot(NodeKind::SystemFolders, "系统夹"));
    if (!settings.hideVirtualFolders)
        roots.push_back(FixedRoot(NodeKind::VirtualFolders, "虚拟夹"));
    return roots;
}

bool HasSubfolders(const std::string& path) {
    DirPtr dir(opendir(path.c_str()));
    if (!dir) return false;
    // "." and ".." take at most two entries, so three reads are enough to see whether anything
    // else exists. The first other entry answers true, file or folder alike.
    for (int read = 0; read < 3; ++read) {
        const dirent* entry = readdir(dir.get());
        if (!entry) return false;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") return true;
    }
    return false;
}

std::vector<TreeNode> ListSubfolders(const std::string& path, int mask,
                                     const std::atomic<bool>* cancel) {
    DirPtr dir(opendir(path.c_str()));
    if (!dir) return {};
    const int fd = dirfd(dir.get());
    struct stat folderInfo {};
    if (fstat(fd, &folderInfo) != 0) return {};
    // Whether the listed folder is itself pseudo is asked once, and only when the system bit is in
    // the mask.
    const bool folderIsSystem = (mask & kMaskSystem) && OnPseudoFileSystem(fd);
    std::vector<std::string> names;
    std::size_t seen = 0;
    while (const dirent* entry = readdir(dir.get())) {
        // The atomic is read only every 65536 entries, when the low 16 bits of the counter are
        // zero, to keep its cost off huge folders. A cancel keeps the subfolders found so far.
        if ((++seen & 0xFFFF) == 0 && cancel && cancel->load(std::memory_order_relaxed)) break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !IsSubfolder(fd, *entry)) continue;
        // A mask of 0 skips Masked and all its system calls.
        if (mask != 0 && Masked(fd, folderInfo, folderIsSystem, name, mask)) continue;
        names.emplace_back(name);
    }
    // Names are sorted before nodes are built, so HasSubfolders runs once per kept name. A cancel
    // in the loop below still leaves a sorted prefix.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    std::vector<TreeNode> nodes;
    nodes.reserve(names.size());
    for (std::string& name : names) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        nodes.push_back(FolderNode(path, std::move(name)));
    }
    return nodes;
}

std::vector<TreeNode> ChildNodes(const TreeNode& node, const TreeContext& context,
                                 const TreeSettings& settings, const std::atomic<bool>* cancel) {
    std::vector<TreeNode> nodes;
    // 系统夹 and 虚拟夹 list only entries whose path is an existing folder at this moment. Every other
    // kind, Entry included, is listed as a real folder at node.path with the current mask.
    switch (node.kind) {
        case NodeKind::Computer:
            return VolumeNodes(context);
        case NodeKind::SystemFolders:
            for (std::size_t i = 0; i < context.specialFolders.size(); ++i) {
                const SpecialFolder& folder = context.specialFolders[i];
                if (IsFolder(folder.path)) nodes.push_back(EntryNode(folder.name, folder.path, i));
            }
            return nodes;
        case NodeKind::VirtualFolders:
            for (std::size_t i = 0; i < settings.virtualFolders.size(); ++i) {
                const VirtualFolder& folder = settings.virtualFolders[i];
                if (IsFolder(folder.path))
                    nodes.push_back(EntryNode(VirtualFolderText(folder), folder.path, i));
            }
            return nodes;
        default:
            return ListSubfolders(node.path, settings.Mask(), cancel);
    }
}

// "/a//" gives "/a", "///" gives "/", and an empty path stays empty.
std::string TrimTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

bool IsPathWithin(std::string_view path, std::string_view base) {
    const std::string p = TrimTrailingSlashes(path), b = TrimTrailingSlashes(base);
    // Both are compared after trimming, so "/home/a/" and "/home/a" are the same base; an empty
    // base holds nothing.
    if (b.empty() || p.size() < b.size() || p.compare(0, b.size(), b) != 0) return false;
    // The character after the base must be "/", so only whole components match. Base "/home/a"
    // holds "/home/a/x" but not "/home/ab", and base "/" holds every absolute path.
    return p.size() == b.size() || b == "/" || p[b.size()] == '/';
}

std::vector<std::string> ComponentsBelow(std::string_view path, std::string_view base) {
    if (!IsPathWithin(path, base)) return {};
    const std::string p = TrimTrailingSlashes(path);
    // rest begins at the "/" after the base, or just past "/" when the base is the root.
    std::string_view rest = std::string_view(p).substr(TrimTrailingSlashes(base).size());
    std::vector<std::string> parts;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Empty parts from doubled slashes are dropped: "/home/a/x//y" below "/home/a" gives "x"
        // and "y".
        if (!part.empty()) parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return parts;
}

std::optional<TreeRoute> RouteTo(std::string_view path, const TreeContext& context,
                                 const TreeSettings& settings) {
    // Only absolute paths are routed. The target is trimmed so that a trailing slash adds no empty
    // component.
    if (path.empty() || path[0] != '/') return std::nullopt;
    const std::string target = TrimTrailingSlashes(path);
    // volume stays 0 for the desktop and documents routes, where it is no index.
    const auto routeFrom = [&](NodeKind root, const std::string& base, std::size_t volume = 0) {
        return TreeRoute{root, volume, base, ComponentsBelow(target, base)};
    };
    // The desktop wins over documents and volumes, so a desktop inside the documents folder routes
    // under 桌面. An empty desktop or documents path never matches.
    if (!context.desktop.empty() && IsPathWithin(target, context.desktop))
        return routeFrom(NodeKind::Desktop, context.desktop);
    if (!settings.hideDocuments && !context.documents.empty() &&
        IsPathWithin(target, context.documents))
        return routeFrom(NodeKind::Documents, context.documents);
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < context.volumes.size(); ++i) {
        const std::string& mount = context.volumes[i].mountPath;
        if (!IsPathWithin(target, mount)) continue;
        // The longest holding mount wins, and the first one on a tie. With "/" and "/mnt/data",
        // "/mnt/data/x" routes under "/mnt/data" with the component "x".
        if (!best || mount.size() > context.volumes[*best].mountPath.size()) best = i;
    }
    if (!best) return std::nullopt;
    const std::string& mount = context.volumes[*best].mountPath;
    return routeFrom(mount == "/" ? NodeKind::SystemVolume : NodeKind::Volume, mount, *best);
}

}  // namespace proseloom
