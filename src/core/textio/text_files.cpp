#include "core/textio/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/textio/charset_conversion.h"
#include "core/textio/files.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {
namespace {

constexpr std::size_t kProgressStep = 64 * 1024;

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";

struct Decision {
    TextEncoding code = TextEncoding::Auto;
    std::size_t payloadStart = 0;
};

Decision MarkedEncoding(std::string_view src) {
    if (StartsWith(src, kBomUtf8)) return {TextEncoding::Utf8, 3};
    if (StartsWith(src, kBomUtf16Le)) return {TextEncoding::Utf16Le, 2};
    if (StartsWith(src, kBomUtf16Be)) return {TextEncoding::Utf16Be, 2};
    return {};
}

Decision DetectEncoding(std::string_view src) {
    const Decision marked = MarkedEncoding(src);
    if (marked.code != TextEncoding::Auto) return marked;
    switch (SniffMetaCharset(src)) {
        case 1:
            return {TextEncoding::Utf8, 0};
        case 2:
            return {TextEncoding::Big5, 0};
        case 3:
            return {TextEncoding::Big5Hkscs, 0};
        default:
            return {TextEncoding::Auto, 0};
    }
}

// One side (even or odd offsets) of the byte pairs of a text taken as UTF-16.
struct PairSide {
    std::size_t zeros = 0;
    std::size_t highLike = 0;  // non-zero bytes that could be the high byte of a character
};

// High bytes of the characters met in Chinese texts: punctuation and symbols (20-27), CJK
// punctuation, kana and ideographs (30-9F), full-width forms (FF). ASCII has a zero one.
bool IsLikelyHighByte(unsigned char b) {
    return (b >= 0x20 && b <= 0x27) || (b >= 0x30 && b <= 0x9F) || b == 0xFF;
}

bool IsHighSide(const PairSide& side, const PairSide& other, std::size_t pairs) {
    if (side.zeros < 2 || (side.zeros + side.highLike) * 10 < pairs * 9) return false;
    // ASCII-rich text has many zeros on this side only; CJK-rich text has low bytes all over the
    // range on the other side. Stray zero bytes in 8-bit text show neither.
    const bool asciiRich = side.zeros * 8 >= pairs && side.zeros > other.zeros * 4;
    const bool cjkRich = other.highLike * 10 < (pairs - other.zeros) * 6;
    return asciiRich || cjkRich;
}

TextEncoding Utf16ByZeroBytes(std::string_view bytes) {
    if (std::memchr(bytes.data(), 0, bytes.size()) == nullptr) return TextEncoding::Auto;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    PairSide even;
    PairSide odd;
    const auto count = [](PairSide& side, unsigned char b) {
        side.zeros += b == 0;
        side.highLike += IsLikelyHighByte(b);
    };
    const std::size_t pairs = bytes.size() / 2;
    for (std::size_t i = 0; i < pairs * 2; i += 2) {
        count(even, p[i]);
        count(odd, p[i + 1]);
    }
    if (IsHighSide(odd, even, pairs)) return TextEncoding::Utf16Le;
    if (IsHighSide(even, odd, pairs)) return TextEncoding::Utf16Be;
    return TextEncoding::Auto;
}

// The encoding of a payload without mark or charset, Auto when nothing but GBK fits.
TextEncoding EncodingByContent(std::string_view payload, const ProgressFn& progress) {
    if (LooksLikeUtf8(payload, progress)) return TextEncoding::Utf8;
    return Utf16ByZeroBytes(payload);
}

Decision DecideEncoding(std::string_view src, TextEncoding requested) {
    switch (requested) {
        case TextEncoding::Auto:
            return DetectEncoding(src);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return {requested, std::min<std::size_t>(2, src.size())};
        case TextEncoding::Utf8:
            return {requested, StartsWith(src, kBomUtf8) ? 3u : 0u};
        case TextEncoding::Big5:
        case TextEncoding::Big5Hkscs:
            return {requested, 0};
        default:
            return {TextEncoding::Gbk, 0};
    }
}

// A UTF-8 reading stands when at most one place in ten is damaged.
bool MostlyUtf8(std::size_t valid, std::size_t damaged) { return damaged * 9 <= valid; }

constexpr std::size_t kDamageEnoughToDecide = 64;

bool IsTrailByte(unsigned char b) { return (b & 0xC0) == 0x80; }

// True when the `left` bytes at `p` are the start of a sequence that the end of the bytes cut.
bool IsCutSequence(const unsigned char* p, std::size_t left) {
    const std::size_t needed = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
    if (p[0] < 0xC2 || p[0] > 0xF4 || left >= needed) return false;
    return std::all_of(p + 1, p + left, IsTrailByte);
}

// Past a damaged place: the byte at `i` and the continuation bytes after it.
std::size_t SkipDamage(const unsigned char* p, std::size_t i, std::size_t size) {
    ++i;
    while (i < size && IsTrailByte(p[i])) ++i;
    return i;
}

bool IsGzip(std::string_view bytes) { return StartsWith(bytes, "\x1F\x8B"); }

// Reads a whole regular file. With `room` the bytes start at `offset`, half the file size
// into the buffer, so that the text can be decoded into the same memory (see DecodeInPlace).
// Room in front of a file's bytes for decoding it in place.
std::size_t DecodingRoom(std::size_t size) { return size / 2 + 64; }

Result<std::string> ReadFileWithRoom(const std::string& path, bool room, std::size_t& offset) {
    return ReadWholeFile(path, room ? DecodingRoom : nullptr, offset);
}

// Decodes owned[from, end) into the front of the same buffer, never overwriting bytes the
// decoder has not read yet; output that would, goes to a side buffer. Saves a second buffer
// the size of a large file. `owned` is consumed.
std::string DecodeInPlace(std::string& owned, std::size_t from, const char* charset) {
    std::size_t write = 0;
    std::size_t consumed = 0;
    std::string spill;
    const std::string_view payload(owned.data() + from, owned.size() - from);
    const auto sink = [&](std::string_view piece) {
        if (spill.empty() && write + piece.size() <= from + consumed) {
            std::memcpy(owned.data() + write, piece.data(), piece.size());
            write += piece.size();
        } else {
            spill.append(piece);
        }
        return true;
    };
    if (!DecodeToUtf8(payload, charset, sink, &consumed)) return {};
    owned.resize(write);
    owned.append(spill);
    return std::move(owned);
}

// Valid UTF-8 from a buffer we own is moved rather than copied.
// A payload in a buffer we own, with room in front of it, is decoded in place.
std::string PayloadText(std::string& owned, std::string_view src, std::size_t start,
                        const char* charset) {
    const std::string_view payload = src.substr(start);
    const bool inOwned = !owned.empty() && src.data() >= owned.data() &&
                         src.data() + src.size() == owned.data() + owned.size();
    if (!inOwned || payload.empty()) return DecodedText(payload, charset);
    const auto from = static_cast<std::size_t>(payload.data() - owned.data());
    if (IsUtf8Charset(charset) && IsValidUtf8(payload)) {
        owned.erase(0, from);
        return std::move(owned);
    }
    if (IsUtf8Charset(charset)) return RepairedUtf8(payload);
    if (from < payload.size() / 2) return DecodedText(payload, charset);
    return DecodeInPlace(owned, from, charset);
}

bool EmitEncoded(std::string_view text, const char* charset, const ChunkSink& sink) {
    if (IsUtf8Charset(charset) && IsValidUtf8(text)) return sink(text);
    return EncodeFromUtf8(text, charset, sink);
}

// Encodes while writing, so a large text never has a second copy in memory.
bool WriteEncodedFile(const std::string& path, std::string_view bom, std::string_view text,
                      const char* charset) {
    Result<UniqueStream> file = OpenStream(path, "wb");
    if (!file) return false;
    auto put = [&file](std::string_view piece) {
        return piece.empty() ||
               std::fwrite(piece.data(), 1, piece.size(), file->get()) == piece.size();
    };
    const bool wrote = put(bom) && EmitEncoded(text, charset, put);
    const bool closed = CloseStream(*file).Ok();
    return wrote && closed;
}

}  // namespace

std::string_view BomOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return kBomUtf8;
        case TextEncoding::Utf16Le:
            return kBomUtf16Le;
        case TextEncoding::Utf16Be:
            return kBomUtf16Be;
        default:
            return {};
    }
}

const char* CharsetNameOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
        case TextEncoding::Big5:
            return "BIG5";
        case TextEncoding::Big5Hkscs:
            return "BIG5-HKSCS";
        default:
            return nullptr;
    }
}

std::string ConvertCharset(std::string_view bytes, const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return {};
    if (IsUtf8Charset(to)) return DecodedText(bytes, from);
    std::string out =
        IsUtf8Charset(from) ? EncodedBytes(bytes, to) : ConvertedBytes(bytes, from, to);
    // Encoders without a byte order in their name put a mark in front; callers want none.
    const std::string name = AsciiLowerCopy(to);
    const std::size_t mark = (name == "utf-16" || name == "utf16")   ? 2
                             : (name == "utf-32" || name == "utf32") ? 4
                                                                     : 0;
    static constexpr std::string_view kMarks[] = {
        "\xFE\xFF", "\xFF\xFE", {"\0\0\xFE\xFF", 4}, {"\xFF\xFE\0\0", 4}};
    for (std::string_view m : kMarks) {
        if (m.size() == mark && StartsWith(out, m)) return out.erase(0, mark);
    }
    return out;
}

std::string Utf8ToGb18030(std::string_view text) { return EncodedBytes(text, "GB18030"); }

std::string Gb18030ToUtf8(std::string_view bytes) { return DecodedText(bytes, "GB18030"); }

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::size_t offset = 0;
    Result<std::string> bytes = ReadFileWithRoom(path, false, offset);
    if (!bytes) return std::nullopt;
    return std::move(bytes).Value();
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    Result<UniqueStream> file = OpenStream(path, "wb");
    if (!file) return false;
    const bool wrote =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file->get()) == bytes.size();
    const bool closed = CloseStream(*file).Ok();
    return wrote && closed;
}

std::string GunzipBytes(std::string_view bytes, std::size_t limit) {
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return {};
    std::string out;
    std::vector<unsigned char> buffer(65536);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    std::size_t remaining = bytes.size();
    int ret = Z_OK;
    while (ret == Z_OK && out.size() < limit) {
        if (zs.avail_in == 0) {
            if (remaining == 0) break;  // truncated stream: keep what came out
            zs.avail_in = static_cast<uInt>(std::min<std::size_t>(remaining, 1u << 20));
            remaining -= zs.avail_in;
        }
        zs.next_out = buffer.data();
        zs.avail_out = static_cast<uInt>(buffer.size());
        ret = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - zs.avail_out;
        out.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if (ret == Z_BUF_ERROR && zs.avail_in == 0 && remaining != 0) ret = Z_OK;
    }
    inflateEnd(&zs);
    if (out.size() > limit) out.resize(limit);
    return out;
}

bool LooksLikeUtf8(std::string_view bytes, const ProgressFn& progress) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t valid = 0;
    std::size_t damaged = 0;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t stepEnd = std::min(size, i + kProgressStep);
        while (i < stepEnd) {
            i = SkipAscii(p, i, stepEnd);
            if (i >= stepEnd) break;
            const std::size_t length = Utf8SequenceLength(p + i, size - i, Utf8Check::Strict);
            if (length != 0) {
                ++valid;
                i += length;
            } else if (IsCutSequence(p + i, size - i)) {
                i = size;
            } else {
                ++damaged;
                i = SkipDamage(p, i, size);
                // Damage this dense is no accident: the rest of a large file need not be read.
                if (damaged >= kDamageEnoughToDecide && !MostlyUtf8(valid, damaged)) return false;
            }
        }
        if (progress) progress(i, size);
    }
    return valid > 0 && MostlyUtf8(valid, damaged);
}

TextEncoding GuessTextEncoding(std::string_view bytes, std::size_t& markLength) {
    const Decision marked = MarkedEncoding(bytes);
    markLength = marked.payloadStart;
    if (marked.code != TextEncoding::Auto) return marked.code;
    const TextEncoding found = EncodingByContent(bytes, {});
    return found == TextEncoding::Auto ? TextEncoding::Gbk : found;
}

int SniffMetaCharset(std::string_view text) {
    std::string_view search = text;
    const std::size_t head = FindNoCase(text, "<head>");
    if (head != std::string_view::npos) {
        const std::size_t end = FindNoCase(text, "</head>", head + 6);
        if (end != std::string_view::npos && end > head + 6)
            search = text.substr(head + 6, end - head - 6);
    }
    static const std::array<std::array<std::string_view, 3>, 3> lists = {{
        {"charset=utf-8", "charset=\"utf-8\"", "charset='utf-8'"},
        {"charset=big5", "charset=\"big5\"", "charset='big5'"},
        {"charset=big5-hkscs", "charset=\"big5-hkscs\"", "charset='big5-hkscs'"},
    }};
    std::size_t pos = 0;
    for (;;) {
        const std::size_t meta = FindNoCase(search, "<meta", pos);
        if (meta == std::string_view::npos) return 0;
        const std::size_t close = search.find('>', meta + 5);
        if (close == std::string_view::npos || close == meta + 5) return 0;
        const std::string_view candidate = search.substr(meta + 5, close - meta - 5);
        pos = close + 1;
        for (std::size_t l = 0; l < lists.size(); ++l) {
            for (std::string_view item : lists[l]) {
                if (FindNoCase(candidate, item) != std::string_view::npos)
                    return static_cast<int>(l) + 1;
            }
        }
    }
}

namespace {

ReadTextResult ReadTextInMemory(const std::string& path, std::string_view sourceBytes,
                                std::string_view sourceText, TextEncoding requested,
                                const ProgressFn& progress) {
    ReadTextResult result;
    result.used = requested;
    std::string owned;
    std::string_view src;
    if (!path.empty()) {
        std::size_t offset = 0;
        Result<std::string> bytes = ReadFileWithRoom(path, true, offset);
        if (!bytes) {
            result.opened = false;
            result.failure = ReadFailure(path, bytes.GetStatus());
            return result;
        }
        owned = std::move(*bytes);
        src = std::string_view(owned).substr(offset);
    } else if (!sourceBytes.empty()) {
        src = sourceBytes;
    } else {
        owned = Utf8ToGb18030(sourceText);
        src = owned;
    }
    if (IsGzip(src)) {
        std::string inflated = GunzipBytes(src);
        owned = std::move(inflated);
        src = owned;
    }
    Decision decision = DecideEncoding(src, requested);
    const std::string_view payload = src.substr(decision.payloadStart);
    if (decision.code == TextEncoding::Auto) decision.code = EncodingByContent(payload, progress);
    const char* charset = CharsetNameOf(decision.code);
    if (charset != nullptr && !payload.empty()) {
        result.text = PayloadText(owned, src, decision.payloadStart, charset);
        if (!result.text.empty()) {
            result.used = decision.code;
            return result;
        }
    }
    result.text = PayloadText(owned, src, 0, "GB18030");
    result.used = TextEncoding::Gbk;
    return result;
}

}  // namespace

ReadTextResult ReadText(const std::string& path, std::string_view sourceBytes,
                        std::string_view sourceText, TextEncoding requested,
                        const ProgressFn& progress) {
    // A text that does not fit in memory once decoded reads like a file that cannot be opened.
    try {
        return ReadTextInMemory(path, sourceBytes, sourceText, requested, progress);
    } catch (const std::bad_alloc&) {
        return {{}, requested, false, ReadFailure(path, Status::Failure("内存不足", ENOMEM))};
    }
}

ReadTextResult ReadTextFile(const std::string& path, TextEncoding requested,
                            const ProgressFn& progress) {
    if (path.empty()) return {{}, requested, false};
    return ReadText(path, {}, {}, requested, progress);
}

ReadTextResult ReadTextBytes(std::string_view bytes, TextEncoding requested,
                             const ProgressFn& progress) {
    return ReadText({}, bytes, {}, requested, progress);
}

WriteTextResult WriteText(const std::string& path, std::string_view text, TextEncoding encoding) {
    WriteTextResult result;
    const char* charset = CharsetNameOf(encoding);
    // Auto and Gbk, and the empty text in any encoding, give the GB18030 bytes without a mark.
    const std::string_view bom =
        (charset == nullptr || text.empty()) ? std::string_view() : BomOf(encoding);
    if (charset == nullptr) charset = "GB18030";
    if (path.empty()) {
        ReserveLarge(result.bytes, bom.size() + text.size() * 2);
        result.bytes.append(bom);
        EmitEncoded(text, charset, [&](std::string_view piece) {
            result.bytes.append(piece);
            return true;
        });
        return result;
    }
    result.ok = WriteEncodedFile(path, bom, text, charset);
    return result;
}

}  // namespace proseloom
