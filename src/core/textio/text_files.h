#pragma once
// Reading and writing text files in the encodings the program meets, with detection.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/textio/files.h"

namespace proseloom {

// Item index of the encoding combo boxes; 4 to 6 are reached only by detection.
enum class TextEncoding : int {
    Auto = 0,
    Gbk = 1,  // GB18030 bytes on disk (a superset of GBK)
    Utf8 = 2,
    Utf16Le = 3,  // shown as "Unicode"
    Utf16Be = 4,
    Big5 = 5,
    Big5Hkscs = 6,
};

// Called now and then during long scans with (bytes done, bytes in all).
using ProgressFn = std::function<void(std::size_t done, std::size_t total)>;

// Inflation stops here so a small hostile stream cannot exhaust memory.
inline constexpr std::size_t kMaxInflatedBytes = std::size_t{256} * 1024 * 1024;

// Larger files are not read: the whole file and its decoded text must fit in memory.
inline constexpr std::size_t kMaxTextFileBytes = kMaxWholeFileBytes;

struct ReadTextResult {
    std::string text;  // UTF-8
    TextEncoding used =
        TextEncoding::Auto;  // the code applied; Gbk when bytes were taken as GB18030
    bool opened = true;      // false when the file could not be opened (text empty)
    Status failure;          // when not opened: "无法读取文件：PATH（reason）"
};

struct WriteTextResult {
    bool ok = false;    // the file was written; always false with an empty path
    std::string bytes;  // only with an empty path: the encoded bytes, with the encoding's mark
};

// Reads the file at `path`, else `sourceBytes`, else the GB18030 bytes of `sourceText`, and
// decodes it as `requested` (Auto detects). When the file cannot be opened, is larger than
// kMaxTextFileBytes or does not fit in memory, `opened` is false and `used` is `requested`.
ReadTextResult ReadText(const std::string& path, std::string_view sourceBytes,
                        std::string_view sourceText, TextEncoding requested,
                        const ProgressFn& progress = {});

// ReadText on a file.
ReadTextResult ReadTextFile(const std::string& path, TextEncoding requested = TextEncoding::Auto,
                            const ProgressFn& progress = {});

// ReadText on a byte buffer.
ReadTextResult ReadTextBytes(std::string_view bytes, TextEncoding requested = TextEncoding::Auto,
                             const ProgressFn& progress = {});

// Encodes UTF-8 `text` as `encoding` (Auto and Gbk give GB18030) and writes it to `path`,
// encoding while it writes; with an empty path it hands back the bytes instead.
WriteTextResult WriteText(const std::string& path, std::string_view text, TextEncoding encoding);

// The whole content of a regular file; nullopt when it cannot be opened or read, or is larger
// than kMaxTextFileBytes or than memory allows.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Writes `bytes` to `path`, creating or replacing the file; false when that fails.
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// Re-encodes `bytes` from charset `from` to charset `to` (ICU names such as "UTF-8",
// "UTF-16LE", "BIG5", "GB18030"); no byte-order mark in the result. Empty on an unknown name.
std::string ConvertCharset(std::string_view bytes, const char* from, const char* to);

// The charset name of an encoding code, or nullptr for Auto and Gbk (bytes taken as they are).
const char* CharsetNameOf(TextEncoding encoding);

// The byte-order mark WriteText puts in front of a non-empty text of `encoding`; empty for
// encodings written without one.
std::string_view BomOf(TextEncoding encoding);

// UTF-8 text as GB18030 bytes (the program's "GBK bytes").
std::string Utf8ToGb18030(std::string_view text);

// GB18030 (or GBK) bytes as UTF-8 text; undecodable bytes become U+FFFD.
std::string Gb18030ToUtf8(std::string_view bytes);

// Inflates a gzip stream; a damaged stream gives what was inflated before the damage, and
// output stops at `limit` bytes.
std::string GunzipBytes(std::string_view bytes, std::size_t limit = kMaxInflatedBytes);

// True when `bytes` hold at least one well-formed multi-byte UTF-8 sequence and nine in ten of
// their non-ASCII places are such sequences, so that a damaged UTF-8 file still counts; a
// sequence cut off by the end does not count against it.
bool LooksLikeUtf8(std::string_view bytes, const ProgressFn& progress = {});

// The encoding of bytes that name no charset: a byte-order mark (its length goes to
// `markLength`), else UTF-16 recognised by its zero bytes, else UTF-8 by LooksLikeUtf8, else
// Gbk.
TextEncoding GuessTextEncoding(std::string_view bytes, std::size_t& markLength);

// The charset named in the first matching <meta> tag of the head: 0 none, 1 UTF-8, 2 Big5,
// 3 Big5-HKSCS.
int SniffMetaCharset(std::string_view text);

}  // namespace proseloom
