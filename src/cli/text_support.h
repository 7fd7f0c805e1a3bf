#pragma once
// What every text tool of the command line shares: its table entry, reading the inputs with
// encoding detection, writing items as lines in the asked encoding, and reading number flags.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/engine/random.h"
#include "core/textio/status.h"
#include "core/textio/text_files.h"
#include "core/texttools/items.h"

namespace proseloom {

// One tool of the group.
struct TextTool {
    const char* name;
    const char* summary;              // one line for "text --help"
    const char* help;                 // its own --help
    std::vector<OptionRule> options;  // besides the shared ones
    int (*run)(const ParsedArgs& args, CliStreams& io);
};

const TextTool& DedupeTool();
const TextTool& ShuffleTool();
const TextTool& CrossTool();
const TextTool& MergeTool();
const TextTool& AnchorTool();
const TextTool& FillTool();
const TextTool& RandomTool();
const TextTool& SeqTool();
const TextTool& TimeTool();
const TextTool& FilterTool();
const TextTool& ReplaceTool();
const TextTool& PinyinTool();
const TextTool& CodecTool();
const TextTool& CountTool();

// The help lines of the options every tool takes.
extern const char* const kSharedOptionsHelp;

// --encoding; Auto when absent. Fails (usage) on an unknown name.
Result<TextEncoding> InputEncoding(const ParsedArgs& args);

// The files, or standard input when there is none or the name is "-", each decoded on its own
// by `decode` (its own encoding, its own mark); a file not ending in a line break is followed
// by one, so files never run into each other.
Result<std::string> ReadInputs(const std::vector<std::string>& files,
                               const std::function<std::string(std::string bytes)>& decode);

// ReadInputs decoding to UTF-8 with detection, unless `encoding` forces one.
Result<std::string> ReadInputText(const std::vector<std::string>& files, TextEncoding encoding);

// Writes items as lines (LF, or CR LF with --crlf) in UTF-8, or the --out-encoding, through a
// large buffer; reports a failed write or Ctrl-C by returning false.
class TextWriter {
public:
    TextWriter(std::ostream& out, const ParsedArgs& args);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // The item and a line end.
    bool Line(std::string_view item);
    // Text as it is.
    bool Text(std::string_view text);
    ItemSink Sink();
    // Items joined by `separator` and closed with one line end by Finish; a line-break
    // separator makes each item a line, as Sink does.
    ItemSink Joined(std::string separator);
    // Flushes; false when a write failed.
    bool Finish();
    bool Interrupted() const { return m_interrupted; }
    std::string_view LineEnd() const { return m_lineEnd; }

private:
    bool Flush();

    std::ostream& m_out;
    std::string m_lineEnd = "\n";
    const char* m_charset = nullptr;  // nullptr: UTF-8 as it is
    bool m_markPending = false;
    bool m_joinOpen = false;  // a joined run has items and still needs its line end
    std::string m_buffer;
    bool m_failed = false;
    bool m_interrupted = false;
    std::uint32_t m_sinceCheck = 0;
};

// Whether --out-encoding names a known encoding (checked before any output).
std::string CheckOutEncoding(const ParsedArgs& args);

// The outcome of a streamed run: 0, or 1 with "已中断" / "写入失败" on err.
int FinishOutput(TextWriter& writer, CliStreams& io);

// A whole-number flag within [low, high]; `fallback` when absent. A usage error names the flag.
Result<std::int64_t> NumberFlag(const ParsedArgs& args, const std::string& name,
                                std::int64_t fallback, std::int64_t low, std::int64_t high);

// One word a choice flag accepts and the value it stands for.
struct FlagChoice {
    const char* word;
    int value;
};

// The value of a choice flag (`fallback` when absent); a usage error lists `listed`.
Result<int> ChoiceFlag(const ParsedArgs& args, const std::string& name, int fallback,
                       std::initializer_list<FlagChoice> choices, const char* listed);

// A generator seeded by --seed, else from the clock. Fails on a bad seed.
Result<RandomGenerator> SeededRandom(const ParsedArgs& args);

// "\n", "\r", "\t" and "\\" typed in a flag become the characters.
std::string Unescape(std::string_view text);

// Prints a failed Status with the exit code for refusals (1) or usage (2).
int FailWith(CliStreams& io, int code, const Status& status);

}  // namespace proseloom
