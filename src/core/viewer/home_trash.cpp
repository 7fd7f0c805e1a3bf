#include "core/viewer/home_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/textio/files.h"

namespace proseloom {

namespace {

namespace fs = std::filesystem;

TrashOutcome Failed(std::string message) { return {TrashVerdict::Failed, std::move(message)}; }

// Path bytes as the trash info's URL form: unreserved bytes and "/" as they are.
std::string PercentEncode(std::string_view path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The n-th name tried for `name`: the name itself, then "stem n.ext"; cut so that the info
// file's name still fits (never inside a UTF-8 sequence).
std::string Candidate(const std::string& name, int n) {
    std::string stem = name, ext;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    const std::string suffix = n == 1 ? "" : " " + std::to_string(n);
    const std::size_t room = 255 - std::string_view(".trashinfo").size();
    if (stem.size() + suffix.size() + ext.size() > room) {
        if (ext.size() > room / 2) ext.clear();
        std::size_t keep = room - suffix.size() - ext.size();
        while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
        stem.resize(keep);
    }
    return stem + suffix + ext;
}

bool MakeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// A trash folder ready to take files: files/ and info/ in it.
bool PrepareTrash(const std::string& trash) {
    return MakeFolder(trash) && MakeFolder(trash + "/files") && MakeFolder(trash + "/info");
}

// Moves `path` into a prepared trash under its own name (numbered when taken); `recorded` is
// the path the info file keeps for restoring.
TrashOutcome MoveInto(const std::string& trash, const std::string& path, const std::string& name,
                      const std::string& recorded) {
    const std::string info =
        "[Trash Info]\nPath=" + PercentEncode(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const std::string taken = Candidate(name, n);
        const std::string infoPath = trash + "/info/" + taken + ".trashinfo";
        Result<UniqueFd> reserved = CreateFileForWriting(infoPath);
        if (!reserved) {
            if (reserved.GetStatus().ErrorNumber() == EEXIST) continue;
            return Failed("无法写入回收站：" + reserved.Message());
        }
        Status written = WriteAll(reserved->Get(), info);
        if (written) written = reserved->Close();
        if (!written) {
            unlink(infoPath.c_str());
            return Failed("无法写入回收站：" + written.Message());
        }
        const std::string target = trash + "/files/" + taken;
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return {TrashVerdict::Moved, {}};
        const int error = errno;
        unlink(infoPath.c_str());
        if (error == EEXIST || error == ENOTEMPTY) continue;  // a stray file without its info
        if (error == EXDEV) return {TrashVerdict::NoTrash, "文件所在的磁盘没有回收站：" + path};
        return Failed("无法移入回收站：" + path + "（" + std::strerror(error) + "）");
    }
    return Failed("回收站里同名的文件太多：" + name);
}

// The top folder of the file system that holds `path`.
std::string TopFolderOf(const std::string& path, dev_t device) {
    fs::path top = fs::path(path).parent_path();
    while (top.has_relative_path()) {
        struct stat above {};
        if (stat(top.parent_path().c_str(), &above) != 0 || above.st_dev != device) break;
        top = top.parent_path();
    }
    return top.string();
}

// A folder of ours that is not a link: a trash must not lead anywhere else.
bool IsOwnFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

// The trash of another file system: $top/.Trash/UID when the shared .Trash is a real sticky
// folder, else $top/.Trash-UID; empty when neither can be used.
std::string VolumeTrashOf(const std::string& top) {
    const std::string base = top == "/" ? "" : top;
    const std::string uid = std::to_string(getuid());
    struct stat shared {};
    if (lstat((base + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        const std::string mine = base + "/.Trash/" + uid;
        if (MakeFolder(mine) && IsOwnFolder(mine) && PrepareTrash(mine)) return mine;
    }
    const std::string own = base + "/.Trash-" + uid;
    if (MakeFolder(own) && IsOwnFolder(own) && PrepareTrash(own)) return own;
    return {};
}

TrashOutcome MoveToTrash(const std::string& trash, const std::string& given) {
    struct stat item {};
    if (lstat(given.c_str(), &item) != 0) return Failed("文件不存在：" + given);
    std::error_code ec;
    fs::path full = fs::absolute(given, ec).lexically_normal();
    if (!full.has_filename()) full = full.parent_path();  // "folder/" names the folder
    const std::string path = full.string();
    const std::string name = full.filename().string();
    if (name.empty()) return Failed("不能把根目录移入回收站");
    std::error_code made;
    fs::create_directories(fs::path(trash).parent_path(), made);  // a fresh $XDG_DATA_HOME
    // A trash that cannot be made takes nothing: the caller may offer to delete for good.
    if (!PrepareTrash(trash))
        return {TrashVerdict::NoTrash,
                "无法建立回收站：" + trash + "（" + std::strerror(errno) + "）"};
    struct stat place {};
    if (stat(trash.c_str(), &place) != 0) return Failed("无法打开回收站：" + trash);
    if (place.st_dev == item.st_dev) return MoveInto(trash, path, name, path);
    // Another file system keeps its own trash at its top, recording paths from there.
    const std::string top = TopFolderOf(path, item.st_dev);
    const std::string volumeTrash = VolumeTrashOf(top);
    if (volumeTrash.empty()) return {TrashVerdict::NoTrash, "文件所在的磁盘没有回收站：" + given};
    return MoveInto(volumeTrash, path, name, path.substr(top == "/" ? 1 : top.size() + 1));
}

}  // namespace

std::string HomeTrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.local/share/Trash";
    return {};
}

ArticleTrash MakeHomeTrash(std::string trashFolder) {
    return [trash = std::move(trashFolder)](const std::string& path) {
        if (trash.empty()) return TrashOutcome{TrashVerdict::NoTrash, "找不到回收站"};
        return MoveToTrash(trash, path);
    };
}

TrashOutcome MoveToHomeTrash(const std::string& path) {
    return MakeHomeTrash(HomeTrashFolder())(path);
}

}  // namespace proseloom
