/*
 * Turns a folder batch report into message-box text: the core summary line first, then the skipped
 * and the failed files with their reasons, at most twenty of each, with lines joined by CRLF.
 */
#include "gui/texttools/batch_report_text.h"

#include <QStringList>

namespace proseloom {
namespace {

// Long lists are cut: a message box taller than the screen helps nobody.
constexpr std::size_t kListedFiles = 20;

// Adds nothing for an empty list. With 23 files, the first 20 get their own "path：reason" lines
// and one closing line reads "……另有 3 个".
void AppendFiles(QString& text, const QString& heading, const std::vector<SkippedFile>& files) {
    if (files.empty()) return;
    text += u"\r\n\r\n" + heading;
    for (std::size_t i = 0; i < files.size() && i < kListedFiles; ++i)
        text += u"\r\n" + QString::fromStdString(files[i].path) + QStringLiteral("：") +
                QString::fromStdString(files[i].reason);
    if (files.size() > kListedFiles)
        text += QStringLiteral("\r\n……另有 %1 个").arg(files.size() - kListedFiles);
}

}  // namespace

void AddListingSkips(FileBatchReport& report, const std::vector<SkippedFile>& skipped) {
    // Total grows by the number of listing skips, so it counts them together with the files the
    // batch itself handled.
    report.total += static_cast<int>(skipped.size());
    // Listing skips go to the front, so they are among the first shown when the list is cut at
    // twenty.
    report.skipped.insert(report.skipped.begin(), skipped.begin(), skipped.end());
}

QString BatchReportText(const FileBatchReport& report) {
    QString text = QString::fromStdString(FileBatchSummary(report));
    AppendFiles(text, QStringLiteral("跳过的文件（未写入）："), report.skipped);
    AppendFiles(text, QStringLiteral("失败的文件（原文件未改动）："), report.failed);
    return text;
}

}  // namespace proseloom
