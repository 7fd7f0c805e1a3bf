#pragma once
// Whole-file reads, atomic replacement, exclusive creation and an owning file descriptor:
// every module that touches files directly goes through these.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/textio/status.h"

namespace proseloom {

// An open file descriptor, closed when it goes out of scope.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Gives up ownership without closing.
    int Release();
    // Closes now, reporting what close(2) says (a delayed write error shows here).
    Status Close();

private:
    int m_fd = -1;
};

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
// A stdio stream, closed when it goes out of scope; CloseStream reports the close.
using UniqueStream = std::unique_ptr<std::FILE, StreamCloser>;

// Opens a stdio stream (fopen modes); fails with the system's reason.
Result<UniqueStream> OpenStream(const std::string& path, const char* mode);

// Closes now, reporting what fclose says (buffered bytes that could not be written show here).
Status CloseStream(UniqueStream& stream);

// Larger files are not read whole: the file and its decoded text must fit in memory.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{2} * 1024 * 1024 * 1024;

// The whole content of a regular file. Fails on a folder, FIFO or device (never blocks on
// them), on a file larger than kMaxWholeFileBytes and when memory runs out.
Result<std::string> ReadWholeFile(const std::string& path);

// ReadWholeFile, with the content placed after `room` spare bytes at the front of the buffer
// (room is asked for by size: the callback gets the file's size and gives the room).
Result<std::string> ReadWholeFile(const std::string& path, std::size_t (*roomFor)(std::size_t size),
                                  std::size_t& room);

// Writes all of bytes to fd, retrying after interruptions.
Status WriteAll(int fd, std::string_view bytes);

// Replaces path with bytes so that readers and crashes see the old or the whole new content:
// a temporary file in the same folder is written and synced, renamed over path, and the folder
// is synced. The temporary is removed when anything fails.
Status WriteFileAtomically(const std::string& path, std::string_view bytes);

// Opens path for writing only when it does not exist yet; never through a symbolic link and
// never blocking on a FIFO. With replace, an existing file is emptied instead of refused.
Result<UniqueFd> CreateFileForWriting(const std::string& path, bool replace = false);

// Opens path for appending, creating it when missing; with truncate an existing file is
// emptied first and a missing one is not created.
Result<UniqueFd> OpenForAppend(const std::string& path, bool truncate = false);

// "无法读取文件：PATH（reason）" and "无法写入文件：PATH（reason）": the path shown escaped, the
// reason the failure's own ("文件不存在" for a missing file), its error number kept.
Status ReadFailure(std::string_view path, const Status& reason);
Status WriteFailure(std::string_view path, const Status& reason);

// Flushes a folder's entries (a rename or a new file in it) to disk.
Status SyncFolder(const std::string& folder);

}  // namespace proseloom
