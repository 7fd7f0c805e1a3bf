#pragma once
// The files a tool works through in a folder, and rewriting one text file in place without
// changing its encoding or mark: the one way every batch tool lists and rewrites files.
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"
#include "core/textio/text_files.h"

namespace proseloom {

// The patterns of a filter such as "*.txt|*.htm" (also split at ';'), blanks trimmed, empty
// pieces dropped; an empty filter gives {"*"}.
std::vector<std::string> SplitFilePatterns(std::string_view filter);

// Whether a whole file name matches one wildcard pattern ('*' any run, '?' one character).
// "*" and "*.*" match every name, with or without a dot. ignoreCase folds ASCII letters only.
bool MatchesFilePattern(std::string_view name, std::string_view pattern, bool ignoreCase = true);

// Whether a name matches any of the filter's patterns.
bool MatchesFileFilter(std::string_view name, std::string_view filter, bool ignoreCase = true);

struct FolderListOptions {
    bool recursive = false;
    bool ignoreCase = true;
};

// A file the listing left out though its name matched, and why (ready to show).
struct SkippedFile {
    std::string path;
    std::string reason;
};

struct FolderFiles {
    std::vector<std::string> paths;  // full paths, sorted by name (folder by folder)
    std::vector<SkippedFile> skipped;
};

// The regular files of a folder whose names match the filter: hidden names (leading '.') and
// links are left out, a FIFO or device that matched is reported in `skipped`, never opened.
// Fails only when the folder itself cannot be read.
Result<FolderFiles> ListFolderFiles(const std::string& folder, std::string_view filter,
                                    const FolderListOptions& options = {});

// Whether decoded text holds control characters that no text file has (NUL and the like): the
// sign of a binary file, which the batch tools skip and list.
bool HasBinaryControls(std::string_view text);

// A text file read so that it can be written back exactly as it was stored.
struct RewritableText {
    std::string text;  // UTF-8
    TextEncoding encoding = TextEncoding::Gbk;
    bool hasMark = false;  // the file starts with its encoding's byte-order mark
};

// Reads a file for a rewrite, decoded as `requested` (Auto detects). Fails
// ("不是可以改写的文本文件…") when its bytes would not come back the same after decoding and
// encoding again (binary, Latin-1, damaged text, a wrong encoding asked for): such a file must not
// be rewritten.
Result<RewritableText> ReadForRewrite(const std::string& path,
                                      TextEncoding requested = TextEncoding::Auto);

// The bytes `text` is stored as in the original's encoding and mark state.
std::string EncodeLikeOriginal(const RewritableText& original, std::string_view text);

// Writes `text` over the file in the original's encoding and mark state, through a temporary file
// in the same folder that is synced and renamed over it (the file's permissions kept). Returns
// false without writing when the text is unchanged.
Result<bool> RewriteTextFile(const std::string& path, const RewritableText& original,
                             std::string_view text);

}  // namespace proseloom
