/*
 * Helpers shared by batch file tools: telling whether two folder paths are the same folder,
 * whether a list has a file in a folder, walking files read for rewriting with progress and stop,
 * and a summary line. SameFolder first asks the file system whether both name the same existing
 * entry, then compares resolved absolute paths, so that folders which do not exist can still
 * compare.
 */
#include "core/texttools/file_batch.h"

#include <filesystem>
#include <system_error>

#include "core/textio/paths.h"

namespace proseloom {

namespace {

namespace fs = std::filesystem;

// The resolved form of a folder path, without a trailing separator.
fs::path Resolved(const std::string& folder) {
    // An empty path means the current folder; "a/b/" has no filename, so it is cut to "a/b", while
    // a root stays as it is.
    fs::path path(folder.empty() ? "." : folder);
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
        path = path.parent_path();
    std::error_code error;
    // weakly_canonical resolves only the part that exists; on an error the lexically normalised
    // absolute path is used instead.
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) return fs::absolute(path, error).lexically_normal();
    // The resolved form can still end in a separator, so it is trimmed again to keep comparisons
    // equal.
    if (!resolved.has_filename() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

}  // namespace

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    // An error, such as a path that does not exist, counts as not equivalent and falls through to
    // the resolved compare.
    if (fs::equivalent(fs::path(a.empty() ? "." : a), fs::path(b.empty() ? "." : b), error))
        return true;
    return Resolved(a) == Resolved(b);
}

bool AnyFileIn(const std::vector<std::string>& files, const std::string& folder) {
    for (const std::string& path : files)
        if (SameFolder(FolderOf(path), folder)) return true;
    return false;
}

void ForEachRewritableFile(
    const std::vector<std::string>& files, TextEncoding encoding, const BatchStep& step,
    FileBatchReport& report,
    const std::function<void(const std::string& path, const RewritableText& source)>& each) {
    report.total = static_cast<int>(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        // A false from step ends the walk; files already handled stay in the report.
        if (step && !step(report.total, static_cast<int>(i) + 1, path)) {
            report.stopped = true;
            return;
        }
        // A file that cannot be read goes to skipped with its message, and `each` is not called
        // for it.
        Result<RewritableText> source = ReadForRewrite(path, encoding);
        if (source) {
            each(path, *source);
        } else {
            report.skipped.push_back({path, source.Message()});
        }
    }
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

std::string FileBatchSummary(const FileBatchReport& report) {
    std::string text = "总 " + std::to_string(report.total) + " 个文件，完成 " +
                       std::to_string(report.done) + " 个";
    // Zero counts, empty lists and a run that was not stopped are left out of the summary.
    if (report.unchanged > 0) text += "，未改动 " + std::to_string(report.unchanged) + " 个";
    if (!report.skipped.empty()) text += "，跳过 " + std::to_string(report.skipped.size()) + " 个";
    if (!report.failed.empty()) text += "，失败 " + std::to_string(report.failed.size()) + " 个";
    if (report.stopped) text += "，已停止";
    return text;
}

}  // namespace proseloom
