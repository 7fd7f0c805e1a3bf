/*
 * Builds and names output paths. It creates missing parent folders, refuses symbolic links in
 * output folders, splits a path into folder and file name, cleans a title into a usable file name,
 * and numbers names within a byte limit. EnsureOutputFolders checks the folders that already exist
 * with lstat before MakeFolders creates the rest. SplitForNumbering and NumberedPath work as a
 * pair: the first cuts a path into prefix, base and extension, and the second joins them again
 * with a number.
 */
#include "core/textio/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/textio/shown_names.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

// The folders named before each "/" of path, created when missing; on failure the folder that
// could not be made and why.
bool MakeFolders(std::string_view path, std::vector<std::string>* created, std::string& failed,
                 std::error_code& error) {
    // Only the text before each '/' is a folder, so the last part is never created: "a/b/c.txt"
    // creates "a" and "a/b".
    for (std::size_t at = path.find('/'); at != std::string_view::npos;
         at = path.find('/', at + 1)) {
        if (at == 0) continue;  // the root is never created
        const std::string folder(path.substr(0, at));
        if (std::filesystem::is_directory(folder, error)) continue;
        // create_directory can return false with no error when something already stands at the
        // name; since that thing is not a folder, it is reported as not_a_directory.
        if (!std::filesystem::create_directory(folder, error) || error) {
            if (!error) error = std::make_error_code(std::errc::not_a_directory);
            failed = folder;
            return false;
        }
        if (created != nullptr) created->push_back(folder);
    }
    return true;
}

}  // namespace

bool EnsureFolders(std::string_view path, std::vector<std::string>* created) {
    std::string failed;
    std::error_code error;
    return MakeFolders(path, created, failed, error);
}

Status EnsureOutputFolders(std::string_view path, std::size_t checkFrom) {
    for (std::size_t at = path.find('/'); at != std::string_view::npos;
         at = path.find('/', at + 1)) {
        // Slashes at or before checkFrom are not checked, so folders up to that index may be
        // links.
        if (at == 0 || at <= checkFrom) continue;
        const std::string folder(path.substr(0, at));
        struct stat info {};
        // Once one folder is missing, nothing below it can exist, so there are no more links to
        // find.
        if (::lstat(folder.c_str(), &info) != 0) break;  // missing: nothing below it exists
        if (S_ISLNK(info.st_mode))
            return Status::Failure("输出文件夹是符号链接，不跟随写入：" + EscapedName(folder),
                                   ELOOP);
    }
    std::string failed;
    std::error_code error;
    if (!MakeFolders(path, nullptr, failed, error))
        return Status::Failure(
            "无法建立文件夹：" + EscapedName(failed) + "（" + error.message() + "）",
            error.value());
    return {};
}

std::string FileNameOf(std::string_view path) {
    const std::size_t at = path.rfind('/');
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string FolderOf(std::string_view path) {
    const std::size_t at = path.rfind('/');
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string CleanFileName(std::string_view text, bool limit200, bool trim) {
    std::string name(text);
    // Most titles hold none of these; the replacements below are then no-ops.
    if (text.find_first_of("\\/:*?<>|\"\r\n\t") != std::string_view::npos) {
        // Characters not allowed in file names become their full-width forms, which look alike.
        // '|' is replaced on its own line because BatchReplace uses it as its separator.
        name = BatchReplace(text, "\\|/|:|*|?|<|>", "＼|／|：|＊|？|＜|＞");
        name = ReplaceAll(name, "|", "｜");
        // Quotes, line breaks and tabs are removed; "\r\n" comes before "\r" and "\n" so that a
        // CRLF pair is removed as one.
        name = BatchReplace(name, "\"|\r\n|\r|\n|\t", "");
    }
    if (limit200) name = CharLeft(name, 200);
    if (trim) {
        const std::size_t first = name.find_first_not_of(' ');
        // A name of nothing but spaces trims to empty.
        if (first == std::string::npos) return {};
        name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    }
    return name;
}

NumberedName SplitForNumbering(const std::string& path) {
    const std::string fileName = FileNameOf(path);
    // The last dot splits the name: "a.tar.gz" gives base "a.tar" and ".gz", and ".bashrc" gives
    // an empty base.
    const std::size_t dot = fileName.rfind('.');
    NumberedName name;
    name.base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    name.extension = dot == std::string::npos ? "" : fileName.substr(dot);
    // The folder is kept with its slash; "/x" gives the prefix "/", because FolderOf returns ""
    // there.
    name.prefix = path.find('/') == std::string::npos ? "" : FolderOf(path) + "/";
    return name;
}

std::string NumberedPath(const NumberedName& name, long long i) {
    // Number 0 gives the plain name, with no number.
    const std::string number = i == 0 ? "" : std::to_string(i);
    const std::size_t reserved = number.size() + name.extension.size();
    // The base gets only the bytes left after the number and extension, so the whole name stays
    // within kMaxFileNameBytes. Example: ".txt" with "12" leaves the limit minus 6 for the base,
    // and the base is empty when those two alone reach the limit.
    const std::size_t room = reserved >= kMaxFileNameBytes ? 0 : kMaxFileNameBytes - reserved;
    return name.prefix + CutToByteLimit(name.base, room) + number + name.extension;
}

}  // namespace proseloom
