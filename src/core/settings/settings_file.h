#pragma once

#include <deque>
#include <optional>
#include <string>

namespace proseloom {

// The key a control's tag is saved under (a button's word list): the control's name + ".标记".
std::string TagKey(const std::string& control);

// The INI-style settings file: GB18030 text with CR LF line ends (LF and CR alone are read alike
// and written as CR LF), one "[section]" header per section and "key=value" lines. A settings
// file that is a link is written through to its target; a read-only one is never saved over. The
// whole file is kept in memory as the bytes on disk and every write edits those bytes in place; the
// file on disk is replaced atomically (temporary file + rename) after each write, so a crash never
// leaves a half-written file. Byte-string values live in side files "inibin/SECTION-KEY.ibn" beside
// the settings file. Text in and out of this class is UTF-8; keys and sections are matched byte for
// byte.
class SettingsFile {
public:
    // Keeps the path, creates the file when missing and loads its content. False when the file
    // can neither be read nor created; reads then give their defaults and writes fail.
    bool Open(const std::string& path);
    // Path given to Open.
    const std::string& Path() const { return m_path; }
    // Every read and write below uses this section until the next call.
    void SetSection(const std::string& section) { m_section = section; }
    // The current section.
    const std::string& Section() const { return m_section; }

    // Text value; CR LF is stored as "┊*┊". A missing or undecodable key gives the default,
    // a present key with an empty value gives "".
    bool WriteTextKey(const std::string& key, const std::string& text);
    std::string ReadTextKey(const std::string& key, const std::string& defaultText = {}) const;
    // The text of a key of `section` (the current section stays); none when absent or unreadable.
    std::optional<std::string> FindTextKey(const std::string& section,
                                           const std::string& key) const;

    // Number as plain decimal text (1, 0.5, -3). A missing or non-numeric value gives the default.
    bool WriteNumberKey(const std::string& key, double number);
    double ReadNumberKey(const std::string& key, double defaultNumber = 0) const;
    // Convenience: the number rounded towards zero, clamped to the int range.
    int ReadIntKey(const std::string& key, int defaultNumber = 0) const;

    // Logical value "真" / "假"; only "真" reads as true. A missing key gives the default.
    bool WriteBoolKey(const std::string& key, bool value);
    bool ReadBoolKey(const std::string& key, bool defaultValue = false) const;

    // Raw bytes in the side file inibin/SECTION-KEY.ibn; a missing or empty side file gives the
    // default.
    bool WriteBytesKey(const std::string& key, const std::string& bytes);
    std::string ReadBytesKey(const std::string& key, const std::string& defaultBytes = {}) const;
    // The side file path for a section and key ("/" in names becomes "／" so a name stays a name).
    std::string BytesKeyPath(const std::string& section, const std::string& key) const;

    // Raw value of a key as stored (GB18030 bytes, no line-break mapping); nullopt when missing.
    std::optional<std::string> ReadRawKey(const std::string& section, const std::string& key) const;

    // While batching, writes change the buffer only; EndBatch writes the file once.
    // Use around many writes in a row (saving a whole window).
    void BeginBatch();
    bool EndBatch();

    // The whole buffer decoded to UTF-8 (for showing after a failed write).
    std::string BufferText() const;
    // Message of the last failed write or open, empty when none failed.
    const std::string& LastError() const { return m_lastError; }

    // Shown (by the caller) when a section header could not be appended.
    static constexpr const char* kBrokenSectionMessage =
        "配置模块出现意外，可能导致无法正常保存！详情请咨询澄岫。";
    static constexpr const char* kBrokenSectionTitle = "澄岫：";

private:
    struct PendingWrite {
        std::string section;  // GB18030
        std::string key;      // GB18030
        std::string value;    // GB18030, already mapped
    };
    bool QueueWrite(const std::string& key, const std::string& storedValue);
    bool ApplyWrite(const PendingWrite& write);
    bool SaveBuffer();

    std::string m_path;
    std::string m_buffer;  // the file's bytes
    std::string m_section;
    std::deque<PendingWrite> m_queue;
    bool m_busy = false;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
    bool m_opened = false;
    std::string m_saveRefusal;  // why the loaded file must not be saved over, empty when it may
    std::string m_lastError;
};

}  // namespace proseloom
