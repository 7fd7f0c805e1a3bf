#pragma once
// How the filter and replace tabs show a folder batch's outcome: the summary line of core and the
// files that were skipped or failed, each with its reason.

#include <QString>
#include <vector>

#include "core/texttools/file_batch.h"

namespace proseloom {

// Adds files the folder listing left out to the report, as skipped files of the batch.
void AddListingSkips(FileBatchReport& report, const std::vector<SkippedFile>& skipped);

// The summary, then "跳过的文件：" and "失败的文件：" with one "name：reason" line each.
QString BatchReportText(const FileBatchReport& report);

}  // namespace proseloom
