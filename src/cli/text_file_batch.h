#pragma once
// The folder form the filter and replace commands share: listing --dir by --match and printing
// the batch's outcome.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/texttools/dedup_batch.h"
#include "core/texttools/file_batch.h"

namespace proseloom {

// The files of --dir matching --match (default `defaultMatch`); files the listing left out are
// reported on err and added to `skipped`. nullopt after printing why (exit 1).
std::optional<std::vector<std::string>> ListBatchFolder(const ParsedArgs& args,
                                                        const char* defaultMatch,
                                                        std::vector<SkippedFile>& skipped,
                                                        CliStreams& io);

// A step that shows "N/M" on a terminal and stops at Ctrl-C.
BatchStep TerminalProgress(CliStreams& io);

// Prints every skip and failure on err, the summary (and the result folder) on out; 0 only when
// every file was done and nothing was skipped.
int ReportFileBatch(FileBatchReport report, std::vector<SkippedFile> listingSkips, CliStreams& io);

}  // namespace proseloom
