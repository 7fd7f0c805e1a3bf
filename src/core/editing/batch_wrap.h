#pragma once
// 全套 over a folder of articles: known element names wrapped in 【】 in every text file.

#include <functional>
#include <string>
#include <vector>

#include "core/editing/wrap_known_names.h"
#include "core/textio/folder_files.h"
#include "core/textio/status.h"

namespace proseloom {

// The article files batch wrapping takes from a folder unless told otherwise.
inline constexpr const char* kArticlePatterns = "*.txt|*.htm|*.html";

struct BatchWrapReport {
    int changed = 0;    // files rewritten (or, without writing, whose text would change)
    int unchanged = 0;  // files that hold no bare known name
    std::vector<SkippedFile> skipped;  // not text, unreadable, failed writes, with why
    bool stopped = false;
};

// "批量选套 N 篇文章完成！" with N the files handled, and the skips after it.
std::string BatchWrapDoneText(const BatchWrapReport& report);

// Wraps the names in each file. With write, a changed file is rewritten in place keeping its
// encoding and mark; files whose bytes would not survive a rewrite (binary, Latin-1) are skipped
// and listed. Without write nothing is written and onText gets each file's wrapped text.
BatchWrapReport WrapNamesInFiles(
    const std::vector<std::string>& paths, const WrapNames& names, bool write,
    const std::function<void(const std::string& path, const std::string& text)>& onText = {},
    const std::function<void(int, int)>& progress = {}, const std::function<bool()>& stop = {});

}  // namespace proseloom
