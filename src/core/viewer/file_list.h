#pragma once
// The files of one folder as the article viewer lists them: raw names kept, sorted by name,
// built to run off the window's thread and hand results over in batches.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"

namespace proseloom {

// One listed file. `name` is the name's bytes as stored on disk and is what every file
// operation takes; `display` is valid UTF-8 for showing (a name that is not UTF-8 is read as
// GB18030, undecodable bytes shown as U+FFFD).
struct ListedFile {
    std::string name;
    std::string display;
};

// The text to show for a raw file name.
std::string DisplayNameOf(std::string_view rawName);

struct FileListOptions {
    std::string filter = "*.*";  // wildcard patterns split at '|' or ';'; empty counts as "*"
    std::size_t limit = 0;       // 0 or 1: every file; else the first `limit` names by order
    std::size_t batchSize = 1000;
    bool showHidden = false;  // names with a leading '.'
};

// Order of the list: ASCII letters folded, then the raw bytes (so the order is total).
bool FileNameLess(std::string_view a, std::string_view b);

// Receives the sorted entries batch by batch, in order; returns false to stop the listing.
using FileBatchFn = std::function<bool(std::vector<ListedFile>&& batch)>;

// Lists the regular files of `folder` that match the filter (folders, links, devices and FIFOs
// left out), sorted by FileNameLess. The first batch comes as soon as the first names by order
// are known. `cancel` (may be null) is tested between steps; a cancelled listing returns Ok
// with what was handed over. Fails only when the folder cannot be read.
Status ListArticleFiles(const std::string& folder, const FileListOptions& options,
                        const FileBatchFn& onBatch, const std::atomic<bool>* cancel = nullptr);

// ListArticleFiles into one vector.
Result<std::vector<ListedFile>> ListArticleFiles(const std::string& folder,
                                                 const FileListOptions& options);

}  // namespace proseloom
