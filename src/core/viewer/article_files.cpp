/*
 * Opens, saves, renames and deletes the viewer's article files through POSIX calls. OpenArticle
 * first tries an exact read that a later rewrite can reproduce, and falls back to a loose read
 * marked unsaveable. SaveArticle refuses such articles and otherwise hands the stored content
 * state to RewriteTextFile. Renaming checks both names before touching the disk and resolves both
 * through one folder descriptor. TrashAll walks a list backward through a trash function supplied
 * by the caller.
 */
#include "core/viewer/article_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/textio/files.h"
#include "core/textio/text_files.h"

namespace proseloom {

namespace {

Status SystemFailure(const std::string& what, int error) {
    return Status::Failure(what + "（" + std::strerror(error) + "）", error);
}

// A name that already names something in its folder: must not leave it or be empty.
Status CheckExistingName(std::string_view name) {
    // This is laxer than CheckNewName: only an empty name, ".", ".." or a name with "/" is
    // refused, so an existing name with control characters can still be renamed away.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
        return Status::Failure("不是这个文件夹里的名称：" + std::string(name));
    return {};
}

}  // namespace

Result<Article> OpenArticle(const std::string& path) {
    Result<RewritableText> exact = ReadForRewrite(path);
    // Only an exact read yields a saveable article.
    if (exact) return Article{std::move(exact.Value()), true};
    // Shown as well as it can be, but a save would change bytes the user never saw.
    ReadTextResult loose = ReadTextFile(path);
    // When even the loose read cannot open the file, its failure status is returned as is.
    if (!loose.opened) return loose.failure;
    Article article;
    article.content.text = std::move(loose.text);
    article.content.encoding = loose.used;
    article.saveable = false;
    return article;
}

Status SaveArticle(const std::string& path, const Article& article, std::string_view text) {
    if (!article.saveable)
        return Status::Failure("这个文件不是可以按原编码保存的文本，没有保存：" + path);
    Result<bool> written = RewriteTextFile(path, article.content, text);
    // The bool inside a successful result is not looked at here; only failure changes the answer.
    if (!written) return written.GetStatus();
    return {};
}

Status CheckNewName(std::string_view name) {
    // The order of the checks decides the message given. A NUL byte is below 0x20, so it is
    // refused as a control character.
    if (name.empty()) return Status::Failure("名称不能为空");
    if (name == "." || name == "..") return Status::Failure("名称不能是“.”或“..”");
    if (name.find('/') != std::string_view::npos) return Status::Failure("名称不能含有“/”");
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return Status::Failure("名称不能含有控制字符");
    }
    // The limit counts bytes, not characters: 86 Chinese characters in UTF-8 take 258 bytes and
    // are refused.
    if (name.size() > 255) return Status::Failure("名称太长：最多 255 字节");
    return {};
}

Status RenameWithoutReplacing(const std::string& folder, std::string_view oldName,
                              std::string_view newName) {
    if (Status old = CheckExistingName(oldName); !old) return old;
    if (Status fresh = CheckNewName(newName); !fresh) return fresh;
    // A rename to the same name succeeds without touching the disk, but only after both names
    // passed their checks.
    if (oldName == newName) return {};
    UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) return SystemFailure("无法打开文件夹：" + folder, errno);
    const std::string from(oldName), to(newName);
    // With RENAME_NOREPLACE the kernel itself refuses an existing target, so no other process can
    // slip a file in between a check and the rename.
    if (renameat2(dir.Get(), from.c_str(), dir.Get(), to.c_str(), RENAME_NOREPLACE) == 0) return {};
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace flag: a hard link is refused when the name is
        // taken, so link then unlink never replaces. Folders cannot be linked and are refused.
        if (linkat(dir.Get(), from.c_str(), dir.Get(), to.c_str(), 0) == 0) {
            if (unlinkat(dir.Get(), from.c_str(), 0) == 0) return {};
            error = errno;
            // The old name could not be removed, so the new link is dropped again and the file
            // keeps its old name alone. The unlink error is the one reported.
            unlinkat(dir.Get(), to.c_str(), 0);
        } else {
            error = errno;
        }
    }
    // EEXIST can come from either path; ENOTEMPTY is also read as a name that is taken.
    if (error == EEXIST || error == ENOTEMPTY)
        return Status::Failure("已有同名的文件或文件夹：" + to, error);
    if (error == ENOENT) return Status::Failure("文件不存在：" + from, error);
    return SystemFailure("无法把“" + from + "”改名为“" + to + "”", error);
}

Status DeleteForGood(const std::string& path) {
    struct stat info {};
    // lstat judges a link as itself, so a link to a folder is not S_ISDIR and is removed with
    // remove, leaving the folder it points to alone.
    if (lstat(path.c_str(), &info) != 0) return SystemFailure("无法删除：" + path, errno);
    std::error_code ec;
    // remove_all removes a link itself, never what it points to.
    if (S_ISDIR(info.st_mode)) {
        std::filesystem::remove_all(path, ec);
    } else {
        std::filesystem::remove(path, ec);
    }
    if (ec) return SystemFailure("无法删除：" + path, ec.value());
    return {};
}

DeleteAllResult TrashAll(const std::vector<std::string>& paths, const ArticleTrash& trash) {
    DeleteAllResult result;
    // The loop counts down from the end, and an empty list runs zero times.
    for (std::size_t i = paths.size(); i-- > 0;) {
        TrashOutcome outcome = trash(paths[i]);
        if (outcome.verdict == TrashVerdict::Moved) {
            ++result.moved;
        } else {
            result.failures.push_back({i, std::move(outcome)});
        }
    }
    // Failures were collected last to first; reversing puts them in path order, so failures at 2
    // and then 0 come out as 0 and 2.
    std::reverse(result.failures.begin(), result.failures.end());
    return result;
}

std::string TitleOfName(std::string_view name) {
    // rfind takes the last dot, so a name with no dot is returned whole and ".txt" gives an empty
    // title.
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace proseloom
