#include "core/settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/settings/settings_encoding.h"
#include "core/textio/files.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

const std::string kCrLf = "\r\n";
const std::string kLineBreakMark = "┊*┊";
const std::string kTrue = "真";
const std::string kFalse = "假";

// Position just after the header "[section]", or npos. A header counts only at the start of the
// buffer or right after a CR LF.
size_t FindSectionEnd(const std::string& buffer, const std::string& section) {
    const std::string header = "[" + section + "]";
    if (buffer.compare(0, header.size(), header) == 0) return header.size();
    size_t pos = buffer.find(kCrLf + header);
    return pos == std::string::npos ? pos : pos + kCrLf.size() + header.size();
}

struct ValueSpan {
    size_t start = 0;  // first byte after "="
    size_t end = 0;    // the CR LF ending the line, or the buffer's end
};

std::optional<ValueSpan> FindValue(const std::string& buffer, const std::string& section,
                                   const std::string& key) {
    size_t sectionEnd = FindSectionEnd(buffer, section);
    if (sectionEnd == std::string::npos) return std::nullopt;
    size_t keyPos = buffer.find(kCrLf + key + "=", sectionEnd);
    if (keyPos == std::string::npos) return std::nullopt;
    size_t nextHeader = buffer.find(kCrLf + "[", sectionEnd);
    if (nextHeader != std::string::npos && nextHeader < keyPos) return std::nullopt;
    ValueSpan span;
    span.start = keyPos + kCrLf.size() + key.size() + 1;
    span.end = buffer.find(kCrLf, span.start);
    if (span.end == std::string::npos) span.end = buffer.size();
    return span;
}

std::string FormatNumber(double number) {
    if (!std::isfinite(number) || number == 0) return "0";
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    return std::string(text, result.ptr);
}

std::optional<double> ParseNumber(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    const char* first = text.data() + begin;
    if (*first == '+') ++first;
    double value = 0;
    auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A few GBK characters can also pass for UTF-8 (值 is D6 B5); taking our own GBK file for UTF-8
// would garble every key on the next save. Without a mark, UTF-8 must be whole and hold more
// than a handful of multi-byte characters, as any editor-saved settings file does.
bool SurelyUtf8(std::string_view bytes) {
    constexpr int kMinSequences = 4;
    int sequences = 0;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0xC2) ++sequences;
    return sequences >= kMinSequences && RepairedUtf8(bytes) == bytes;
}

// UTF-16 without a mark, taken only when every unit is a whole character of a text (no zero or
// control units, surrogates paired); a damaged file with a block of zeros is not such a text.
bool WholeUtf16Text(std::string_view bytes, bool bigEndian) {
    if (bytes.empty() || bytes.size() % 2 != 0) return false;
    bool expectLow = false;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned unit = bigEndian ? (first << 8) | second : (second << 8) | first;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (expectLow != low) return false;
        expectLow = unit >= 0xD800 && unit <= 0xDBFF;
        if (unit < 0x20 && unit != '\t' && unit != '\r' && unit != '\n') return false;
    }
    return !expectLow;
}

struct LoadedBytes {
    std::string bytes;    // GB18030, CR LF line ends
    std::string refusal;  // why the file must not be saved over, empty when it may
};

// The file's content as the GB18030 bytes kept in memory, every line end as CR LF (a file edited
// by hand may end its lines in LF or CR). A file that a text editor saved in UTF-8 or UTF-16 is
// converted whole, so that the next save leaves one consistent file.
LoadedBytes StoredBytes(std::string bytes) {
    std::size_t mark = 0;
    TextEncoding encoding = GuessTextEncoding(bytes, mark);
    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    if (mark == 0 && utf16 && !WholeUtf16Text(bytes, encoding == TextEncoding::Utf16Be)) {
        // Zero bytes alone more likely mean a damaged file (a crash can leave a run of zeros):
        // read it as it is, but a save would add GB18030 text to whatever it holds.
        return {ToCrLf(bytes), "配置文件含有零字节（可能是没有标记的 UTF-16 文件，或已损坏）"};
    }
    if (encoding == TextEncoding::Gbk) return {ToCrLf(bytes), {}};
    if (mark == 0 && encoding == TextEncoding::Utf8 && !SurelyUtf8(bytes))
        return {ToCrLf(bytes), {}};
    return {ToCrLf(ConvertCharset(std::string_view(bytes).substr(mark), CharsetNameOf(encoding),
                                  "GB18030")),
            {}};
}

std::string WithReason(std::string message, const std::string& reason) {
    return reason.empty() ? message : message + "（" + reason + "）";
}

// The system's reason when the file could not be replaced, empty on success.
std::string ReplaceFile(const std::string& path, const std::string& bytes) {
    return WriteFileAtomically(path, bytes).Message();
}

// The file a save replaces: the settings file, or the file its link points to (replacing the
// link itself would cut it off from its target).
Result<std::string> SaveTarget(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec)
        return Status::Failure("配置文件是失效的链接，无法保存：" + path + "（" + ec.message() +
                               "）");
    return target.string();
}

// A file whose mode allows no writing is the user's choice to keep it as it is.
bool ReadOnlyFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
}

std::string SafeNamePart(const std::string& name) {
    std::string safe = ReplaceAll(name, "/", "／");
    return ReplaceAll(safe, std::string(1, '\0'), "");
}

}  // namespace

std::string TagKey(const std::string& control) { return control + ".标记"; }

bool SettingsFile::Open(const std::string& path) {
    m_path = path;
    m_buffer.clear();
    m_queue.clear();
    m_lastError.clear();
    m_opened = false;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    m_saveRefusal.clear();
    std::string reason;
    if (Result<std::string> bytes = ReadWholeFile(path)) {
        LoadedBytes loaded = StoredBytes(std::move(bytes).Value());
        m_buffer = std::move(loaded.bytes);
        if (!loaded.refusal.empty()) m_saveRefusal = loaded.refusal + "，为免写坏不能保存：" + path;
        m_opened = true;
    } else if (!std::filesystem::exists(path, ec)) {
        reason = ReplaceFile(path, {});
        m_opened = reason.empty();
    } else {
        reason = bytes.Message();
    }
    if (!m_opened) m_lastError = WithReason("无法打开配置文件：" + path, reason);
    return m_opened;
}

std::optional<std::string> SettingsFile::ReadRawKey(const std::string& section,
                                                    const std::string& key) const {
    auto span = FindValue(m_buffer, EncodeSettingsText(section), EncodeSettingsText(key));
    if (!span) return std::nullopt;
    return m_buffer.substr(span->start, span->end - span->start);
}

std::string SettingsFile::ReadTextKey(const std::string& key,
                                      const std::string& defaultText) const {
    return FindTextKey(m_section, key).value_or(defaultText);
}

std::optional<std::string> SettingsFile::FindTextKey(const std::string& section,
                                                     const std::string& key) const {
    auto raw = ReadRawKey(section, key);
    if (!raw) return std::nullopt;
    auto text = DecodeSettingsText(*raw);
    if (!text) return std::nullopt;
    return ReplaceAll(*text, kLineBreakMark, kCrLf);
}

bool SettingsFile::WriteTextKey(const std::string& key, const std::string& text) {
    return QueueWrite(key, EncodeSettingsText(ReplaceAll(text, kCrLf, kLineBreakMark)));
}

bool SettingsFile::WriteNumberKey(const std::string& key, double number) {
    return QueueWrite(key, FormatNumber(number));
}

double SettingsFile::ReadNumberKey(const std::string& key, double defaultNumber) const {
    auto raw = ReadRawKey(m_section, key);
    if (!raw) return defaultNumber;
    return ParseNumber(*raw).value_or(defaultNumber);
}

int SettingsFile::ReadIntKey(const std::string& key, int defaultNumber) const {
    double number = ReadNumberKey(key, defaultNumber);
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(number);
}

bool SettingsFile::WriteBoolKey(const std::string& key, bool value) {
    return QueueWrite(key, EncodeSettingsText(value ? kTrue : kFalse));
}

bool SettingsFile::ReadBoolKey(const std::string& key, bool defaultValue) const {
    auto raw = ReadRawKey(m_section, key);
    if (!raw) return defaultValue;
    return *raw == EncodeSettingsText(kTrue);
}

std::string SettingsFile::BytesKeyPath(const std::string& section, const std::string& key) const {
    auto folder = std::filesystem::path(m_path).parent_path() / "inibin";
    return (folder / (SafeNamePart(section) + "-" + SafeNamePart(key) + ".ibn")).string();
}

bool SettingsFile::WriteBytesKey(const std::string& key, const std::string& bytes) {
    std::string path = BytesKeyPath(m_section, key);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string reason = ReplaceFile(path, bytes);
    if (reason.empty()) return true;
    m_lastError = WithReason("无法写出：" + path, reason);
    return false;
}

std::string SettingsFile::ReadBytesKey(const std::string& key,
                                       const std::string& defaultBytes) const {
    Result<std::string> bytes = ReadWholeFile(BytesKeyPath(m_section, key));
    if (!bytes || bytes->empty()) return defaultBytes;
    return std::move(bytes).Value();
}

void SettingsFile::BeginBatch() { ++m_batchDepth; }

bool SettingsFile::EndBatch() {
    if (m_batchDepth == 0) return true;
    if (--m_batchDepth > 0 || !m_batchDirty) return true;
    m_batchDirty = false;
    return SaveBuffer();
}

std::string SettingsFile::BufferText() const {
    return DecodeSettingsText(m_buffer).value_or(std::string());
}

bool SettingsFile::QueueWrite(const std::string& key, const std::string& storedValue) {
    m_queue.push_back({EncodeSettingsText(m_section), EncodeSettingsText(key), storedValue});
    if (m_busy) return true;
    m_busy = true;
    bool ok = true;
    while (!m_queue.empty()) {
        PendingWrite write = std::move(m_queue.front());
        m_queue.pop_front();
        ok = ApplyWrite(write) && ok;
    }
    m_busy = false;
    return ok;
}

bool SettingsFile::ApplyWrite(const PendingWrite& write) {
    if (!m_opened) {
        m_lastError = "配置文件未打开";
        return false;
    }
    for (int appends = 0; FindSectionEnd(m_buffer, write.section) == std::string::npos; ++appends) {
        if (appends == 10) {
            m_lastError = kBrokenSectionMessage;
            return false;
        }
        if (!m_buffer.empty()) m_buffer += kCrLf;
        m_buffer += "[" + write.section + "]";
    }
    auto span = FindValue(m_buffer, write.section, write.key);
    if (!span) {
        m_buffer.insert(FindSectionEnd(m_buffer, write.section), kCrLf + write.key + "=");
        span = FindValue(m_buffer, write.section, write.key);
        if (!span) {
            m_lastError = kBrokenSectionMessage;
            return false;
        }
    }
    m_buffer.replace(span->start, span->end - span->start, write.value);
    if (m_batchDepth > 0) {
        m_batchDirty = true;
        return true;
    }
    return SaveBuffer();
}

bool SettingsFile::SaveBuffer() {
    if (!m_saveRefusal.empty()) {
        m_lastError = m_saveRefusal;
        return false;
    }
    const Result<std::string> target = SaveTarget(m_path);
    if (!target) {
        m_lastError = target.Message();
        return false;
    }
    if (ReadOnlyFile(*target)) {
        m_lastError = "配置文件只读，无法保存：" + m_path;
        return false;
    }
    const std::string reason = ReplaceFile(*target, m_buffer);
    if (reason.empty()) return true;
    m_lastError = WithReason("无法写出配置文件：" + m_path, reason);
    return false;
}

}  // namespace proseloom
