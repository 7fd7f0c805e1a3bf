#include "core/textio/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/textio/charset_conversion.h"
#include "core/textio/shown_names.h"

namespace proseloom {

namespace {

Status SystemFailure(int error) { return Status::Failure(std::strerror(error), error); }

Status PathFailure(const char* what, std::string_view path, const Status& reason) {
    const std::string why = reason.ErrorNumber() == ENOENT ? "文件不存在" : reason.Message();
    return Status::Failure(what + EscapedName(path) + "（" + why + "）", reason.ErrorNumber());
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Result<UniqueFd> Open(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return SystemFailure(errno);
    return UniqueFd(fd);
}

// Reads until the end, into the buffer while it has room, then on: the file may have grown.
Status ReadToEnd(int fd, std::string& bytes, std::size_t have) {
    std::array<char, 65536> chunk{};
    for (;;) {
        const bool direct = have < bytes.size();
        const ssize_t got = direct ? ::read(fd, bytes.data() + have, bytes.size() - have)
                                   : ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return SystemFailure(errno);
        if (got == 0) break;
        if (!direct) bytes.append(chunk.data(), static_cast<std::size_t>(got));
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return {};
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        (void)Close();
        m_fd = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() { (void)Close(); }

int UniqueFd::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

Status UniqueFd::Close() {
    if (m_fd < 0) return {};
    const int result = ::close(Release());
    // After EINTR the descriptor is gone on Linux; retrying could close someone else's.
    if (result != 0 && errno != EINTR) return SystemFailure(errno);
    return {};
}

Result<UniqueStream> OpenStream(const std::string& path, const char* mode) {
    UniqueStream stream(std::fopen(path.c_str(), mode));
    if (!stream) return SystemFailure(errno);
    return stream;
}

Status CloseStream(UniqueStream& stream) {
    if (!stream) return {};
    if (std::fclose(stream.release()) != 0) return SystemFailure(errno);
    return {};
}

Result<std::string> ReadWholeFile(const std::string& path) {
    std::size_t room = 0;
    return ReadWholeFile(path, nullptr, room);
}

Result<std::string> ReadWholeFile(const std::string& path, std::size_t (*roomFor)(std::size_t size),
                                  std::size_t& room) {
    // Non-blocking open, so a FIFO without a writer cannot hold the caller for ever.
    Result<UniqueFd> file = Open(path, O_RDONLY | O_NONBLOCK);
    if (!file) return file.GetStatus();
    struct stat info {};
    if (::fstat(file->Get(), &info) != 0) return SystemFailure(errno);
    // Only regular files: a folder fails to read, a FIFO or device could block or never end.
    if (S_ISDIR(info.st_mode)) return Status::Failure("该路径是一个文件夹", EISDIR);
    if (!S_ISREG(info.st_mode)) return Status::Failure("该路径不是普通文件", EINVAL);
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > kMaxWholeFileBytes) return Status::Failure("文件太大", EFBIG);
    room = roomFor ? roomFor(size) : 0;
    std::string bytes;
    try {
        ReserveLarge(bytes, room + size);
        bytes.resize(room + size);
    } catch (const std::bad_alloc&) {
        return Status::Failure("内存不足", ENOMEM);
    }
    if (Status read = ReadToEnd(file->Get(), bytes, room); !read) return read;
    return bytes;
}

Status WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return SystemFailure(errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // The process id keeps two programs writing the same file from sharing a temporary.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    Result<UniqueFd> file = Open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
    if (!file) return file.GetStatus();
    Status status = WriteAll(file->Get(), bytes);
    // The replacement keeps the permissions of the file it replaces.
    struct stat old {};
    if (status && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(file->Get(), old.st_mode & 07777) != 0)
        status = SystemFailure(errno);
    if (status && ::fsync(file->Get()) != 0) status = SystemFailure(errno);
    if (Status closed = file->Close(); status && !closed) status = closed;
    if (status && std::rename(temp.c_str(), path.c_str()) != 0) status = SystemFailure(errno);
    if (!status) {
        std::remove(temp.c_str());
        return status;
    }
    return SyncFolder(FolderOf(path));
}

Result<UniqueFd> CreateFileForWriting(const std::string& path, bool replace) {
    // O_NONBLOCK: a FIFO standing at the name must not hang the caller.
    return Open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | (replace ? O_TRUNC : O_EXCL));
}

Result<UniqueFd> OpenForAppend(const std::string& path, bool truncate) {
    return Open(path, O_WRONLY | O_APPEND | (truncate ? O_TRUNC : O_CREAT));
}

Status ReadFailure(std::string_view path, const Status& reason) {
    return PathFailure("无法读取文件：", path, reason);
}

Status WriteFailure(std::string_view path, const Status& reason) {
    return PathFailure("无法写入文件：", path, reason);
}

Status SyncFolder(const std::string& folder) {
    Result<UniqueFd> dir = Open(folder, O_RDONLY | O_DIRECTORY);
    if (!dir) return dir.GetStatus();
    // Some file systems cannot sync a folder at all; the rename itself has still happened.
    if (::fsync(dir->Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return SystemFailure(errno);
    return {};
}

}  // namespace proseloom
