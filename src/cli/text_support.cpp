/*
 * Shared plumbing for the text tools. Input files, or standard input for "-" or an empty list, are
 * read whole, decoded one by one and joined with line breaks between them. TextWriter gathers
 * output in a buffer, then encodes and writes it in chunks of about 1 MiB. It also polls for
 * Ctrl-C, so producers stop once a write fails or an interrupt is seen. FinishOutput turns that
 * state into the exit code.
 */
#include "cli/text_support.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "core/textio/charset_conversion.h"
#include "core/textio/files.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Text writes the buffer out once it reaches 1 << 20 = 1048576 bytes. The check runs after
// appending, so the buffer can pass this by the length of the last text.
constexpr std::size_t kFlushAt = std::size_t{1} << 20;
// Ctrl-C is looked for every so many items, not on each.
constexpr std::uint32_t kInterruptCheckEvery = 4096;

// Reads in 64 KiB chunks until end of file. The size cap is checked before each append, so
// oversized input fails without growing past the cap.
Result<std::string> ReadStdin() {
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0) return bytes;
        if (got < 0) {
            // A read broken by a signal is retried unless Ctrl-C was asked for. In that case it
            // fails with errno still EINTR, so the interrupt is not held up.
            if (errno == EINTR && !InterruptRequested()) continue;
            return Status::Failure(std::string("读取标准输入失败：") + std::strerror(errno), errno);
        }
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxWholeFileBytes)
            return Status::Failure("标准输入过大");
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

Result<std::string> ReadOne(const std::string& file) {
    if (file == "-") return ReadStdin();
    Result<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return ReadFailure(file, bytes.GetStatus());
    return bytes;
}

std::vector<std::string> InputNames(const std::vector<std::string>& files) {
    return files.empty() ? std::vector<std::string>{"-"} : files;
}

// UTF-8 without a mark needs no decoding: large inputs skip the copy. Zero bytes near the start
// hint at UTF-16, which detection must see.
bool PlainUtf8(std::string_view bytes, TextEncoding encoding) {
    if (encoding != TextEncoding::Auto && encoding != TextEncoding::Utf8) return false;
    // Only the first 64 KiB are scanned for marks and zero bytes, but the UTF-8 check then covers
    // the whole input.
    const std::string_view start = bytes.substr(0, 64 * 1024);
    if (start.starts_with("\xEF\xBB\xBF") || start.starts_with("\xFF\xFE") ||
        start.starts_with("\xFE\xFF") || start.find('\0') != std::string_view::npos)
        return false;
    return IsValidUtf8(bytes);
}

}  // namespace

const char* const kSharedOptionsHelp =
    "  --encoding E        输入编码 auto|gbk|utf8|unicode（默认自动识别）\n"
    "  --out-encoding E    输出编码 utf8|gbk|unicode（默认 utf8，无 BOM）\n"
    "  --crlf              输出行尾用 CR LF（默认 LF）\n"
    "  --seed N            随机种子，同一种子得到同样的结果\n";

Result<TextEncoding> InputEncoding(const ParsedArgs& args) {
    const std::optional<std::string> name = args.Value("encoding");
    if (!name || *name == "auto") return TextEncoding::Auto;
    if (*name == "gbk" || *name == "ansi") return TextEncoding::Gbk;
    if (*name == "utf8" || *name == "utf-8") return TextEncoding::Utf8;
    if (*name == "unicode" || *name == "utf16") return TextEncoding::Utf16Le;
    return Status::Failure("--encoding 只能是 auto、gbk、utf8 或 unicode：" + *name);
}

// Returns an empty string when the value is absent or known, and the usage message otherwise. The
// TextWriter constructor treats anything but "gbk" or "unicode" as UTF-8, so "utf-8" works there
// too.
std::string CheckOutEncoding(const ParsedArgs& args) {
    const std::optional<std::string> name = args.Value("out-encoding");
    if (!name || *name == "utf8" || *name == "utf-8" || *name == "gbk" || *name == "unicode")
        return {};
    return "--out-encoding 只能是 utf8、gbk 或 unicode：" + *name;
}

Result<std::string> ReadInputs(const std::vector<std::string>& files,
                               const std::function<std::string(std::string bytes)>& decode) {
    std::string all;
    for (const std::string& file : InputNames(files)) {
        Result<std::string> bytes = ReadOne(file);
        if (!bytes) return bytes.GetStatus();
        std::string text = decode(std::move(*bytes));
        // While nothing has been collected, the text replaces the empty result, so leading files
        // that decode to nothing add no line breaks.
        if (all.empty()) {
            all = std::move(text);
            continue;
        }
        // A break is added only when the previous text does not already end in CR or LF. "a" then
        // "b" gives "a\nb", but "a\r\n" then "b" stays "a\r\nb". An empty later file still gets
        // the break before it.
        if (all.back() != '\n' && all.back() != '\r') all += '\n';
        all += text;
    }
    return all;
}

Result<std::string> ReadInputText(const std::vector<std::string>& files, TextEncoding encoding) {
    return ReadInputs(files, [encoding](std::string bytes) {
        return PlainUtf8(bytes, encoding) ? std::move(bytes) : ReadTextBytes(bytes, encoding).text;
    });
}

// Any other name leaves m_charset null and writes the UTF-8 bytes as they are. Only UTF-16LE gets
// a byte order mark, and it is held back until the first write.
TextWriter::TextWriter(std::ostream& out, const ParsedArgs& args) : m_out(out) {
    if (args.Switch("crlf").value_or(false)) m_lineEnd = "\r\n";
    const std::string encoding = args.Value("out-encoding").value_or("utf8");
    if (encoding == "gbk") m_charset = "GB18030";
    if (encoding == "unicode") {
        m_charset = "UTF-16LE";
        m_markPending = true;
    }
    m_buffer.reserve(kFlushAt + 4096);
}

TextWriter::~TextWriter() { Flush(); }

bool TextWriter::Flush() {
    if (m_failed) return false;
    // Returning before the mark is written means empty output carries no byte order mark.
    if (m_buffer.empty()) return true;
    if (m_markPending) {
        m_out.write("\xFF\xFE", 2);
        m_markPending = false;
    }
    if (m_charset) {
        // The buffer is encoded as one chunk. Text flushes only after whole appended texts, so a
        // chunk never splits a multi-byte character, provided each text is complete in itself.
        const std::string bytes = EncodedBytes(m_buffer, m_charset);
        m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    }
    m_buffer.clear();
    if (!m_out) m_failed = true;
    return !m_failed;
}

bool TextWriter::Text(std::string_view text) {
    m_buffer += text;
    if (m_buffer.size() >= kFlushAt && !Flush()) return false;
    // The counter counts calls, not bytes. With a check every 4096 calls, a run of one-line items
    // polls InterruptRequested once every 4096 lines.
    if (++m_sinceCheck >= kInterruptCheckEvery) {
        m_sinceCheck = 0;
        if (InterruptRequested()) m_interrupted = true;
    }
    return !m_failed && !m_interrupted;
}

bool TextWriter::Line(std::string_view item) {
    // Only the line end goes through Text, so each line counts once toward flushing and interrupt
    // checks.
    m_buffer += item;
    return Text(m_lineEnd);
}

ItemSink TextWriter::Sink() {
    return [this](std::string_view item) { return Line(item); };
}

// m_joinOpen is shared by every joined sink of this writer until Finish. A separator therefore
// goes before every item except the first.
ItemSink TextWriter::Joined(std::string separator) {
    if (IsLineBreakSeparator(separator)) return Sink();
    return [this, separator = std::move(separator)](std::string_view item) {
        if (m_joinOpen) m_buffer += separator;
        m_joinOpen = true;
        return Text(item);
    };
}

bool TextWriter::Finish() {
    if (m_joinOpen) {
        m_joinOpen = false;
        m_buffer += m_lineEnd;
    }
    if (!Flush()) return false;
    m_out.flush();
    return static_cast<bool>(m_out);
}

// Finish runs first, so buffered output is still written when the run was interrupted. A write
// failure is reported ahead of an interruption.
int FinishOutput(TextWriter& writer, CliStreams& io) {
    const bool written = writer.Finish();
    if (!written) return Fail(io, kExitRefused, "写入输出失败");
    if (writer.Interrupted() || InterruptRequested()) return Fail(io, kExitRefused, "已中断");
    return kExitDone;
}

Result<std::int64_t> NumberFlag(const ParsedArgs& args, const std::string& name,
                                std::int64_t fallback, std::int64_t low, std::int64_t high) {
    const std::optional<std::string> value = args.Value(name);
    if (!value) return fallback;
    std::int64_t number = 0;
    const char* begin = value->data();
    const char* end = begin + value->size();
    // std::from_chars rejects a leading '+', so it is skipped here: "+5" gives 5. A lone "+"
    // leaves nothing to parse and fails.
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, number);
    // Text after the digits fails through stop != end, so "12x" is refused rather than read as 12.
    // "-3" parses and is then held to the range.
    if (value->empty() || ec != std::errc() || stop != end || number < low || number > high)
        return Status::Failure("--" + name + " 需要 " + std::to_string(low) + " 到 " +
                               std::to_string(high) + " 之间的整数：" + *value);
    return number;
}

Result<int> ChoiceFlag(const ParsedArgs& args, const std::string& name, int fallback,
                       std::initializer_list<FlagChoice> choices, const char* listed) {
    const std::optional<std::string> value = args.Value(name);
    if (!value) return fallback;
    for (const FlagChoice& choice : choices)
        if (*value == choice.word) return choice.value;
    return Status::Failure("--" + name + " 只能是 " + listed + "：" + *value);
}

Result<RandomGenerator> SeededRandom(const ParsedArgs& args) {
    // A given seed must lie in [0, INT64_MAX], so the cast to unsigned never changes its value.
    if (!args.Value("seed")) return RandomGenerator();
    const Result<std::int64_t> seed = NumberFlag(args, "seed", 0, 0, INT64_MAX);
    if (!seed) return seed.GetStatus();
    return RandomGenerator(static_cast<std::uint64_t>(*seed));
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            // Unknown escapes stay as typed, both characters: "\q" remains "\q".
            default:
                out += '\\';
                out += next;
        }
    }
    return out;
}

int FailWith(CliStreams& io, int code, const Status& status) {
    return Fail(io, code, status.Message());
}

}  // namespace proseloom
