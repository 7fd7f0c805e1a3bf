#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/textio/files.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"

namespace proseloom {

// "~/原创文章/" for the user's home folder (HOME), the default save path.
std::string DefaultSavePath();

enum class OutputMode : int { ToFolder = 0, SingleFile = 1, SiteGroup = 2 };
enum class DuplicateMode : int { Skip = 0, Rename = 1, Overwrite = 2 };

// Where and how the articles of a run are written (the location box and bottom bar).
struct OutputSettings {
    OutputMode mode = OutputMode::ToFolder;
    int folderCount = 0;          // sub-folders 1..folderCount when >= 2 (ToFolder only)
    bool counterLetters = false;  // site-group counter as A, B, ... instead of 1, 2, ...
    int counterStart = 1;
    DuplicateMode duplicateMode = DuplicateMode::Skip;
    TextEncoding encoding = TextEncoding::Gbk;
    std::string path = DefaultSavePath();  // folder, accumulate file or site-group pattern, by mode
    std::string extension = "htm";
    // A folder no article may be written into (the data folder's 程序数据); empty when none.
    std::string protectedFolder;
};

// Values that live for one run: the site-group counter and the open accumulate file.
struct OutputRun {
    OutputRun() = default;
    OutputRun(const OutputRun&) = delete;
    OutputRun& operator=(const OutputRun&) = delete;

    std::int64_t counter = 1;
    UniqueFd appendFile;  // the accumulate file; not Valid() when none is open
    std::string appendPath;
    bool appendMarked = false;  // the encoding's byte-order mark is in the accumulate file
    std::unordered_set<std::string> readyFolders;  // save folders already created in this run
    // Next number to try per numbered name, so renaming does not count up from 1 every time.
    std::unordered_map<std::string, long long> nextNumber;
    // The protected folder resolved once for the run; empty when there is none.
    std::filesystem::path protectedBase;
    // Polled in long writes and in the search for a free name; true abandons the article.
    std::function<bool()> stopRequested;
    // The articles handed to WriteArticle are encoded already (EncodeArticle), so writing them
    // is only writing.
    bool articlesEncoded = false;
};

enum class WriteStatus {
    Written,
    Skipped,  // a duplicate under 跳过
    Failed,   // `error` says why
    Stopped,  // a stop was requested; nothing of the article is left
};

// Outcome of writing one article.
struct ArticleWrite {
    WriteStatus status = WriteStatus::Failed;
    std::string error;
    std::string path;  // the file written to, when written
    bool Written() const { return status == WriteStatus::Written; }
};

// Outcome of PrepareOutput: ok, or the warning text to show.
struct OutputCheck {
    bool ok = false;
    std::string message;
};

// Normalises the extension and folder path in place, opens the accumulate file and checks the
// site-group pattern unless preview, and sets the counter. Refusals carry their message.
// The accumulate file keeps its content until EmptyAccumulateFile, so a run refused later loses
// nothing.
OutputCheck PrepareOutput(OutputSettings& settings, OutputRun& run, bool preview);

// Empties the opened accumulate file once the run really starts; true when there is none.
bool EmptyAccumulateFile(OutputRun& run);

// Writes one article under the settings' mode; folderIndex is 1..folderCount in multi-folder runs,
// else 0. A failed write leaves no partial file; article files are never reached through a
// symbolic link.
ArticleWrite WriteArticle(const OutputSettings& settings, OutputRun& run, const std::string& title,
                          const std::string& article, int folderIndex);

// The article in the output's encoding with its byte-order mark, as WriteArticle writes it.
std::string EncodeArticle(const OutputSettings& settings, std::string_view article);

// Closes the accumulate file if one is open.
void CloseOutput(OutputRun& run);

// First of name.ext, name1.ext, name2.ext, ... that does not exist; the name part is cut at a
// character boundary so each candidate's file name fits kMaxFileNameBytes.
std::string NextFreePath(const std::string& path);

// Cleaned title without control characters, cut at a character boundary so that it plus
// `reservedBytes` fits in a file name.
std::string TitleFileName(const std::string& title, std::size_t reservedBytes);

// True when `path` lies in `folder` or is it, after resolving "..", "." and the symbolic links of
// the parts that exist.
bool IsInsideFolder(const std::string& path, const std::string& folder);

// The question the "×" button asks before deleting the output ("确定要删除目录吗" + two line
// breaks + path, or the same with "文件吗"); empty for site groups, which delete nothing.
std::string DeleteOutputQuestion(const OutputSettings& settings);

// Deletes the save folder with everything in it (ToFolder) or the accumulate file (SingleFile);
// site groups delete nothing. True when something was deleted. The file system root and an empty
// path are refused.
bool DeleteOutput(const OutputSettings& settings);

// What right-clicking ".." shows: the save folder, the accumulate file, or a site group's base
// folder; empty when there is nothing to show.
std::string OutputLocationToShow(const OutputSettings& settings);

// The folder to show for a site-group pattern: the part before the last "/" that precedes the
// first "*"; empty when there is no "*" or no "/" before it.
std::string SiteGroupBaseFolder(const std::string& pattern);

}  // namespace proseloom
