/*
 * Runs WrapKnownNames over each file in order. In preview mode the wrapped text goes to `onText`;
 * otherwise only changed files are rewritten. Unreadable or unwritable files are listed as
 * skipped, with their reasons, in the report. BatchWrapDoneText formats that report.
 */
#include "core/editing/batch_wrap.h"

namespace proseloom {

std::string BatchWrapDoneText(const BatchWrapReport& report) {
    // The article count is changed plus unchanged, so skipped files are not included. For example,
    // 3 changed, 2 unchanged and 1 skipped reads as 5 articles.
    std::string text =
        "批量选套 " + std::to_string(report.changed + report.unchanged) + " 篇文章完成！";
    if (!report.skipped.empty())
        text += "\n跳过 " + std::to_string(report.skipped.size()) + " 个文件：";
    for (const SkippedFile& skipped : report.skipped)
        text += "\n" + skipped.path + "：" + skipped.reason;
    return text;
}

BatchWrapReport WrapNamesInFiles(
    const std::vector<std::string>& paths, const WrapNames& names, bool write,
    const std::function<void(const std::string& path, const std::string& text)>& onText,
    const std::function<void(int, int)>& progress, const std::function<bool()>& stop) {
    BatchWrapReport report;
    const int total = static_cast<int>(paths.size());
    for (int i = 0; i < total; ++i) {
        // Checked before each file, so files after a stop are neither counted nor listed as
        // skipped.
        if (stop && stop()) {
            report.stopped = true;
            break;
        }
        const std::string& path = paths[static_cast<std::size_t>(i)];
        // Progress is 1-based and reported before the file is read.
        if (progress) progress(i + 1, total);
        Result<RewritableText> original = ReadForRewrite(path);
        if (!original) {
            report.skipped.push_back({path, original.Message()});
            continue;
        }
        const std::string wrapped = WrapKnownNames(original->text, names);
        const bool changed = wrapped != original->text;
        // Preview passes every readable file to onText, even unchanged ones. Write mode rewrites
        // only files whose text changed.
        if (!write) {
            if (onText) onText(path, wrapped);
        } else if (changed) {
            // A failed rewrite is listed as skipped and not counted as changed.
            if (Result<bool> written = RewriteTextFile(path, *original, wrapped); !written) {
                report.skipped.push_back({path, written.Message()});
                continue;
            }
        }
        (changed ? report.changed : report.unchanged) += 1;
    }
    return report;
}

}  // namespace proseloom
