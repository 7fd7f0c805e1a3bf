#pragma once
// 词筛选: the items of a list that contain any of a set of words (or none of them), on a text
// and over files into a result folder.

#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"
#include "core/textio/text_files.h"
#include "core/texttools/dedup_batch.h"
#include "core/texttools/file_batch.h"
#include "core/texttools/items.h"

namespace proseloom {

struct FilterResult {
    std::string kept;     // joined with the separator, in input order
    std::string removed;  // likewise
    int keptCount = 0;
    int removedCount = 0;
};

// Splits `text` at `separator` (a line-break separator cuts at any line break and joins with
// CR LF). An item matches when it holds any of the "|"-separated `words`, letter case aside; empty
// words are ignored and an empty item never matches. Matching items are kept, or with `invert`
// the others.
FilterResult FilterItems(std::string_view text, std::string_view separator, std::string_view words,
                         bool invert);

// The same, handing each item to `kept` or `removed` in input order; stops when a sink says so.
void FilterItemsInto(std::string_view text, std::string_view separator, std::string_view words,
                     bool invert, const ItemSink& kept, const ItemSink& removed);

struct FilterJob {
    std::string separator;  // empty: line breaks
    std::string words;
    bool invert = false;
    TextEncoding encoding = TextEncoding::Auto;  // reading
    bool writeBack = false;                      // the removed items go back over each source file
};

// Filters each file: the kept items are written as GBK into `resultFolder` under the file's
// name; with writeBack, and only after that write succeeded, the removed items are written over
// the source by the safe rewrite, in its own encoding. Files that are unreadable, binary or would
// not survive a rewrite are skipped and reported. Fails before touching anything when the result
// folder cannot be made, or with writeBack when it is the folder of a source file (the kept items
// would be overwritten by the removed ones).
Result<FileBatchReport> FilterFiles(const std::vector<std::string>& files,
                                    const std::string& resultFolder, const FilterJob& job,
                                    const BatchStep& step = {});

}  // namespace proseloom
