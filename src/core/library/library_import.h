#pragma once
// Filling a library from the text files of a folder.

#include <functional>
#include <string>
#include <vector>

#include "core/library/library_store.h"
#include "core/library/template_processing.h"
#include "core/library/tree_order.h"
#include "core/textio/folder_files.h"
#include "core/textio/status.h"

namespace proseloom {

enum class ImportMode {
    Each,   // 文件内容 + 每篇新建: one entry per file
    Join,   // 文件内容 alone: one entry holding every file's content
    Paths,  // 路径列表: one element holding the paths, one a line
};

// What an import does with a file whose entry name a live entry of the library already has.
enum class ImportClash {
    Skip,     // the file is left out (the default)
    Replace,  // the old entry goes to the deleted list (restorable) and the file's entry is added
    Rename,   // the file's entry takes the next free name: name1, name2, ...
};

struct ImportOptions {
    LibraryKind kind = LibraryKind::Template;
    ImportMode mode = ImportMode::Each;
    std::string filter = "*.txt";  // patterns separated by "|"; empty means every file
    // Templates imported one per file only.
    TemplateProcessing processing;
    ProcessingHooks hooks;
    // Elements: the parameter string of the new text elements (for Paths, with 路径列表 on).
    std::string elementParams;
    // Join and Paths: the record to write into (the caller has asked first); 0 appends a record
    // named "导入的N个文件".
    int targetRecord = 0;
    ImportClash onClash = ImportClash::Skip;
    // Records per transaction.
    int batchSize = 500;
};

struct ImportReport {
    int imported = 0;                  // files whose content or path reached the library
    std::vector<SkippedFile> skipped;  // files left out, with why (listing and reading)
    std::vector<std::string> notes;    // names shortened to fit, records that failed, ...
    // One line per file whose name was taken, saying what was done.
    std::vector<std::string> clashes;
    int clashesSkipped = 0;              // files left out for a taken name (ImportClash::Skip)
    std::vector<DeletedEntry> replaced;  // entries that went to the deleted list
    int total = 0;                       // files listed for the import
    int processed = 0;                   // files handled before the run ended or was stopped
    std::string entryName;               // Join and Paths: the entry written
    int entryRecord = 0;                 // Join and Paths: its record number
    bool stopped = false;
};

// The entry name of a file: its name without folder and extension, every blank removed.
std::string EntryNameOfFile(std::string_view path);
// "导入的" + count + "个文件".
std::string JoinedEntryName(int fileCount);
// The question before contents of several files go into one entry (文件内容 without 每篇新建).
std::string JoinQuestion(LibraryKind kind);
// The question before an import replaces the content (and for elements the type and parameters)
// of the chosen entry.
std::string ReplaceEntryQuestion(LibraryKind kind, std::string_view entryName);
// The report: "导入了 N 个文件！" with N the successes; then, when stopped, how many of the files
// were left; the files left out with why, the clashes and the notes.
std::string ImportDoneText(const ImportReport& report);
// The line of a stopped import: "已中断：导入了 N 个文件（共 M 个，余下 R 个没有处理）".
std::string ImportStoppedText(const ImportReport& report);

// Imports the matching files of folder into library (selected first). Unreadable, binary and
// non-regular files are skipped and listed; the run always finishes the listed files. An entry
// name that a live entry (or a file before it) already has is handled as options.onClash says,
// so the library never holds two live entries of one name through an import. Fails only
// when the folder or the library cannot be used, when no file matches
// ("选择的文件夹没有找到文件，请检查过滤设置：" + filter), or when the options cannot run.
// progress(done, total) is called after each file; stop() is polled between files.
Result<ImportReport> ImportFolder(LibraryStore& store, const std::string& library,
                                  const std::string& folder, const ImportOptions& options,
                                  const std::function<void(int, int)>& progress = {},
                                  const std::function<bool()>& stop = {});

}  // namespace proseloom
