#pragma once
// 替换: one text by another, several "|"-separated pairs, or a regular expression, on a text and
// over the files of a folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/regex.h"
#include "core/textio/status.h"
#include "core/texttools/dedup_batch.h"
#include "core/texttools/file_batch.h"

namespace proseloom {

// Name of the folder the batch results go into, beside the sources.
inline constexpr std::string_view kReplaceResultFolder = "替换结果目录";

// Engine steps one match attempt of a user's pattern may take before it gives up.
inline constexpr std::uint32_t kReplaceMatchLimit = 1000000;

struct ReplaceOptions {
    std::string find;
    std::string with;
    bool pairs = false;  // find and with are "|"-separated lists (ignored with regex)
    bool all = true;     // every occurrence, else the first (of each pair)
    bool ignoreCase = false;
    bool regex = false;  // find is a Perl-style pattern (multi-line), with "$1" in `with`
};

// A replacement made ready once (the pattern compiled) and applied to many texts.
class TextReplacer {
public:
    // Fails with the engine's reason when the pattern does not compile.
    static Result<TextReplacer> Create(const ReplaceOptions& options);
    // The replaced text. Fails when the engine gave up on the pattern part-way: a partial result
    // is never handed back.
    Result<std::string> Apply(std::string_view text);

private:
    ReplaceOptions m_options;
    FullRegex m_regex;
};

// TextReplacer on one text.
Result<std::string> ReplaceText(std::string_view text, const ReplaceOptions& options);

struct ReplaceTarget {
    std::string outputFolder;  // empty: <folder of the first file>/替换结果目录/
    bool inPlace = false;      // rewrite the sources instead
};

// Replaces in each file. Into a result folder: every file read is written there under its own
// name in the encoding it was read in. In place: a changed file is rewritten by the safe rewrite;
// a file whose bytes would not come back the same (binary, damaged, decoded with replacement
// characters) is skipped in both forms. A file the engine gave up on is a failure and left as it
// was. Fails before touching anything when the result folder cannot be made or is the folder of a
// source file (in-place is the form for that).
Result<FileBatchReport> ReplaceInFiles(const std::vector<std::string>& files,
                                       TextReplacer& replacer, const ReplaceTarget& target,
                                       const BatchStep& step = {});

}  // namespace proseloom
