/*
 * Lists the files of a folder that match wildcard filters, and rewrites one text file in its
 * original encoding. ListFolderFiles splits the filter, and ListInto reads each folder's entries
 * sorted case-insensitively. It classifies each entry without following links, collects matching
 * regular files and reports other matching kinds as skipped, then recurses into subfolders.
 * ReadForRewrite decodes a whole file and refuses it unless encoding it back gives the same bytes
 * and it has no binary control characters. RewriteTextFile encodes through EncodeLikeOriginal and
 * replaces the file atomically, and skips the write when the text is unchanged.
 */
#include "core/textio/folder_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/textio/files.h"

namespace proseloom {
namespace {

// Only A–Z are folded; UTF-8 bytes are 0x80 or above and pass through, so non-ASCII letters
// compare exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot return npos here, because a non-blank character was already found at
    // `first`.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameChar(char a, char b, bool ignoreCase) {
    return ignoreCase ? FoldAscii(a) == FoldAscii(b) : a == b;
}

// Wildcard match by the usual two-pointer walk: on a mismatch the last '*' takes one more char.
bool WildcardMatch(std::string_view name, std::string_view pattern, bool ignoreCase) {
    std::size_t n = 0, p = 0;
    // `star` is the pattern index of the last '*' seen (npos while there is none), and `resume` is
    // the name index that star's run currently ends at.
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            // One character, not one byte of a multi-byte one.
            ++n;
            while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) ++n;
            ++p;
        } else if (p < pattern.size() && SameChar(pattern[p], name[n], ignoreCase)) {
            ++n;
            ++p;
        } else if (star != std::string_view::npos) {
            // Backtracks so the last star absorbs one more byte. Example: "ab.txt" against
            // "*.txt": '.' fails at 'a' and again at 'b', the star grows to "ab", then ".txt"
            // matches. The star grows by bytes, not characters.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Names in the order a case-insensitive file system lists them; equal ones by their bytes.
bool NameLess(const std::string& a, const std::string& b) {
    const std::size_t size = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < size; ++i) {
        const char fa = FoldAscii(a[i]), fb = FoldAscii(b[i]);
        // Folded bytes are compared unsigned, so names starting with multi-byte characters sort
        // after ASCII ones.
        if (fa != fb) return static_cast<unsigned char>(fa) < static_cast<unsigned char>(fb);
    }
    // A name that is a prefix of the other sorts first: "ab" before "abc".
    if (a.size() != b.size()) return a.size() < b.size();
    // Names equal but for case fall back to byte order ("A.txt" before "a.txt"), which keeps the
    // ordering strict for std::sort.
    return a < b;
}

Status SystemFailure(int error) { return Status::Failure(std::strerror(error), error); }

struct Entry {
    std::string name;
    // The d_type from readdir; it may be DT_UNKNOWN, and KindOf then asks lstat.
    unsigned char type;
};

Result<std::vector<Entry>> ReadEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return SystemFailure(errno);
    std::vector<Entry> entries;
    // readdir returns null both at the end and on failure; errno is cleared first so that the two
    // can be told apart afterwards.
    errno = 0;
    while (const dirent* item = ::readdir(dir)) {
        if (item->d_name[0] == '.') continue;  // hidden, "." and ".."
        entries.push_back({item->d_name, item->d_type});
    }
    // errno is saved before closedir, which could overwrite it.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return SystemFailure(error);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return NameLess(a.name, b.name); });
    return entries;
}

// The entry's kind without following a link: the directory entry's when it has one.
unsigned char KindOf(const std::string& path, unsigned char type) {
    if (type != DT_UNKNOWN) return type;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return DT_UNKNOWN;
    if (S_ISREG(info.st_mode)) return DT_REG;
    if (S_ISDIR(info.st_mode)) return DT_DIR;
    if (S_ISLNK(info.st_mode)) return DT_LNK;
    // An lstat failure gives DT_UNKNOWN, and a special file gives DT_FIFO; if its name matches,
    // ListInto reports either one as "不是普通文件" and never opens it.
    return DT_FIFO;  // any other special file: never opened
}

Status ListInto(const std::string& folder, const std::vector<std::string>& patterns,
                const FolderListOptions& options, FolderFiles& files) {
    Result<std::vector<Entry>> entries = ReadEntries(folder);
    if (!entries) return entries.GetStatus();
    std::vector<std::string> subfolders;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const Entry& entry : *entries) {
        const std::string path = prefix + entry.name;
        const unsigned char kind = KindOf(path, entry.type);
        // Folders are never matched against the patterns; every subfolder is entered when
        // recursive is set, whatever its name.
        if (kind == DT_DIR) {
            if (options.recursive) subfolders.push_back(path);
            continue;
        }
        const bool matches = std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) {
            return WildcardMatch(entry.name, p, options.ignoreCase);
        });
        if (!matches) continue;
        if (kind == DT_REG)
            files.paths.push_back(path);
        else if (kind == DT_LNK)
            files.skipped.push_back({path, "是符号链接，不跟随"});
        else
            files.skipped.push_back({path, "不是普通文件"});
    }
    // Subfolders are listed only after this folder's files, so `paths` stays grouped folder by
    // folder.
    for (const std::string& sub : subfolders) {
        // An unreadable subfolder becomes a skipped entry and the listing goes on; only the top
        // folder's failure ends it.
        if (Status status = ListInto(sub, patterns, options, files); !status)
            files.skipped.push_back({sub, "无法读取文件夹（" + status.Message() + "）"});
    }
    return {};
}

}  // namespace

bool HasBinaryControls(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, LF, CR, FF and VT count as text; NUL and the other C0 controls mark binary. DEL and
        // bytes of 0x80 or above are not checked.
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
               byte != '\v';
    });
}

std::vector<std::string> SplitFilePatterns(std::string_view filter) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    // The `<=` lets the piece after the last separator be seen: "*.txt|" gives "*.txt" and an
    // empty piece that is dropped. Then start passes the size and the loop ends.
    while (start <= filter.size()) {
        std::size_t end = filter.find_first_of("|;", start);
        if (end == std::string_view::npos) end = filter.size();
        const std::string_view piece = Trimmed(filter.substr(start, end - start));
        if (!piece.empty()) patterns.emplace_back(piece);
        start = end + 1;
    }
    if (patterns.empty()) patterns.emplace_back("*");
    return patterns;
}

bool MatchesFilePattern(std::string_view name, std::string_view pattern, bool ignoreCase) {
    // As a plain wildcard, "*.*" would need a dot in the name, so it is taken to mean every file.
    if (pattern == "*.*") return true;  // every file, with or without a dot
    return WildcardMatch(name, pattern, ignoreCase);
}

bool MatchesFileFilter(std::string_view name, std::string_view filter, bool ignoreCase) {
    for (const std::string& pattern : SplitFilePatterns(filter))
        if (MatchesFilePattern(name, pattern, ignoreCase)) return true;
    return false;
}

Result<FolderFiles> ListFolderFiles(const std::string& folder, std::string_view filter,
                                    const FolderListOptions& options) {
    std::vector<std::string> patterns = SplitFilePatterns(filter);
    // The same "*.*" rule as MatchesFilePattern, applied once to the patterns rather than for each
    // name.
    for (std::string& pattern : patterns)
        if (pattern == "*.*") pattern = "*";
    FolderFiles files;
    if (Status status = ListInto(folder, patterns, options, files); !status)
        return Status::Failure("无法读取文件夹：" + folder + "（" + status.Message() + "）",
                               status.ErrorNumber());
    return files;
}

std::string EncodeLikeOriginal(const RewritableText& original, std::string_view text) {
    // The encoder may or may not emit the encoding's mark; the two fixes below make the bytes
    // carry it exactly when the original file did.
    std::string bytes = WriteText({}, text, original.encoding).bytes;
    const std::string_view mark = BomOf(original.encoding);
    const bool written = !mark.empty() && bytes.compare(0, mark.size(), mark) == 0;
    if (written && !original.hasMark) bytes.erase(0, mark.size());
    if (!written && original.hasMark) bytes.insert(0, mark);
    return bytes;
}

Result<RewritableText> ReadForRewrite(const std::string& path, TextEncoding requested) {
    Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return ReadFailure(path, bytes.GetStatus());
    ReadTextResult read = ReadTextBytes(*bytes, requested);
    const std::string_view mark = BomOf(read.used);
    // The mark is recorded only when the file's own bytes begin with it, so a rewrite can add or
    // leave out the mark the same way.
    const bool hasMark = !mark.empty() && std::string_view(*bytes).starts_with(mark);
    RewritableText text{std::move(read.text), read.used, hasMark};
    // Bytes that do not come back the same would be damaged by any rewrite.
    if (EncodeLikeOriginal(text, text.text) != *bytes)
        return Status::Failure("不是可以改写的文本文件（编码无法还原），已跳过：" + path);
    // A binary file can still decode and encode back (as UTF-16, say); its control bytes give it
    // away.
    if (HasBinaryControls(text.text))
        return Status::Failure("不是可以改写的文本文件（含有控制字符），已跳过：" + path);
    return text;
}

Result<bool> RewriteTextFile(const std::string& path, const RewritableText& original,
                             std::string_view text) {
    // Unchanged text returns false before any write, so the file's bytes and time stamp are left
    // as they were.
    if (text == original.text) return false;
    if (Status status = WriteFileAtomically(path, EncodeLikeOriginal(original, text)); !status)
        return Status::Failure("无法写入文件：" + path + "（" + status.Message() + "）",
                               status.ErrorNumber());
    return true;
}

}  // namespace proseloom
