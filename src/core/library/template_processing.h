#pragma once
// The processing of template texts on their way into a library, and over stored templates.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/library_store.h"
#include "core/textio/status.h"

namespace proseloom {

// Wraps known element names in 【】 (the caller supplies it: names come from the element index).
using WrapFunction = std::function<std::string(std::string_view text)>;
// A random integer from low to high, both included (the program's one generator).
using PickFunction = std::function<int(int low, int high)>;

enum class WrapWhere { None, FirstLine, Rest, All };

struct TemplateProcessing {
    bool stripAllHtml = false;    // 去除全文HTML
    bool stripFirstHtml = false;  // 去除首行HTML (ignored when stripAllHtml)
    bool nameOnTop = false;       // 文件名插入到首行
    WrapWhere wrap = WrapWhere::None;
    bool addPrefixSuffix = false;  // 首行插入前后缀
    std::string prefix = "【前缀】";
    std::string suffix = "【后缀】";
    bool insertMarker = false;  // 在第 s 到 e 个符号之间插入
    int markFrom = 2;
    int markTo = 4;
    std::string marker = "【图片】";
    std::string marks = "<br>|</p>|<br />";  // separator symbols, "|" between them
};

// The hooks the processing needs from outside the library layer.
struct ProcessingHooks {
    WrapFunction wrap;  // needed when wrap is not None
    PickFunction pick;  // needed when insertMarker
};

// Why the options cannot run: no separator symbol while insertMarker
// ("定位符号至少有一个，多个以|隔开"), or a missing hook; empty when fine.
std::string ProcessingProblem(const TemplateProcessing& options, const ProcessingHooks& hooks);

// Splits text into its first non-empty line (blanks trimmed; HTML removed from it when
// stripFirstHtml) and everything after that line's break. CR LF, LF and CR each end a line.
struct FirstLineSplit {
    std::string first;
    std::string rest;
    bool lineBreak = false;  // a line break followed the first line
};
FirstLineSplit SplitFirstLine(std::string_view text, bool stripHtml);

// Every match of "<.+?>" removed (a tag does not span lines).
std::string StripHtmlTags(std::string_view text);

// Byte offsets just after every occurrence of every symbol, ascending.
std::vector<std::size_t> MarkPositions(std::string_view text,
                                       const std::vector<std::string>& marks);

// The 1-based position range [first, last] the marker may go to among count positions: first is
// markFrom (1 when below 1 or beyond count), last is markTo cut to count and never below first.
std::pair<int, int> MarkRange(int markFrom, int markTo, int count);

// The processing steps in order, each only when its option is on: HTML removal, name on top,
// wrapping, prefix and suffix around the first line, the marker at a random symbol position.
std::string ProcessTemplateText(std::string_view text, std::string_view name,
                                const TemplateProcessing& options, const ProcessingHooks& hooks);

// Only the three options that apply to stored templates (wrap, prefix/suffix, marker); the
// import-only ones are cleared so a leftover tick never rewrites every stored template.
TemplateProcessing StoredTemplateProcessing(const TemplateProcessing& options);

// Message when none of the three stored-template options is on.
inline constexpr std::string_view kNoStoredProcessingText = "请至少打勾一个同步处理的选项！";
// The question the caller must ask first ("全部" or "当前选定的").
std::string StoredProcessingQuestion(bool all);

struct StoredProcessingReport {
    int libraries = 0;                  // libraries processed completely
    int records = 0;                    // records read
    int changed = 0;                    // records rewritten
    std::vector<std::string> failures;  // "库名：reason" of libraries or records not processed
};

// Applies StoredTemplateProcessing(options) to every record (deleted ones included) of each named
// template library, rewriting only changed texts, one transaction per library. Refuses with
// kNoStoredProcessingText when no applicable option is on. stop is polled between records.
Result<StoredProcessingReport> ProcessStoredTemplates(LibraryStore& store,
                                                      const std::vector<std::string>& libraries,
                                                      const TemplateProcessing& options,
                                                      const ProcessingHooks& hooks,
                                                      const std::function<bool()>& stop = {});

}  // namespace proseloom
