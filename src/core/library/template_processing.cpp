/*
 * Applies optional steps to template texts: stripping HTML tags, putting the name on top, wrapping
 * all of the text, its first line or the rest through a hook, adding a prefix and suffix around
 * the first line, and inserting a marker after one randomly picked occurrence of given marks.
 * ProcessTemplateText runs these steps in that fixed order, and ProcessingProblem checks that the
 * marks and hooks needed are present. ProcessStoredTemplates runs them over whole libraries with
 * HTML stripping and name-on-top turned off. It collects the changed contents per library and
 * writes them back, checking a stop callback between libraries and records.
 */
#include "core/library/template_processing.h"

#include <algorithm>

#include "core/library/library_store.h"
#include "core/textio/regex.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Only spaces and tabs are trimmed; line breaks and other whitespace stay.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Offset just after the line break at pos (CR LF, LF or CR).
std::size_t AfterBreak(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
    return pos + 1;
}

// A text of one line stays one line: no break is added after it.
std::string JoinFirstLine(const FirstLineSplit& split) {
    // A break between first line and rest is always written as CR LF. Example: "a\nb" split gives
    // first "a" and rest "b", rejoined as "a\r\nb".
    return split.first + (split.lineBreak ? "\r\n" : "") + split.rest;
}

std::string AroundFirstLine(std::string_view text, std::string_view prefix,
                            std::string_view suffix) {
    // Leading break characters are kept as they are; an empty text or one made only of breaks
    // comes back unchanged.
    const auto start =
        std::find_if(text.begin(), text.end(), [](char c) { return !IsBreak(c); }) - text.begin();
    if (static_cast<std::size_t>(start) == text.size()) return std::string(text);
    // The first line runs to the next CR or LF and is not trimmed here, unlike SplitFirstLine.
    const auto end = std::find_if(text.begin() + start, text.end(), IsBreak) - text.begin();
    std::string out(text.substr(0, static_cast<std::size_t>(start)));
    out.append(prefix);
    out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    out.append(suffix);
    out.append(text.substr(static_cast<std::size_t>(end)));
    return out;
}

std::string Wrap(std::string_view text, const TemplateProcessing& options,
                 const ProcessingHooks& hooks) {
    if (options.wrap == WrapWhere::All) return hooks.wrap(text);
    // In first-line and rest modes SplitFirstLine drops leading blank lines and trims the first
    // line. HTML is stripped from it only when strip-first is set and strip-all is not, since
    // strip-all has already run.
    FirstLineSplit split = SplitFirstLine(text, options.stripFirstHtml && !options.stripAllHtml);
    if (options.wrap == WrapWhere::FirstLine) {
        split.first = hooks.wrap(split.first);
    } else {
        split.rest = hooks.wrap(split.rest);
    }
    return JoinFirstLine(split);
}

std::vector<std::string> MarkList(std::string_view marks) {
    std::vector<std::string> list;
    for (std::string& mark : SplitText(marks, "|"))
        if (!mark.empty()) list.push_back(std::move(mark));
    return list;
}

}  // namespace

std::string StripHtmlTags(std::string_view text) {
    // Text without "<" skips the regex.
    if (text.find('<') == std::string_view::npos) return std::string(text);
    // One compiled regex per thread. The lazy ".+?" stops at the first ">", so "<b>x</b>" becomes
    // "x".
    static thread_local ScriptRegex tags = [] {
        ScriptRegex regex;
        regex.Create("<.+?>");
        return regex;
    }();
    return tags.Replace(text, "");
}

FirstLineSplit SplitFirstLine(std::string_view text, bool stripHtml) {
    FirstLineSplit split;
    std::size_t pos = 0;
    // Lines that are empty after stripping and trimming are skipped, together with their breaks.
    while (true) {
        const auto end =
            std::find_if(text.begin() + static_cast<long>(pos), text.end(), IsBreak) - text.begin();
        std::string line(text.substr(pos, static_cast<std::size_t>(end) - pos));
        if (stripHtml) line = StripHtmlTags(line);
        const std::size_t next = AfterBreak(text, static_cast<std::size_t>(end));
        const bool last = static_cast<std::size_t>(end) >= text.size();
        split.first = std::string(Trim(line));
        // Example: "\r\n  \r\nab\r\ncd" gives first "ab", lineBreak true and rest "cd". A text
        // with no non-blank line returns its last line trimmed and lineBreak false.
        if (!split.first.empty() || last) {
            split.lineBreak = !last;
            split.rest = std::string(text.substr(next));
            return split;
        }
        pos = next;
    }
}

std::vector<std::size_t> MarkPositions(std::string_view text,
                                       const std::vector<std::string>& marks) {
    std::vector<std::size_t> positions;
    for (const std::string& mark : marks) {
        if (mark.empty()) continue;
        // The search resumes after the whole match, so overlapping occurrences of one mark are not
        // counted. Different marks may yield the same position.
        for (std::size_t at = text.find(mark); at != std::string_view::npos;
             at = text.find(mark, at + mark.size())) {
            positions.push_back(at + mark.size());
        }
    }
    // Sorted byte offsets just after each mark, so number k means the k-th position from the
    // start.
    std::sort(positions.begin(), positions.end());
    return positions;
}

std::pair<int, int> MarkRange(int markFrom, int markTo, int count) {
    // Example: (0, 5, 3) gives (1, 3); (4, 2, 3) gives (1, 2), since an out-of-range start falls
    // back to 1; (2, 1, 3) gives (2, 2), since the end never drops below the start.
    const int first = markFrom <= 0 || markFrom > count ? 1 : markFrom;
    const int last = std::clamp(markTo, first, std::max(first, count));
    return {first, last};
}

std::string ProcessingProblem(const TemplateProcessing& options, const ProcessingHooks& hooks) {
    // An empty return means no problem; the checks apply only to the steps that are switched on.
    if (options.insertMarker && MarkList(options.marks).empty())
        return "定位符号至少有一个，多个以|隔开";
    if (options.insertMarker && !hooks.pick) return "缺少随机数发生器";
    if (options.wrap != WrapWhere::None && !hooks.wrap) return "缺少元素名列表";
    return {};
}

std::string ProcessTemplateText(std::string_view text, std::string_view name,
                                const TemplateProcessing& options, const ProcessingHooks& hooks) {
    std::string out(text);
    if (options.stripAllHtml) {
        out = StripHtmlTags(out);
    } else if (options.stripFirstHtml &&
               (options.wrap == WrapWhere::None || options.wrap == WrapWhere::All)) {
        out = JoinFirstLine(SplitFirstLine(out, true));
    }
    // The name line is added before wrapping, so wrapping and the prefix and suffix treat the name
    // as the first line.
    if (options.nameOnTop) out = std::string(name) + "\r\n" + out;
    if (options.wrap != WrapWhere::None && hooks.wrap) out = Wrap(out, options, hooks);
    if (options.addPrefixSuffix) out = AroundFirstLine(out, options.prefix, options.suffix);
    if (options.insertMarker && hooks.pick) {
        const auto positions = MarkPositions(out, MarkList(options.marks));
        if (!positions.empty()) {
            const auto [first, last] =
                MarkRange(options.markFrom, options.markTo, static_cast<int>(positions.size()));
            // The hook's result is clamped into the range before indexing. Example: positions [3,
            // 9, 15] and a pick of 2 insert the marker at offset 9.
            const int k = std::clamp(hooks.pick(first, last), first, last);
            out.insert(positions[static_cast<std::size_t>(k - 1)], options.marker);
        }
    }
    return out;
}

// Stored processing never strips HTML or adds the name, whatever the options say.
TemplateProcessing StoredTemplateProcessing(const TemplateProcessing& options) {
    TemplateProcessing stored = options;
    stored.stripAllHtml = false;
    stored.stripFirstHtml = false;
    stored.nameOnTop = false;
    return stored;
}

std::string StoredProcessingQuestion(bool all) {
    return std::string("确定要对") + (all ? "全部" : "当前选定的") +
           "模板库下的模板执行批量套元素名等处理动作吗？";
}

Result<StoredProcessingReport> ProcessStoredTemplates(LibraryStore& store,
                                                      const std::vector<std::string>& libraries,
                                                      const TemplateProcessing& options,
                                                      const ProcessingHooks& hooks,
                                                      const std::function<bool()>& stop) {
    const TemplateProcessing stored = StoredTemplateProcessing(options);
    // With those three steps off, nothing is left to do and the run fails with
    // kNoStoredProcessingText.
    if (stored.wrap == WrapWhere::None && !stored.addPrefixSuffix && !stored.insertMarker)
        return Status::Failure(std::string(kNoStoredProcessingText));
    if (std::string problem = ProcessingProblem(stored, hooks); !problem.empty())
        return Status::Failure(problem);
    StoredProcessingReport report;
    for (const std::string& library : libraries) {
        if (stop && stop()) break;
        if (!store.SelectLibrary(library)) {
            report.failures.push_back(library + "：" + store.LastErrorText());
            continue;
        }
        // Changes are gathered while reading and written in one WriteTemplateContents call per
        // library. A stop in mid-library still writes what was gathered so far.
        std::vector<std::pair<int, std::string>> changes;
        bool complete = true;
        for (int record = 1; record <= store.RecordCount(); ++record) {
            if (stop && stop()) {
                complete = false;
                break;
            }
            auto current = store.ReadTemplateRecord(record);
            if (!current) {
                report.failures.push_back(library + "：第" + std::to_string(record) + "条 " +
                                          store.LastErrorText());
                // An unreadable record marks the library incomplete, but the remaining records are
                // still processed.
                complete = false;
                continue;
            }
            ++report.records;
            std::string processed =
                ProcessTemplateText(current->content, current->name, stored, hooks);
            // Records whose processed text equals the stored content are not written.
            if (processed != current->content) changes.emplace_back(record, std::move(processed));
        }
        if (!store.WriteTemplateContents(changes)) {
            report.failures.push_back(library + "：" + store.LastErrorText());
            continue;
        }
        // changed counts written records; libraries counts only those processed in full. records
        // counts every record read, changed or not.
        report.changed += static_cast<int>(changes.size());
        if (complete) ++report.libraries;
    }
    return report;
}

}  // namespace proseloom
