#pragma once
// What the filter and replace batches share: their report, the same-folder check that keeps a
// result folder from landing on its sources, and the summary line.

#include <functional>
#include <string>
#include <vector>

#include "core/textio/folder_files.h"
#include "core/texttools/dedup_batch.h"

namespace proseloom {

struct FileBatchReport {
    int total = 0;
    int done = 0;                      // files whose results were completely written
    int unchanged = 0;                 // in place: files the tool left as they were
    std::vector<SkippedFile> skipped;  // unreadable, binary or not rewritable: never written
    std::vector<SkippedFile> failed;   // a write or the tool itself failed: left as they were
    bool stopped = false;              // the stop callback ended the batch early
    std::string outputFolder;          // with a trailing '/'; empty in place
    bool Complete() const { return !stopped && skipped.empty() && failed.empty(); }
};

// Whether two paths name one folder once links and ".." are resolved (a missing folder is
// compared by the path it would have).
bool SameFolder(const std::string& a, const std::string& b);

// Whether any of the files lies directly in `folder` (SameFolder).
bool AnyFileIn(const std::vector<std::string>& files, const std::string& folder);

// Sets report.total, then for each file, after asking `step` (false stops, report.stopped):
// reads it for a rewrite as `encoding` and hands it to `each`; a file that cannot be read or
// would not survive a rewrite goes to report.skipped instead.
void ForEachRewritableFile(
    const std::vector<std::string>& files, TextEncoding encoding, const BatchStep& step,
    FileBatchReport& report,
    const std::function<void(const std::string& path, const RewritableText& source)>& each);

// `folder` with one trailing '/'.
std::string WithTrailingSlash(std::string folder);

// "总 N 个文件，完成 M 个，未改动 U 个，跳过 S 个，失败 F 个" (the zero counts of the last three
// left out), and "，已停止" when stopped.
std::string FileBatchSummary(const FileBatchReport& report);

}  // namespace proseloom
