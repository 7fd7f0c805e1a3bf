/*
 * Applies a find-and-replace, plain, paired or regular-expression, to one text or to a list of
 * files. TextReplacer::Create copies the options and compiles the pattern once with a step limit.
 * Apply chooses the regex, pair or plain path on each call, so one replacer serves a whole batch.
 * ReplaceInFiles settles and makes the result folder before any file is read. It then lets
 * ForEachRewritableFile feed each file's decoded text to the replacer and records every outcome in
 * the report.
 */
#include "core/texttools/text_replace.h"

#include "core/textio/files.h"
#include "core/textio/folder_files.h"
#include "core/textio/paths.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

constexpr std::string_view kGaveUp =
    "正则表达式过于复杂，匹配中途放弃，未做任何替换（请简化表达式，例如去掉嵌套的重复）";

}  // namespace

Result<TextReplacer> TextReplacer::Create(const ReplaceOptions& options) {
    TextReplacer replacer;
    replacer.m_options = options;
    if (options.regex) {
        FullRegexOptions regexOptions;
        regexOptions.ignoreCase = options.ignoreCase;
        // Multi-line mode is always on, so ^ and $ match at every line of the text.
        regexOptions.multiline = true;
        regexOptions.replaceAll = options.all;
        if (!replacer.m_regex.Create(options.find, regexOptions))
            return Status::Failure("正则表达式有误：" + replacer.m_regex.Error());
        // The limit is set on the compiled pattern, so every Replace call made through Apply is
        // bounded by it.
        replacer.m_regex.SetMatchLimit(kReplaceMatchLimit);
    }
    return replacer;
}

Result<std::string> TextReplacer::Apply(std::string_view text) {
    const ReplaceOptions& o = m_options;
    // A count of 0 asks for every occurrence and 1 for the first only, as passed to BatchReplace
    // and ReplaceAll.
    const int count = o.all ? 0 : 1;
    if (o.regex) {
        std::string replaced = m_regex.Replace(text, o.with);
        // The limit is checked after Replace, so a text the engine gave up on yields a failure
        // instead of a partly replaced text.
        if (m_regex.LimitHit()) return Status::Failure(std::string(kGaveUp));
        return replaced;
    }
    // The case-sensitive flag passed here is the inverse of ignoreCase.
    if (o.pairs) return BatchReplace(text, o.find, o.with, "|", false, !o.ignoreCase, count);
    return ReplaceAll(text, o.find, o.with, !o.ignoreCase, count);
}

Result<std::string> ReplaceText(std::string_view text, const ReplaceOptions& options) {
    Result<TextReplacer> replacer = TextReplacer::Create(options);
    if (!replacer) return replacer.GetStatus();
    return replacer->Apply(text);
}

Result<FileBatchReport> ReplaceInFiles(const std::vector<std::string>& files,
                                       TextReplacer& replacer, const ReplaceTarget& target,
                                       const BatchStep& step) {
    FileBatchReport report;
    report.total = static_cast<int>(files.size());
    // An empty list returns a zero report before any folder is checked or made.
    if (files.empty()) return report;
    if (!target.inPlace) {
        const std::string folder =
            target.outputFolder.empty()
                ? FolderOf(files.front()) + "/" + std::string(kReplaceResultFolder)
                : target.outputFolder;
        // The trailing slash lets each file name be appended directly when the output path is
        // built.
        report.outputFolder = WithTrailingSlash(folder);
        // Writing into a folder that holds a source would overwrite that source, so this is
        // refused before anything is created.
        if (AnyFileIn(files, folder))
            return Status::Failure(
                "结果目录就是源文件所在的目录，会覆盖原文件；要改写原文件请用原地替换：" + folder);
        if (!EnsureFolders(report.outputFolder))
            return Status::Failure("无法建立结果目录：" + report.outputFolder);
    }
    ForEachRewritableFile(files, TextEncoding::Auto, step, report,
                          [&](const std::string& path, const RewritableText& source) {
                              Result<std::string> replaced = replacer.Apply(source.text);
                              if (!replaced) {
                                  // A file whose replacement failed is recorded with the reason
                                  // and left untouched.
                                  report.failed.push_back({path, replaced.Message()});
                                  return;
                              }
                              if (target.inPlace) {
                                  Result<bool> rewritten = RewriteTextFile(path, source, *replaced);
                                  if (!rewritten) {
                                      report.failed.push_back({path, rewritten.Message()});
                                  } else {
                                      // True from RewriteTextFile counts the file as done; false
                                      // counts it as unchanged.
                                      ++(*rewritten ? report.done : report.unchanged);
                                  }
                                  return;
                              }
                              // Written as the file was read, with the encoding's mark as every
                              // written text has.
                              const std::string out = report.outputFolder + FileNameOf(path);
                              const Status written = WriteFileAtomically(
                                  out, WriteText("", *replaced, source.encoding).bytes);
                              if (!written) {
                                  report.failed.push_back({path, "无法写入文件：" + out + "（" +
                                                                     written.Message() + "）"});
                                  return;
                              }
                              ++report.done;
                          });
    return report;
}

}  // namespace proseloom
