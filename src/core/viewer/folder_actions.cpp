/*
 * Decides whether a tree folder may be renamed or sent to the trash, and then makes the change.
 * CheckFolderChange is the gate. It looks at the path as given and with its parent folders
 * resolved, and for each spelling asks ProtectionOf whether it is root, the home or data folder or
 * one above them, a kept folder or a mount point. RenameFolder and TrashFolder each call it first
 * and act only on Ok. CreateNumberedFolder makes a new folder and runs no check.
 */
#include "core/viewer/folder_actions.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/viewer/places.h"
#include "core/viewer/tree_settings.h"

namespace proseloom {

namespace {

// The path with its folders resolved and its last component left as it is; empty when the
// folders cannot be resolved.
std::string ResolvedFolders(const std::string& path) {
    // Callers pass an absolute path, so a slash is always found. A slash at 0 means the parent is
    // root: "/x" resolves "/" and yields "/x", while "/a/b" yields realpath("/a") + "/b".
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (!realpath(parent.c_str(), resolved)) return {};
    const std::string folder = resolved;
    // A resolved root becomes empty so that the join gives "/x" rather than "//x".
    return (folder == "/" ? "" : folder) + "/" + path.substr(slash + 1);
}

// Unlike ResolvedFolders, this follows the last component too, and it falls back to the path
// itself when the path cannot be resolved.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Why one spelling of the folder is protected; empty when it is not.
std::string ProtectionOf(const std::string& path, const ProtectedFolders& folders) {
    if (path == "/") return "不能改动根目录“/”";
    // The home and data folders are each tried as written and as resolved, so a home reached
    // through a link still matches; an empty entry is skipped.
    for (const std::string& home : {folders.home, Resolved(folders.home)})
        if (!home.empty() && IsPathWithin(home, path))
            return "不能改动主目录或包含它的文件夹：" + path;
    for (const std::string& data : {folders.dataFolder, Resolved(folders.dataFolder)})
        if (!data.empty() && IsPathWithin(data, path))
            return "不能改动数据目录或包含它的文件夹：" + path;
    // A kept folder protects only itself, not the folders above it. It matches with trailing
    // slashes trimmed or when resolved.
    for (const std::string& kept : folders.keep)
        if (!kept.empty() && (path == TrimTrailingSlashes(kept) || path == Resolved(kept)))
            return "不能改动系统文件夹：" + path;
    // The mount table is read again on every call.
    for (const std::string& mount : ReadMountPoints())
        if (path == mount) return "不能改动挂载点：" + path;
    return {};
}

}  // namespace

ProtectedFolders ProtectedFoldersOf(const TreeContext& context) {
    // keep starts with the desktop and documents folders; special folders with an empty path are
    // left out.
    ProtectedFolders folders{
        context.home, context.dataFolder, {context.desktop, context.documents}};
    for (const SpecialFolder& special : context.specialFolders)
        if (!special.path.empty()) folders.keep.push_back(special.path);
    return folders;
}

Status CheckFolderChange(const std::string& given, const ProtectedFolders& folders) {
    if (given.empty() || given[0] != '/') return Status::Failure("需要完整的路径：" + given);
    const std::string path = TrimTrailingSlashes(given);
    struct stat info {};
    // lstat judges a link as itself rather than its target, and the errno travels with the
    // failure.
    if (lstat(path.c_str(), &info) != 0) return Status::Failure("文件夹不存在：" + path, errno);
    const bool link = S_ISLNK(info.st_mode);
    if (!link && !S_ISDIR(info.st_mode)) return Status::Failure("不是文件夹：" + path);
    // Root is refused here, before ResolvedFolders runs, because ResolvedFolders needs a parent
    // above the last component.
    if (path == "/") return Status::Failure(ProtectionOf(path, folders));
    const std::string resolved = ResolvedFolders(path);
    if (resolved.empty()) return Status::Failure("无法确定文件夹的位置：" + path);
    for (const std::string& spelling : {path, resolved}) {
        // A link itself is only a name: moving it leaves its target alone.
        if (link && spelling == resolved) continue;
        if (std::string why = ProtectionOf(spelling, folders); !why.empty())
            return Status::Failure(why);
    }
    if (!link) {
        struct stat parent {};
        const std::string above = resolved.substr(0, resolved.rfind('/'));
        // A folder whose device differs from its parent's is a mount point even when the mount
        // table misses it, e.g. a disk at "/mnt/usb" under "/mnt". An empty parent means root, and
        // a parent that cannot be stat'ed refuses nothing.
        if (stat(above.empty() ? "/" : above.c_str(), &parent) == 0 && parent.st_dev != info.st_dev)
            return Status::Failure("不能改动挂载点：" + path);
    }
    return {};
}

Result<std::string> CreateNumberedFolder(const std::string& parent) {
    // mkdir itself tests whether a name is free: EEXIST moves on to the next n, and any other
    // error stops at once. No separate existence check comes before the creation.
    for (int n = 1; n < 100000; ++n) {
        const std::string name = "新文件夹 " + std::to_string(n);
        const std::string path =
            (parent.size() > 1 && parent.back() == '/' ? parent : parent + "/") + name;
        if (mkdir(path.c_str(), 0777) == 0) return name;
        if (errno != EEXIST)
            return Status::Failure(
                "创建目录失败！请确保磁盘可写。（" + std::string(std::strerror(errno)) + "）",
                errno);
    }
    return Status::Failure("创建目录失败！请确保磁盘可写。");
}

Result<std::string> RenameFolder(const std::string& given, std::string_view newName,
                                 const ProtectedFolders& folders) {
    if (Status allowed = CheckFolderChange(given, folders); !allowed) return allowed;
    const std::string path = TrimTrailingSlashes(given);
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (Status renamed = RenameWithoutReplacing(parent, path.substr(slash + 1), newName); !renamed)
        return renamed;
    // The new path is built from the parent as given, not as resolved, and a root parent is
    // dropped to avoid "//".
    return (parent == "/" ? "" : parent) + "/" + std::string(newName);
}

TrashOutcome TrashFolder(const std::string& path, const ProtectedFolders& folders,
                         const ArticleTrash& trash) {
    // A refusal becomes a Failed outcome carrying the check's message. The trash receives the path
    // without trailing slashes.
    if (Status allowed = CheckFolderChange(path, folders); !allowed)
        return {TrashVerdict::Failed, allowed.Message()};
    return trash(TrimTrailingSlashes(path));
}

}  // namespace proseloom
