/*
 * Sorts the items of a text into kept and removed, by whether they hold any listed word, and
 * applies this to files. FilterItemsInto decides each item and hands it to one of two sinks.
 * FilterItems builds both sinks with Joiner, so it gets two joined texts with their counts.
 * FilterFiles runs FilterItems on each file, writes the kept text into the result folder first,
 * and only then, with writeBack, rewrites the source with the removed text.
 */
#include "core/texttools/word_filter.h"

#include "core/textio/files.h"
#include "core/textio/paths.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

// A sink joining items with `separator` into `joined`, counting them.
ItemSink Joiner(std::string& joined, std::string_view separator, int& count) {
    // The separator goes before every item but the first: items "a" and "b" with "," give "a" and
    // then ",b", so "a,b", and count ends at 2. joined and count are held by reference, so the
    // sink must not outlive them.
    return [&joined, separator, &count](std::string_view item) {
        if (count++ > 0) joined.append(separator);
        joined.append(item);
        return true;
    };
}

}  // namespace

void FilterItemsInto(std::string_view text, std::string_view separator, std::string_view words,
                     bool invert, const ItemSink& kept, const ItemSink& removed) {
    for (std::string_view item : SplitItems(text, separator)) {
        const bool matches = !item.empty() && MatchWordList(item, words, true).found;
        // Comparing with invert flips the choice. A match goes to kept unless inverted, and a
        // non-match, an empty item included, goes to kept only when inverted. A sink returning
        // false ends the walk at once.
        if (!(matches != invert ? kept(item) : removed(item))) return;
    }
}

FilterResult FilterItems(std::string_view text, std::string_view separator, std::string_view words,
                         bool invert) {
    // A line-break separator splits at any line break, but both results are joined with CR LF
    // whatever breaks the input used.
    const std::string_view joiner = IsLineBreakSeparator(separator) ? kCrLf : separator;
    FilterResult result;
    FilterItemsInto(text, separator, words, invert, Joiner(result.kept, joiner, result.keptCount),
                    Joiner(result.removed, joiner, result.removedCount));
    return result;
}

Result<FileBatchReport> FilterFiles(const std::vector<std::string>& files,
                                    const std::string& resultFolder, const FilterJob& job,
                                    const BatchStep& step) {
    FileBatchReport report;
    report.outputFolder = WithTrailingSlash(resultFolder);
    // This runs before the result folder is created, so a refused job leaves nothing behind.
    if (job.writeBack && AnyFileIn(files, resultFolder))
        return Status::Failure(
            "保存目录就是源文件所在的目录，删掉筛选结果写回原文件会覆盖筛选结果，"
            "请换一个保存目录：" +
            resultFolder);
    if (!EnsureFolders(report.outputFolder))
        return Status::Failure("无法建立保存目录：" + report.outputFolder);
    ForEachRewritableFile(
        files, job.encoding, step, report,
        [&](const std::string& path, const RewritableText& source) {
            const FilterResult filtered =
                FilterItems(source.text, job.separator, job.words, job.invert);
            const std::string target = report.outputFolder + FileNameOf(path);
            // The kept text is always written as GBK, whatever encoding the source was read in.
            const Status written =
                WriteFileAtomically(target, WriteText("", filtered.kept, TextEncoding::Gbk).bytes);
            if (!written) {
                report.failed.push_back(
                    {path, "无法写入文件：" + target + "（" + written.Message() + "）"});
                return;
            }
            // Only once the kept items are safe may the source lose them.
            if (job.writeBack) {
                // The removed text goes back through the state read from the source, so the source
                // keeps its own encoding.
                Result<bool> rewritten = RewriteTextFile(path, source, filtered.removed);
                if (!rewritten) {
                    report.failed.push_back({path, rewritten.Message()});
                    return;
                }
            }
            // A file counts as done only when every write it needed succeeded.
            ++report.done;
        });
    return report;
}

}  // namespace proseloom
