/*
 * Turns each file of a batch into the bytes of its result and writes them into the result folder
 * beside the first file. The fast mode reads raw bytes, decodes only UTF-16 text through
 * DecodeForFastMode, de-duplicates the lines, then restores the original encoding and mark. The
 * item modes read decoded text with the job's encoding and write it back in the encoding that was
 * read. RunDedupBatch checks the folder and the target, calls ProcessDedupFile for each file,
 * counts complete writes and collects failures, and times the run for BatchSummary.
 */
#include "core/texttools/dedup_batch.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "core/textio/charset_conversion.h"
#include "core/textio/files.h"
#include "core/textio/folder_files.h"
#include "core/textio/paths.h"
#include "core/textio/shown_names.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Detection looks at the start only: a scan of a whole large file would cost more than the work.
constexpr std::size_t kSniffBytes = 64 * 1024;

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

std::string FastDedupBytes(std::string_view text, DedupKind kind) {
    std::string out;
    // One eighth over the input size leaves room for line ends that grow to CR LF; a larger result
    // only makes the string grow.
    out.reserve(text.size() + text.size() / 8);
    FastDedupLines(text, kind, AppendLines(out));
    return out;
}

// Item-mode functions on one decoded text.
std::string ProcessText(std::string_view text, const DedupJob& job, RandomGenerator& rng) {
    // Every function other than Shuffle goes to DedupItems; FastDedup is handled before
    // ProcessText is reached.
    if (job.function == DedupFunction::Shuffle)
        return ShuffleItems(text, job.options.separator, rng);
    return DedupItems(text, job.options);
}

Status NotText() { return Status::Failure("不是文本文件（含有控制字符），已跳过"); }

// Refuses a result file that is a link: the rename would replace the link, not what it names,
// but an output never takes the place of a link either.
Status CheckResultFile(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, not at what it names; a path that does not exist yet fails
    // lstat and passes.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return Status::Failure("结果文件是符号链接，不跟随写入：" + EscapedName(path), ELOOP);
    return {};
}

}  // namespace

FastInput DecodeForFastMode(std::string_view bytes, TextEncoding requested, bool toUtf8) {
    FastInput input;
    std::size_t mark = 0;
    TextEncoding found = requested;
    // Auto sniffs only the first kSniffBytes, and the guess may report a mark; a forced encoding
    // skips its mark only when the bytes really start with it.
    if (requested == TextEncoding::Auto) {
        found = GuessTextEncoding(bytes.substr(0, kSniffBytes), mark);
    } else if (bytes.substr(0, BomOf(requested).size()) == BomOf(requested)) {
        mark = BomOf(requested).size();
    }
    // A start without multi-byte characters reads as GBK; the whole may still be UTF-8.
    if (toUtf8 && requested == TextEncoding::Auto && found == TextEncoding::Gbk &&
        IsValidUtf8(bytes))
        found = TextEncoding::Utf8;
    input.encoding = found;
    // Raw input is used in place with only its mark skipped, so no copy of a large file is made.
    const bool raw = found == TextEncoding::Utf8 || (!toUtf8 && !IsUtf16(found));
    if (raw) {
        input.markLength = mark;
        return input;
    }
    input.wasDecoded = true;
    const char* charset = CharsetNameOf(found);
    // When there is no charset name for the encoding, the bytes are converted as GB18030.
    input.decoded =
        charset ? DecodedText(bytes.substr(mark), charset) : Gb18030ToUtf8(bytes.substr(mark));
    return input;
}

Result<std::string> ProcessDedupFile(const std::string& path, const DedupJob& job,
                                     RandomGenerator& rng) {
    if (job.function == DedupFunction::FastDedup) {
        Result<std::string> bytes = ReadWholeFile(path);
        if (!bytes) return ReadFailure(path, bytes.GetStatus());
        // The defaults are Auto with no UTF-8 wanted, so only UTF-16 is decoded here.
        const FastInput input = DecodeForFastMode(*bytes);
        const std::string_view text = input.Text(*bytes);
        // The check runs on the decoded text without its mark, so the zero bytes of UTF-16 do not
        // count as control characters.
        if (HasBinaryControls(text)) return NotText();
        std::string out = FastDedupBytes(text, job.options.kind);
        // UTF-16 goes back to UTF-16 with its mark, other bytes keep their mark: as the file came.
        if (input.wasDecoded) return WriteText("", out, input.encoding).bytes;
        // Raw output gets the original mark bytes back in front, taken unchanged from the input.
        out.insert(0, std::string_view(*bytes).substr(0, input.markLength));
        return out;
    }
    const ReadTextResult read = ReadTextFile(path, job.encoding);
    if (!read.opened) return read.failure;
    if (HasBinaryControls(read.text)) return NotText();
    return WriteText("", ProcessText(read.text, job, rng), read.used).bytes;
}

DedupBatchReport RunDedupBatch(const std::vector<std::string>& files, const DedupJob& job,
                               RandomGenerator& rng, const BatchStep& step,
                               const std::function<bool()>& stopped) {
    const auto started = std::chrono::steady_clock::now();
    DedupBatchReport report;
    report.total = static_cast<int>(files.size());
    // An empty list returns before files.front() is read; milliseconds stays 0.
    if (files.empty()) return report;
    const std::string source = FolderOf(files.front());
    report.outputFolder = source + "/" + std::string(kDedupResultFolder) + "/";
    // A failed folder is not reported here: its status becomes each file's failure, so every file
    // appears in the list.
    const Status folderMade = EnsureOutputFolders(report.outputFolder, source.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        if (step && !step(report.total, static_cast<int>(i) + 1, path)) {
            report.stopped = true;
            break;
        }
        const std::string name = FileNameOf(path);
        const std::string target = report.outputFolder + name;
        // Each step runs only if the one before succeeded; the first failure is the one carried on
        // to the report.
        Status written = folderMade ? CheckResultFile(target) : folderMade;
        Result<std::string> bytes =
            written ? ProcessDedupFile(path, job, rng) : Result<std::string>(written);
        // The stop is asked after processing and before writing, so the processed result is
        // dropped and the file counts neither as done nor as failed.
        if (bytes && stopped && stopped()) {
            report.stopped = true;
            break;
        }
        if (written) written = bytes ? WriteFileAtomically(target, *bytes) : bytes.GetStatus();
        if (written) {
            ++report.succeeded;
        } else {
            // Failures name the file by its escaped name only, not by its full path.
            report.failures.push_back(EscapedName(name) + "：" + written.Message());
        }
    }
    // The time is taken on every return after the first file, including a stop.
    report.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
    return report;
}

std::string BatchSummary(const DedupBatchReport& report) {
    return "总 " + std::to_string(report.total) + " 个文件，成功处理 " +
           std::to_string(report.succeeded) + " 个文件，耗时 " +
           FormatDuration(report.milliseconds);
}

}  // namespace proseloom
