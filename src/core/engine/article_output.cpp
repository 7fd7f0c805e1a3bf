#include "core/engine/article_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/engine/chinese_numbers.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitleMarker = "<标题>";

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(fs::path(path), ec));
}

std::size_t CountOf(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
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
      room = std::min(room, rest >= kMaxFileNameBytes ? 0 : (kMaxFileNameBytes - rest) / markers);
    }
    start = end + 1;
  }
  return room;
}

// Creates the folder once per run; false when it cannot be made.
bool ReadyFolder(OutputRun& run, const std::string& folder) {
  if (run.readyFolders.count(folder) > 0) return true;
  if (!EnsureFolders(folder)) return false;
  run.readyFolders.insert(folder);
  return true;
}

// A failed write creates a folder known to this run again in case it went away, and retries.
template <typename Write>
bool WithFolderRetry(OutputRun& run, const std::string& folder, Write write) {
  const bool known = run.readyFolders.count(folder) > 0;
  if (!ReadyFolder(run, folder)) return false;
  if (write()) return true;
  return known && EnsureFolders(folder) && write();
}

bool WriteIntoFolder(OutputRun& run, const std::string& folder, const std::string& path,
                     const std::string& article, TextEncoding encoding) {
  return WithFolderRetry(run, folder, [&] { return WriteText(path, article, encoding).ok; });
}

enum class NewFile { Written, Exists, NoFolder, Failed };

// Creates the file only where nothing stands yet, so that no separate look at the disk is needed.
NewFile WriteNewFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) {
    if (errno == EEXIST) return NewFile::Exists;
    return errno == ENOENT ? NewFile::NoFolder : NewFile::Failed;
  }
  const bool wrote =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return wrote && closed ? NewFile::Written : NewFile::Failed;
}

// A path split for numbering duplicates: prefix + base + number + extension.
struct NumberedName {
  std::string prefix;
  std::string base;
  std::string extension;
};

NumberedName SplitForNumbering(const std::string& path) {
  const std::string fileName = FileNameOf(path);
  const std::size_t dot = fileName.rfind('.');
  NumberedName name;
  name.base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  name.extension = dot == std::string::npos ? "" : fileName.substr(dot);
  name.prefix = path.find('/') == std::string::npos ? "" : FolderOf(path) + "/";
  return name;
}

// The i-th candidate (none for 0), the base cut so that the file name fits kMaxFileNameBytes.
std::string NumberedPath(const NumberedName& name, long long i) {
  const std::string number = i == 0 ? "" : std::to_string(i);
  const std::size_t reserved = number.size() + name.extension.size();
  const std::size_t room = reserved >= kMaxFileNameBytes ? 0 : kMaxFileNameBytes - reserved;
  return name.prefix + CutToByteLimit(name.base, room) + number + name.extension;
}

// Skip and Rename: the exclusive create is the duplicate check. Skip stops at an existing file,
// Rename goes on to the next numbered name.
bool WriteWithoutReplacing(const OutputSettings& settings, OutputRun& run, const std::string& folder,
                           const std::string& path, const std::string& article) {
  const std::string bytes = WriteText("", article, settings.encoding).bytes;
  const NumberedName name = SplitForNumbering(path);
  for (long long i = 0;; ++i) {
    const std::string candidate = NumberedPath(name, i);
    NewFile result = NewFile::Failed;
    WithFolderRetry(run, folder, [&] {
      result = WriteNewFile(candidate, bytes);
      return result != NewFile::NoFolder;
    });
    if (result != NewFile::Exists) return result == NewFile::Written;
    if (settings.duplicateMode == DuplicateMode::Skip) return false;
  }
}

bool WriteToAccumulateFile(OutputRun& run, const std::string& article) {
  if (!run.appendFile || !run.appendFile->is_open()) return false;
  const std::string bytes = Utf8ToGb18030(article);
  run.appendFile->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  run.appendFile->flush();
  return run.appendFile->good();
}

bool WriteSiteGroupArticle(const OutputSettings& settings, OutputRun& run, const std::string& title,
                           const std::string& article) {
  const std::string counter =
      settings.counterLetters ? LettersOf(run.counter, false) : std::to_string(run.counter);
  std::string path = ReplaceAll(settings.path, "*", counter);
  const std::string name = CutToByteLimit(CleanFileName(title, false, false), TitleRoomInPattern(path));
  path = ReplaceAll(path, kTitleMarker, name);
  const bool folders = EnsureFolders(path);
  ++run.counter;
  return folders && WriteText(path, article, settings.encoding).ok;
}

bool WriteFolderArticle(const OutputSettings& settings, OutputRun& run, const std::string& title,
                        const std::string& article, int folderIndex) {
  std::string folder = settings.path;
  if (folderIndex > 0) folder += std::to_string(folderIndex) + "/";
  const std::string path =
      folder + TitleFileName(title, settings.extension.size()) + settings.extension;
  if (settings.duplicateMode == DuplicateMode::Overwrite)
    return WriteIntoFolder(run, folder, path, article, settings.encoding);
  return WriteWithoutReplacing(settings, run, folder, path, article);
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
  if (settings.mode == OutputMode::ToFolder && (settings.path.empty() || settings.path.back() != '/'))
    settings.path += '/';
  if (settings.mode == OutputMode::SingleFile && !preview) {
    // Append mode keeps the content until EmptyAccumulateFile reopens the file emptied.
    run.appendFile = std::make_unique<std::ofstream>(fs::path(settings.path),
                                                     std::ios::binary | std::ios::app);
    if (!run.appendFile->is_open()) {
      run.appendFile.reset();
      return {false, "累加文件路径无法写出！"};
    }
    run.appendPath = settings.path;
  }
  if (settings.mode == OutputMode::SiteGroup && !preview &&
      settings.path.find('*') == std::string::npos) {
    return {false,
            "当前设置了生成到递变站群，但主界面的递变路径中没有引用星号*，星号代表了递变序号！"
            "你还可以引用<标题>"};
  }
  run.counter = settings.counterStart;
  run.readyFolders.clear();
  return {true, ""};
}

bool WriteArticle(const OutputSettings& settings, OutputRun& run, const std::string& title,
                  const std::string& article, int folderIndex) {
  switch (settings.mode) {
    case OutputMode::SingleFile:
      return WriteToAccumulateFile(run, article);
    case OutputMode::SiteGroup:
      return WriteSiteGroupArticle(settings, run, title, article);
    case OutputMode::ToFolder:
      break;
  }
  return WriteFolderArticle(settings, run, title, article, folderIndex);
}

bool EmptyAccumulateFile(OutputRun& run) {
  if (!run.appendFile) return true;
  // Reopening with truncation rather than resizing: devices such as /dev/null cannot be resized.
  run.appendFile->close();
  run.appendFile->open(fs::path(run.appendPath), std::ios::binary | std::ios::out | std::ios::trunc);
  return run.appendFile->is_open();
}

void CloseOutput(OutputRun& run) {
  if (run.appendFile) run.appendFile->close();
  run.appendFile.reset();
  run.appendPath.clear();
  run.readyFolders.clear();
}

std::string NextFreePath(const std::string& path) {
  const NumberedName name = SplitForNumbering(path);
  for (long long i = 0;; ++i) {
    const std::string candidate = NumberedPath(name, i);
    if (!PathExists(candidate)) return candidate;
  }
}

std::string TitleFileName(const std::string& title, std::size_t reservedBytes) {
  const std::size_t room = reservedBytes >= kMaxFileNameBytes ? 0 : kMaxFileNameBytes - reservedBytes;
  return CutToByteLimit(CleanFileName(title, false, false), room);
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
  const fs::path target = fs::path(settings.path);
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
