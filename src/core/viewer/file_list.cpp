/*
 * Lists the regular files of a folder whose names pass a pattern filter, sorted by case-folded
 * name and handed out in batches. ReadNames packs the matching names into one buffer.
 * ListArticleFiles builds eight-byte integer sort keys that start after the prefix all names
 * share. It sorts only the first batch at once and the rest after that batch has gone out,
 * converting each name for display on the way. The vector form collects every batch into one list.
 */
#include "core/viewer/file_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/textio/folder_files.h"
#include "core/textio/text_files.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Only ASCII letters fold; bytes from 0x80 up pass unchanged, so multibyte UTF-8 or GBK characters
// compare as raw bytes.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Eight folded bytes from `from` on as one number, so most comparisons of a sort are one
// integer comparison (names hold no NUL, so the zero padding puts a shorter name first).
std::uint64_t SortKey(std::string_view name, std::size_t from) {
    // Bytes go in from the most significant end, so comparing keys as integers equals comparing
    // the eight bytes in order. "ab" becomes 0x6162 followed by six zero bytes, which is below the
    // key of "ab" with any further byte.
    std::uint64_t key = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        const unsigned char c = i < name.size() ? Fold(static_cast<unsigned char>(name[i])) : 0;
        key = (key << 8) | c;
    }
    return key;
}

// The names of a listing in one buffer: a million small strings would be a million
// allocations and scattered reads while sorting.
struct NameArena {
    std::string bytes;
    // Offsets and lengths are 32-bit, which is why ReadNames stops before the buffer nears 4 GiB.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;  // offset, length

    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes).substr(spans[i].first, spans[i].second);
    }
    std::size_t size() const { return spans.size(); }
};

// How many leading bytes all names share when folded: generated names often share a long
// prefix ("文章0001"), and the sort keys start after it.
std::size_t SharedPrefix(const NameArena& names) {
    if (names.size() == 0) return 0;
    const std::string_view first = names[0];
    std::size_t shared = first.size();
    // The shared length only shrinks, and the loop ends once it reaches 0, so unrelated names end
    // the scan early.
    for (std::size_t i = 1; i < names.size() && shared > 0; ++i) {
        const std::string_view name = names[i];
        std::size_t same = 0;
        const std::size_t limit = std::min(shared, name.size());
        while (same < limit && Fold(static_cast<unsigned char>(name[same])) ==
                                   Fold(static_cast<unsigned char>(first[same])))
            ++same;
        // "文章0001" and "文章0002" in UTF-8 share nine bytes (two three-byte characters and "000"),
        // so their keys start at "1" and "2".
        shared = same;
    }
    return shared;
}

// The key is compared first, and index points into the arena for the full comparison on a tie.
// Small slots keep the moves of the sort cheap.
struct Slot {
    std::uint64_t key;
    std::uint32_t index;
};

// The filter as patterns, or nothing when every name matches.
std::vector<std::string> PatternsOf(std::string_view filter) {
    // A single "*" or "*.*" among the patterns makes the whole filter match everything, so Matches
    // does no pattern work.
    std::vector<std::string> patterns = SplitFilePatterns(filter);
    for (const std::string& pattern : patterns)
        if (pattern == "*" || pattern == "*.*") return {};
    return patterns;
}

bool Matches(std::string_view name, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return true;
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        return MatchesFilePattern(name, pattern);
    });
}

bool IsRegularFile(int folderFd, const dirent& entry) {
    // A link is not a regular file, even one pointing at a file; only DT_UNKNOWN costs an fstatat.
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The matching names of a folder in the order the file system gives them.
Result<NameArena> ReadNames(const std::string& folder, const FileListOptions& options,
                            const std::atomic<bool>* cancel) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
        const int error = errno;
        return Status::Failure("无法读取文件夹：" + folder + "（" + std::strerror(error) + "）",
                               error);
    }
    const int fd = dirfd(dir.get());
    const std::vector<std::string> patterns = PatternsOf(options.filter);
    NameArena names;
    std::size_t seen = 0;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so errno is cleared first to tell the two apart.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) {
            // A listing cut short by a read error must not pass for the whole folder.
            if (errno != 0)
                return Status::Failure(
                    "无法读完文件夹：" + folder + "（" + std::strerror(errno) + "）", errno);
            break;
        }
        // This is checked every 65536 entries; a cancel ends the read as a success holding the
        // names so far.
        if ((++seen & 0xFFFF) == 0 && Cancelled(cancel)) break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (name[0] == '.' && !options.showHidden) continue;
        // The pattern test comes first, so the type check, which may need fstatat, runs only on
        // names that matched.
        if (!Matches(name, patterns) || !IsRegularFile(fd, *entry)) continue;
        names.spans.emplace_back(static_cast<std::uint32_t>(names.bytes.size()),
                                 static_cast<std::uint32_t>(name.size()));
        names.bytes += name;
        // This is checked after each append, so the next name's offset and length still fit in 32
        // bits.
        if (names.bytes.size() > std::uint32_t{UINT32_MAX} - 256)
            return Status::Failure("文件夹里的文件太多：" + folder);
    }
    return names;
}

}  // namespace

std::string DisplayNameOf(std::string_view rawName) {
    // Valid UTF-8 is shown as it is; anything else is read as GB18030.
    if (IsValidUtf8(rawName)) return std::string(rawName);
    return Gb18030ToUtf8(rawName);
}

// Case-folded bytes decide first, then length with the shorter first ("ab" before "abc"). Names
// equal when folded fall back to raw byte order, "A" before "a", so distinct names never compare
// equal.
bool FileNameLess(std::string_view a, std::string_view b) {
    const std::size_t size = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char fa = Fold(static_cast<unsigned char>(a[i]));
        const unsigned char fb = Fold(static_cast<unsigned char>(b[i]));
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

Status ListArticleFiles(const std::string& folder, const FileListOptions& options,
                        const FileBatchFn& onBatch, const std::atomic<bool>* cancel) {
    Result<NameArena> read = ReadNames(folder, options, cancel);
    if (!read) return read.GetStatus();
    const NameArena& names = read.Value();
    // All names are alike in the shared prefix when folded, so the keys start after it and spend
    // their eight bytes where names differ.
    const std::size_t shared = SharedPrefix(names);
    std::vector<Slot> order(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        order[i] = {SortKey(names[i], shared), static_cast<std::uint32_t>(i)};
    // Equal keys mean the eight bytes after the prefix are alike when folded. FileNameLess on the
    // whole names then decides, which gives the same order as FileNameLess alone.
    const auto less = [&names](const Slot& a, const Slot& b) {
        if (a.key != b.key) return a.key < b.key;
        return FileNameLess(names[a.index], names[b.index]);
    };
    std::size_t count = order.size();
    // A limit above 1 delivers only that many of the smallest names; otherwise all are delivered.
    if (options.limit > 1) count = std::min(count, options.limit);
    // A batch size of 0 is treated as 1.
    const std::size_t batchSize = std::max<std::size_t>(options.batchSize, 1);
    // The first batch is ready after a partial sort; the rest is sorted once it has gone.
    const std::size_t first = std::min(count, batchSize);
    // With 10000 names, batches of 500 and no limit, the 500 smallest are placed and sorted here
    // and delivered. The other 9500 are sorted once when the loop reaches them.
    std::partial_sort(order.begin(), order.begin() + static_cast<long>(first), order.end(), less);
    std::size_t at = 0;
    while (at < count) {
        // With a limit, nth_element first moves the count smallest ahead of end, so only those are
        // fully sorted.
        if (at == first) {
            auto end = order.begin() + static_cast<long>(count);
            if (count < order.size())
                std::nth_element(order.begin() + static_cast<long>(at), end, order.end(), less);
            std::sort(order.begin() + static_cast<long>(at), end, less);
        }
        // A cancel or a sink returning false stops delivery, and the call still returns success
        // for what was handed out.
        if (Cancelled(cancel)) break;
        const std::size_t end = std::min(count, at + batchSize);
        std::vector<ListedFile> batch;
        batch.reserve(end - at);
        for (std::size_t i = at; i < end; ++i) {
            const std::string_view name = names[order[i].index];
            batch.push_back({std::string(name), DisplayNameOf(name)});
        }
        at = end;
        if (!onBatch(std::move(batch))) break;
    }
    return {};
}

Result<std::vector<ListedFile>> ListArticleFiles(const std::string& folder,
                                                 const FileListOptions& options) {
    std::vector<ListedFile> files;
    // Every batch is appended in order, so the result is the whole sorted list; a listing failure
    // is returned instead of any files.
    Status listed = ListArticleFiles(folder, options, [&files](std::vector<ListedFile>&& batch) {
        files.insert(files.end(), std::make_move_iterator(batch.begin()),
                     std::make_move_iterator(batch.end()));
        return true;
    });
    if (!listed) return listed;
    return files;
}

}  // namespace proseloom
