#pragma once
// The batch form of de-duplication and shuffling: each file processed into the result folder
// beside the first file, keeping its encoding; only complete writes count as done.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/random.h"
#include "core/textio/status.h"
#include "core/textio/text_files.h"
#include "core/texttools/dedup.h"

namespace proseloom {

// Name of the folder the results go into, beside the sources.
inline constexpr std::string_view kDedupResultFolder = "去重打乱结果";

enum class DedupFunction : int { Shuffle = 0, Dedup = 1, FastDedup = 2 };

struct DedupJob {
    DedupFunction function = DedupFunction::FastDedup;
    DedupOptions options;                        // kind for both modes; the rest for Dedup
    TextEncoding encoding = TextEncoding::Auto;  // reading, for Dedup and Shuffle
};

// Input of the fast mode: UTF-16 (by its mark, or its zero bytes near the start) is decoded to
// UTF-8 first, since its line breaks are two bytes. Other bytes stay as they are, unless
// `toUtf8` asks for UTF-8 and they are not (GBK, Big5): then they are decoded too. `requested`
// forces an encoding (Auto detects). A byte-order mark is never part of the text.
struct FastInput {
    std::string decoded;  // filled only when the bytes were decoded
    bool wasDecoded = false;
    TextEncoding encoding = TextEncoding::Auto;  // what the bytes were taken as
    std::size_t markLength = 0;                  // the mark the bytes start with
    std::string_view Text(std::string_view bytes) const {
        return wasDecoded ? std::string_view(decoded) : bytes.substr(markLength);
    }
};
FastInput DecodeForFastMode(std::string_view bytes, TextEncoding requested = TextEncoding::Auto,
                            bool toUtf8 = false);

// The output bytes of one file under the job: for the fast mode every line ends in CR LF (and
// UTF-16 input goes back to UTF-16 with its mark); otherwise the text is read with the job's
// encoding and written in the encoding read. Fails on an unreadable file.
Result<std::string> ProcessDedupFile(const std::string& path, const DedupJob& job,
                                     RandomGenerator& rng);

struct DedupBatchReport {
    int total = 0;
    int succeeded = 0;                  // files whose result was completely written
    bool stopped = false;               // the stop flag ended the batch early
    std::string outputFolder;           // with a trailing '/'
    std::vector<std::string> failures;  // "name：reason" of every file that failed or was skipped
    std::int64_t milliseconds = 0;
};

// Called before each file with (files, number from 1, path); returns false to stop.
using BatchStep = std::function<bool(int total, int number, const std::string& path)>;

// Processes `files` in order into <folder of the first file>/去重打乱结果/ under their own names.
// A result folder or file that is a symbolic link is refused. `stopped` is asked again after a
// file was processed: a stop then leaves that file out rather than half done.
DedupBatchReport RunDedupBatch(const std::vector<std::string>& files, const DedupJob& job,
                               RandomGenerator& rng, const BatchStep& step = {},
                               const std::function<bool()>& stopped = {});

// "总 N 个文件，成功处理 M 个文件，耗时 D".
std::string BatchSummary(const DedupBatchReport& report);

}  // namespace proseloom
