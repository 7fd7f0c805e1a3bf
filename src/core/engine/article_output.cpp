#include "core/engine/article_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/engine/chinese_numbers.h"
#include "core/textio/files.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace fs = std::filesystem;

namespace {

fs::path Resolved(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) resolved = absolute.lexically_normal();
    // "a/b/" names the folder b: drop the empty last part so comparing by parts works.
    if (resolved.has_relative_path() && resolved.filename().empty())
        resolved = resolved.parent_path();
    return resolved;
}

// Both resolved: target is base or lies below it.
bool IsInside(const fs::path& target, const fs::path& base) {
    const auto parts = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return parts.first == base.end();
}

constexpr std::string_view kTitleMarker = "<标题>";

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(fs::path(path), ec));
}

std::size_t CountOf(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++count;
    return count;
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    std::size_t from = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    out.append(text, from);
    return out;
}

// The longest cleaned title that keeps every path component holding "<标题>" within a file name.
std::size_t TitleRoomInPattern(const std::string& pattern) {
    std::size_t room = kMaxFileNameBytes;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t end = pattern.find('/', start);
        if (end == std::string::npos) end = pattern.size();
        std::string_view part(pattern.data() + start, end - start);
        std::size_t markers = CountOf(part, kTitleMarker);
        if (markers > 0) {
            std::size_t rest = part.size() - markers * kTitleMarker.size();
            room = std::min(room,
                            rest >= kMaxFileNameBytes ? 0 : (kMaxFileNameBytes - rest) / markers);
        }
        start = end + 1;
    }
    return room;
}

// A site group's fixed part: the folder before the first counter or title.
std::string SiteGroupFixedFolder(const std::string& path) {
    return FolderOf(path.substr(0, std::min(path.find('*'), path.find(kTitleMarker))));
}

// Creates the folder once per run; false when it cannot be made.
bool ReadyFolder(OutputRun& run, const std::string& folder) {
    if (run.readyFolders.count(folder) > 0) return true;
    if (!EnsureFolders(folder)) return false;
    run.readyFolders.insert(folder);
    return true;
}

bool StopNow(const OutputRun& run) { return run.stopRequested && run.stopRequested(); }

ArticleWrite Failure(std::string error) { return {WriteStatus::Failed, std::move(error)}; }

ArticleWrite FileFailure(const std::string& path, int error) {
    // ELOOP is what O_NOFOLLOW gives for a link; the system's words for it would mislead.
    const std::string reason = error == ELOOP ? "是符号链接，不跟随写入" : std::strerror(error);
    return Failure("无法写出文章：" + path + "（" + reason + "）");
}

ArticleWrite FolderFailure(const std::string& folder) { return Failure("无法创建目录：" + folder); }

std::string_view WithoutMark(std::string_view bytes, TextEncoding encoding) {
    const std::string_view mark = BomOf(encoding);
    if (bytes.substr(0, mark.size()) == mark) bytes.remove_prefix(mark.size());
    return bytes;
}

// Writes all of bytes to fd; 0 when done, else the error.
// Long articles are encoded and written a piece at a time, so a stop request is noticed within
// a piece and the encoded copy stays small.
constexpr std::size_t kEncodePiece = std::size_t{1} << 20;

// Writes bytes to fd a piece at a time, noticing a stop between pieces; 0 when done, else the
// error (ECANCELED when stopped).
int WriteBytes(int fd, std::string_view bytes, const OutputRun& run) {
    bool first = true;
    while (first || !bytes.empty()) {
        if (!first && StopNow(run)) return ECANCELED;
        const std::string_view piece = bytes.substr(0, kEncodePiece);
        if (const Status wrote = WriteAll(fd, piece); !wrote) return wrote.ErrorNumber();
        bytes.remove_prefix(piece.size());
        first = false;
    }
    return 0;
}

// Encodes the article and writes it to fd, the byte-order mark only when `mark`; 0 when done,
// else the error (ECANCELED when stopped).
int WriteEncoded(int fd, std::string_view article, TextEncoding encoding, bool mark,
                 const OutputRun& run) {
    if (run.articlesEncoded)
        return WriteBytes(fd, mark ? article : WithoutMark(article, encoding), run);
    bool first = true;
    while (first || !article.empty()) {
        std::size_t length = std::min(article.size(), kEncodePiece);
        // Cut before a UTF-8 lead byte so no character is split.
        while (length < article.size() &&
               (static_cast<unsigned char>(article[length]) & 0xC0) == 0x80)
            --length;
        if (!first && StopNow(run)) return ECANCELED;
        const std::string encoded = WriteText("", article.substr(0, length), encoding).bytes;
        const std::string_view bytes =
            first && mark ? std::string_view(encoded) : WithoutMark(encoded, encoding);
        if (const Status wrote = WriteAll(fd, bytes); !wrote) return wrote.ErrorNumber();
        article.remove_prefix(length);
        first = false;
    }
    return 0;
}

// Creates (exclusive) or replaces an article file, never through a symbolic link; a failed or
// stopped write removes the file. 0 when written, else the error.
int WriteArticleFile(const std::string& path, std::string_view article, TextEncoding encoding,
                     bool exclusive, const OutputRun& run) {
    Result<UniqueFd> file = CreateFileForWriting(path, !exclusive);
    if (!file) return file.GetStatus().ErrorNumber();
    int error = WriteEncoded(file->Get(), article, encoding, true, run);
    if (const Status closed = file->Close(); !closed && error == 0) error = closed.ErrorNumber();
    if (error != 0) ::unlink(path.c_str());
    return error;
}

ArticleWrite Finished(const std::string& path, int error) {
    if (error == 0) return {WriteStatus::Written, "", path};
    if (error == ECANCELED) return {WriteStatus::Stopped, ""};
    return FileFailure(path, error);
}

// Writes into a folder made once per run; a folder that went away during the run is made again.
int WriteInFolder(OutputRun& run, const std::string& folder, const std::string& path,
                  std::string_view article, TextEncoding encoding, bool exclusive) {
    const bool known = run.readyFolders.count(folder) > 0;
    if (!ReadyFolder(run, folder)) return ENOENT;
    const int error = WriteArticleFile(path, article, encoding, exclusive, run);
    if (error != ENOENT || !known || !EnsureFolders(folder)) return error;
    return WriteArticleFile(path, article, encoding, exclusive, run);
}

// Skip and Rename: the exclusive create is the duplicate check. Skip stops at an existing file,
// Rename goes on to the next numbered name, starting where this run last found one free. A
// title without a usable name takes a numbered name in every mode rather than a hidden file.
ArticleWrite WriteWithoutReplacing(const OutputSettings& settings, OutputRun& run,
                                   const std::string& folder, const std::string& path,
                                   std::string_view article) {
    const NumberedName name = SplitForNumbering(path);
    const bool untitled = name.base.empty();
    const auto known = run.nextNumber.find(path);
    long long i = known != run.nextNumber.end() ? known->second : (untitled ? 1 : 0);
    for (;; ++i) {
        if (StopNow(run)) return {WriteStatus::Stopped, ""};
        const std::string candidate = NumberedPath(name, i);
        const int error = WriteInFolder(run, folder, candidate, article, settings.encoding, true);
        if (error == EEXIST) {
            if (settings.duplicateMode == DuplicateMode::Skip && !untitled)
                return {WriteStatus::Skipped, ""};
            continue;
        }
        // Remembered only once a name was taken, so unique titles cost no memory.
        if (error == 0 && i > 0) run.nextNumber[path] = i + 1;
        if (error == ENOENT && run.readyFolders.count(folder) == 0) return FolderFailure(folder);
        return Finished(candidate, error);
    }
}

// Appends in the chosen encoding, its byte-order mark once at the start of the file. A failed or
// stopped write cuts the file back to its whole articles.
ArticleWrite WriteToAccumulateFile(const OutputSettings& settings, OutputRun& run,
                                   const std::string& article) {
    if (!run.appendFile.Valid()) return FileFailure(run.appendPath, EBADF);
    const int fd = run.appendFile.Get();
    const off_t before = ::lseek(fd, 0, SEEK_END);
    const int error = WriteEncoded(fd, article, settings.encoding, !run.appendMarked, run);
    if (error != 0) {
        if (before >= 0 && ::ftruncate(fd, before) != 0) {
            // Devices cannot be cut back; there is nothing to keep whole on them.
        }
        return Finished(run.appendPath, error);
    }
    run.appendMarked = true;
    return {WriteStatus::Written, "", run.appendPath};
}

ArticleWrite WriteSiteGroupArticle(const OutputSettings& settings, OutputRun& run,
                                   const std::string& title, const std::string& article) {
    const std::string counter =
        settings.counterLetters ? LettersOf(run.counter, false) : std::to_string(run.counter);
    std::string path = ReplaceAll(settings.path, "*", counter);
    const std::string name = TitleFileName(title, kMaxFileNameBytes - TitleRoomInPattern(path));
    // An empty title would leave a hidden name such as ".html": the counter stands in for it.
    path = ReplaceAll(path, kTitleMarker, name.empty() ? counter : name);
    ++run.counter;
    if (!run.protectedBase.empty() && IsInside(Resolved(path), run.protectedBase))
        return Failure("不能生成到程序数据目录中：" + path);
    // The fixed folder and the numbered folders below it are outputs: never written through links.
    const std::string fixed = SiteGroupFixedFolder(settings.path);
    const std::size_t checkFrom = fixed.empty() ? 0 : fixed.rfind('/');
    if (Status made = EnsureOutputFolders(path, checkFrom == std::string::npos ? 0 : checkFrom);
        !made)
        return Failure(made.Message());
    return Finished(path, WriteArticleFile(path, article, settings.encoding, false, run));
}

ArticleWrite WriteFolderArticle(const OutputSettings& settings, OutputRun& run,
                                const std::string& title, const std::string& article,
                                int folderIndex) {
    std::string folder = settings.path;
    if (folderIndex > 0) folder += std::to_string(folderIndex) + "/";
    const std::string name = TitleFileName(title, settings.extension.size());
    const std::string path = folder + name + settings.extension;
    if (settings.duplicateMode != DuplicateMode::Overwrite || name.empty())
        return WriteWithoutReplacing(settings, run, folder, path, article);
    const int error = WriteInFolder(run, folder, path, article, settings.encoding, false);
    if (error == ENOENT && run.readyFolders.count(folder) == 0) return FolderFailure(folder);
    return Finished(path, error);
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsControl);
}

// Refusals of what the user typed, before anything is opened; empty when fine.
std::string OutputRefusal(const OutputSettings& settings) {
    if (settings.path.empty()) return "保存路径不能为空！";
    if (HasControlCharacter(settings.path)) return "保存路径不能含有控制字符！";
    if (settings.mode == OutputMode::ToFolder &&
        (settings.extension.find('/') != std::string::npos ||
         settings.extension.find("..") != std::string::npos ||
         HasControlCharacter(settings.extension)))
        return "扩展名不能含有“/”、“..”或控制字符：" + settings.extension;
    if (settings.protectedFolder.empty()) return "";
    const std::string fixed = settings.mode == OutputMode::SiteGroup
                                  ? SiteGroupFixedFolder(settings.path)
                                  : settings.path;
    if (!fixed.empty() && IsInsideFolder(fixed, settings.protectedFolder))
        return "不能生成到程序数据目录中：" + settings.path;
    return "";
}

bool IsRootOrEmpty(const std::string& path) {
    if (path.empty()) return true;
    const fs::path p = fs::path(path).lexically_normal();
    return p.relative_path().empty() || p == fs::path(".");
}

}  // namespace

std::string DefaultSavePath() {
    const char* home = std::getenv("HOME");
    std::string folder = home ? home : "";
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "原创文章/";
}

OutputCheck PrepareOutput(OutputSettings& settings, OutputRun& run, bool preview) {
    if (settings.extension.empty()) settings.extension = "htm";
    if (settings.extension.front() != '.') settings.extension.insert(0, ".");
    if (!preview) {
        if (std::string refusal = OutputRefusal(settings); !refusal.empty())
            return {false, refusal};
    }
    if (settings.mode == OutputMode::ToFolder &&
        (settings.path.empty() || settings.path.back() != '/'))
        settings.path += '/';
    if (settings.mode == OutputMode::SingleFile && !preview) {
        // Appending keeps the content until EmptyAccumulateFile reopens the file emptied.
        Result<UniqueFd> file = OpenForAppend(settings.path);
        if (!file) return {false, "累加文件路径无法写出！"};
        run.appendFile = std::move(file).Value();
        run.appendPath = settings.path;
        run.appendMarked = false;
    }
    if (settings.mode == OutputMode::SiteGroup && !preview &&
        settings.path.find('*') == std::string::npos) {
        return {false,
                "当前设置了生成到递变站群，但主界面的递变路径中没有引用星号*，星号代表了递变序号！"
                "你还可以引用<标题>"};
    }
    run.counter = settings.counterStart;
    run.readyFolders.clear();
    run.nextNumber.clear();
    run.protectedBase =
        settings.protectedFolder.empty() ? fs::path() : Resolved(settings.protectedFolder);
    return {true, ""};
}

ArticleWrite WriteArticle(const OutputSettings& settings, OutputRun& run, const std::string& title,
                          const std::string& article, int folderIndex) {
    // Encoding a long article takes a while: a stop that came during the title step goes first.
    if (StopNow(run)) return {WriteStatus::Stopped, ""};
    switch (settings.mode) {
        case OutputMode::SingleFile:
            return WriteToAccumulateFile(settings, run, article);
        case OutputMode::SiteGroup:
            return WriteSiteGroupArticle(settings, run, title, article);
        case OutputMode::ToFolder:
            break;
    }
    return WriteFolderArticle(settings, run, title, article, folderIndex);
}

std::string EncodeArticle(const OutputSettings& settings, std::string_view article) {
    return WriteText("", article, settings.encoding).bytes;
}

bool EmptyAccumulateFile(OutputRun& run) {
    if (!run.appendFile.Valid()) return true;
    // Reopening with truncation rather than resizing: devices such as /dev/null cannot be resized.
    (void)run.appendFile.Close();
    Result<UniqueFd> file = OpenForAppend(run.appendPath, true);
    run.appendMarked = false;
    if (!file) return false;
    run.appendFile = std::move(file).Value();
    return true;
}

void CloseOutput(OutputRun& run) {
    (void)run.appendFile.Close();
    run.appendPath.clear();
    run.readyFolders.clear();
    run.nextNumber.clear();
}

std::string NextFreePath(const std::string& path) {
    const NumberedName name = SplitForNumbering(path);
    for (long long i = 0;; ++i) {
        const std::string candidate = NumberedPath(name, i);
        if (!PathExists(candidate)) return candidate;
    }
}

std::string TitleFileName(const std::string& title, std::size_t reservedBytes) {
    const std::size_t room =
        reservedBytes >= kMaxFileNameBytes ? 0 : kMaxFileNameBytes - reservedBytes;
    std::string name = CleanFileName(title, false, false);
    // A NUL would end the name early; the other control characters make names no one can type.
    name.erase(std::remove_if(name.begin(), name.end(), IsControl), name.end());
    return CutToByteLimit(name, room);
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    return IsInside(Resolved(path), Resolved(folder));
}

std::string DeleteOutputQuestion(const OutputSettings& settings) {
    switch (settings.mode) {
        case OutputMode::ToFolder:
            return "确定要删除目录吗\r\n\r\n" + settings.path;
        case OutputMode::SingleFile:
            return "确定要删除文件吗\r\n\r\n" + settings.path;
        case OutputMode::SiteGroup:
            break;
    }
    return "";
}

bool DeleteOutput(const OutputSettings& settings) {
    if (settings.mode == OutputMode::SiteGroup || IsRootOrEmpty(settings.path)) return false;
    // "link/" would name the folder a link points to: remove_all would empty it and keep the
    // link. Without the trailing separators the link itself is what goes.
    std::string path = settings.path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const fs::path target = fs::path(path);
    std::error_code ec;
    if (settings.mode == OutputMode::ToFolder) {
        if (!fs::is_directory(target, ec)) return false;
        const auto removed = fs::remove_all(target, ec);
        return !ec && removed != static_cast<std::uintmax_t>(-1) && removed > 0;
    }
    if (fs::is_directory(target, ec)) return false;
    return fs::remove(target, ec) && !ec;
}

std::string SiteGroupBaseFolder(const std::string& pattern) {
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos) return "";
    const std::size_t slash = pattern.rfind('/', star);
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : pattern.substr(0, slash);
}

std::string OutputLocationToShow(const OutputSettings& settings) {
    if (settings.mode == OutputMode::SiteGroup) return SiteGroupBaseFolder(settings.path);
    return settings.path;
}

}  // namespace proseloom
