/*
 * Callers run ListBatchFolder first and keep its skip list. They pass TerminalProgress into their
 * core batch routine. They then hand the resulting report, together with the kept skips, to
 * ReportFileBatch, which merges both into one count, one printed list and one exit code.
 */
#include "cli/text_file_batch.h"

#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "cli/text_support.h"

namespace proseloom {

std::optional<std::vector<std::string>> ListBatchFolder(const ParsedArgs& args,
                                                        const char* defaultMatch,
                                                        std::vector<SkippedFile>& skipped,
                                                        CliStreams& io) {
    const std::string folder = *args.Value("dir");
    // No FolderListOptions are passed, so --match is applied with the listing's default options.
    Result<FolderFiles> listed =
        ListFolderFiles(folder, args.Value("match").value_or(defaultMatch));
    if (!listed) {
        FailWith(io, kExitRefused, listed.GetStatus());
        return std::nullopt;
    }
    skipped = listed->skipped;
    // An empty list is still returned when every match was skipped, so the caller reports those
    // skips instead of a bare refusal.
    if (listed->paths.empty() && skipped.empty()) {
        Fail(io, kExitRefused, "目录中没有符合条件的文件：" + folder);
        return std::nullopt;
    }
    return std::move(listed->paths);
}

BatchStep TerminalProgress(CliStreams& io) {
    // Captures io by reference, so the returned step must not be called after the streams are
    // gone.
    return [&io](int total, int number, const std::string&) {
        if (io.errIsTerminal) io.err << "\r" << number << "/" << total << std::flush;
        return !InterruptRequested();
    };
}

int ReportFileBatch(FileBatchReport report, std::vector<SkippedFile> listingSkips, CliStreams& io) {
    // The progress line is only drawn when there were files to process, so it only needs ending
    // then.
    if (io.errIsTerminal && report.total > 0) io.err << "\n";
    // Listing skips count toward the total and are printed before the batch's own skips. For
    // example, 3 files processed plus 2 skipped while listing gives a total of 5.
    report.total += static_cast<int>(listingSkips.size());
    listingSkips.insert(listingSkips.end(), report.skipped.begin(), report.skipped.end());
    report.skipped = std::move(listingSkips);
    // Reasons that name their file already are shown as they are.
    const auto show = [&io](const char* what, const SkippedFile& file) {
        io.err << what;
        // For example, path "a.txt" with reason "binary" prints "跳过 a.txt：binary", while a reason
        // that already contains "a.txt" is printed on its own after the label.
        if (file.reason.find(file.path) == std::string::npos) io.err << file.path << "：";
        io.err << file.reason << "\n";
    };
    for (const SkippedFile& file : report.skipped) show("跳过 ", file);
    for (const SkippedFile& file : report.failed) show("失败 ", file);
    if (report.stopped) io.err << "已中断\n";
    io.out << FileBatchSummary(report) << "\n";
    if (!report.outputFolder.empty()) io.out << report.outputFolder << "\n";
    return report.Complete() ? kExitDone : kExitRefused;
}

}  // namespace proseloom
