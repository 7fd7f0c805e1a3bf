/*
 * Converts text between UTF-8 and other charsets through ICU, handing the output to a ChunkSink
 * callback piece by piece. Decoding turns bytes into UTF-16 units and then into UTF-8 chunks,
 * carrying a lead surrogate across rounds so a pair is never split. Encoding runs the other way,
 * except for GB18030, which uses a table of every BMP character's bytes, built once, and reaches
 * ICU only for four-byte characters or ill-formed input. Whole-buffer conversion between two
 * charsets pivots through UTF-16 with ucnv_convertEx, and the string-returning wrappers give an
 * empty string on any failure.
 */
#include "core/textio/charset_conversion.h"

#include <strings.h>
#include <sys/mman.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/textio/utf8.h"

namespace proseloom {
namespace {

// kChunkChars caps the UTF-16 buffer in DecodeToUtf8; kChunkBytes caps the UTF-8 bytes per piece
// when encoding.
constexpr std::size_t kChunkChars = 64 * 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open(name, &err));
    if (U_FAILURE(err)) return nullptr;
    return c;
}

bool IsLeadSurrogate(UChar c) { return c >= 0xD800 && c <= 0xDBFF; }

// UTF-16 units to UTF-8 for the sink; lone surrogates become U+FFFD.
bool EmitUtf8(const UChar* units, int32_t count, std::string& scratch, const ChunkSink& sink) {
    if (count == 0) return true;
    // One UTF-16 unit never needs more than three UTF-8 bytes, and a surrogate pair needs four for
    // two units, so count * 3 always fits.
    scratch.resize(static_cast<std::size_t>(count) * 3);
    int32_t written = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(scratch.data(), static_cast<int32_t>(scratch.size()), &written, units, count,
                       0xFFFD, nullptr, &err);
    if (U_FAILURE(err)) return false;
    return sink(std::string_view(scratch.data(), static_cast<std::size_t>(written)));
}

// Where to cut `text` at most `limit` bytes from `start` without splitting a character.
std::size_t ChunkEnd(std::string_view text, std::size_t start, std::size_t limit) {
    // The cut steps back over at most four continuation bytes to land on a lead byte. Example:
    // "ab中" from 0 with limit 3 gives end 3, a continuation byte, so back stops at 2 and "中"
    // starts the next piece.
    std::size_t end = std::min(text.size(), start + limit);
    if (end == text.size()) return end;
    std::size_t back = end;
    while (back > start && end - back < 4 &&
           (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80)
        --back;
    // When stepping back reaches start, the range is all continuation bytes, so it is cut at end
    // rather than returning an empty piece; the result is always past start while start is inside
    // the text.
    return back > start ? back : end;
}

constexpr std::size_t kPivotChars = 32 * 1024;

// Converts the whole buffer through a UTF-16 pivot; undecodable input is substituted.
bool ConvertWith(UConverter* from, UConverter* to, std::string_view bytes, std::string& out) {
    // A first guess of 1.5 times the input plus 16; the buffer doubles on each overflow.
    out.resize(bytes.size() + bytes.size() / 2 + 16);
    std::vector<UChar> pivot(kPivotChars);
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    const char* source = bytes.data();
    const char* sourceLimit = bytes.data() + bytes.size();
    std::size_t written = 0;
    // Only the first call resets the converters; later calls resume with the source and pivot
    // pointers where the overflow left them.
    bool reset = true;
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        char* target = out.data() + written;
        ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, sourceLimit,
                       pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), reset,
                       true, &err);
        reset = false;
        written = static_cast<std::size_t>(target - out.data());
        // Conversion resumes after written, so the bytes already produced are kept.
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        out.resize(written);
        return U_SUCCESS(err);
    }
}

// GB18030 bytes of every BMP character, asked of ICU once in one conversion. Articles are
// written in GB18030 one by one, and ICU's per-call and per-character costs dominated that.
struct BmpEncoding {
    // Bytes X then Y are stored as (Y << 8) | X; length says how many of the four bytes count.
    std::array<std::uint32_t, 0x10000> bytes{};  // first byte lowest
    std::array<std::uint8_t, 0x10000> length{};  // 0: not in the table (surrogates)
};

// All 63488 non-surrogate BMP code points go through one fromUnicode call; offsets maps each
// output byte back to the unit that produced it.
std::unique_ptr<BmpEncoding> BuildBmpEncoding(const char* charset) {
    ConverterPtr conv = OpenConverter(charset);
    if (!conv) return nullptr;
    std::vector<UChar> units;
    units.reserve(0x10000);
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) units.push_back(static_cast<UChar>(c));
    }
    std::string out(units.size() * 4, '\0');
    std::vector<int32_t> offsets(out.size());
    char* target = out.data();
    const UChar* source = units.data();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_fromUnicode(conv.get(), &target, out.data() + out.size(), &source,
                     units.data() + units.size(), offsets.data(), true, &err);
    // A partial conversion gives no table, and EncodeFromUtf8 then uses ICU for every call.
    if (U_FAILURE(err) || source != units.data() + units.size()) return nullptr;
    auto table = std::make_unique<BmpEncoding>();
    for (std::size_t i = 0; i < static_cast<std::size_t>(target - out.data()); ++i) {
        const UChar unit = units[static_cast<std::size_t>(offsets[i])];
        std::uint8_t& length = table->length[unit];
        // A character needing more than four bytes cannot be packed, so the whole table is
        // dropped.
        if (length == 4) return nullptr;
        table->bytes[unit] |= static_cast<std::uint32_t>(static_cast<unsigned char>(out[i]))
                              << (8 * length);
        ++length;
    }
    return table;
}

const BmpEncoding* Gb18030Table() {
    // Built on the first call; a failed build stays null for the life of the program.
    static const std::unique_ptr<BmpEncoding> table = BuildBmpEncoding("GB18030");
    return table.get();
}

bool IsGb18030Charset(const char* charset) {
    // Only this exact name, in any case, takes the table; other names for the charset go through
    // ICU.
    return charset != nullptr && strcasecmp(charset, "GB18030") == 0;
}

bool EncodeWithIcu(std::string_view text, const char* charset, const ChunkSink& sink);

// Decodes one well-formed UTF-8 character of one to three bytes; 0 for anything else (four-byte
// or ill-formed sequences), which the caller leaves to ICU.
std::size_t DecodeBmpChar(const unsigned char* p, std::size_t left, char32_t& c) {
    if (p[0] < 0x80) {
        c = p[0];
        return 1;
    }
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        if (left < 2 || (p[1] & 0xC0) != 0x80) return 0;
        c = (static_cast<char32_t>(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (p[0] < 0xE0 || p[0] > 0xEF || left < 3) return 0;
    if ((p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
    // Rejects overlong three-byte forms (E0 below A0) and surrogates (ED above 9F); ED A0 80
    // returns 0. The 0xC2 bound does the same for two-byte overlongs.
    if ((p[0] == 0xE0 && p[1] < 0xA0) || (p[0] == 0xED && p[1] > 0x9F)) return 0;
    c = (static_cast<char32_t>(p[0] & 0x0F) << 12) | (static_cast<char32_t>(p[1] & 0x3F) << 6) |
        (p[2] & 0x3F);
    return 3;
}

enum class FastEncoding { Done, Failed, UseIcu };

// One piece of UTF-8 to GB18030 through the table; characters beyond the BMP go through ICU one
// by one (GB18030 is stateless, so pieces convert the same as the whole). Ill-formed input gives
// UseIcu before anything reached the sink, so ICU's substitution stays the rule for it.
FastEncoding EncodeGb18030(std::string_view piece, const BmpEncoding& table,
                           const ChunkSink& sink) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    // Every character takes at most twice its UTF-8 bytes; the slack takes a four-byte store.
    std::string out(piece.size() * 2 + 4, '\0');
    char* dst = out.data();
    for (std::size_t i = 0; i < piece.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeBmpChar(p + i, piece.size() - i, c);
        if (length != 0 && table.length[c] != 0) {
            const std::uint32_t b = table.bytes[c];
            // All four bytes are written but dst advances only by the real length; the four-byte
            // slack in out keeps the unused stores in bounds.
            dst[0] = static_cast<char>(b & 0xFF);
            dst[1] = static_cast<char>((b >> 8) & 0xFF);
            dst[2] = static_cast<char>((b >> 16) & 0xFF);
            dst[3] = static_cast<char>(b >> 24);
            dst += table.length[c];
            i += length;
            continue;
        }
        // out reaches the sink only at the end, so returning here has emitted nothing and ICU can
        // redo the whole piece.
        if (Utf8SequenceLength(p + i, piece.size() - i, Utf8Check::Strict) != 4)
            return FastEncoding::UseIcu;
        // A four-byte UTF-8 character is encoded by ICU alone and copied into out; its GB18030
        // form is at most twice its UTF-8 size, so it fits.
        const bool ok = EncodeWithIcu(piece.substr(i, 4), "GB18030", [&](std::string_view bytes) {
            dst = std::copy(bytes.begin(), bytes.end(), dst);
            return true;
        });
        if (!ok) return FastEncoding::Failed;
        i += 4;
    }
    const std::string_view bytes(out.data(), static_cast<std::size_t>(dst - out.data()));
    // An empty piece does not call the sink.
    return bytes.empty() || sink(bytes) ? FastEncoding::Done : FastEncoding::Failed;
}

// Pieces cut at character starts convert the same as the whole text, so each piece takes the
// table when it can and ICU when it holds ill-formed bytes.
bool EncodeGb18030Text(std::string_view text, const BmpEncoding& table, const ChunkSink& sink) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = ChunkEnd(text, start, kChunkBytes);
        const std::string_view piece = text.substr(start, end - start);
        const FastEncoding result = EncodeGb18030(piece, table, sink);
        if (result == FastEncoding::Failed) return false;
        // ICU re-encodes the whole piece, substituting ill-formed bytes.
        if (result == FastEncoding::UseIcu && !EncodeWithIcu(piece, "GB18030", sink)) return false;
        start = end;
    }
    return true;
}

}  // namespace

// Reserves, then advises huge pages on the 2 MiB-aligned interior of the capacity, and only when
// the capacity is at least 4 MiB. Example: data at 0x1000 with 5 MiB capacity advises 2 MiB to 4
// MiB.
void ReserveLarge(std::string& buffer, std::size_t bytes) {
    buffer.reserve(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    if (buffer.capacity() < 2 * kHugePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + buffer.capacity()) & ~(kHugePage - 1);
    // Only a hint: where it is refused, ordinary pages serve.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

bool IsUtf8Charset(const char* charset) {
    // A null charset is read as empty, which is not UTF-8.
    std::string lower = AsciiLowerCopy(charset == nullptr ? "" : charset);
    return lower == "utf-8" || lower == "utf8";
}

bool DecodeToUtf8(std::string_view bytes, const char* charset, const ChunkSink& sink,
                  std::size_t* consumed) {
    ConverterPtr conv = OpenConverter(charset);
    if (!conv) return false;
    // Small inputs get small buffers: this runs for every short field and key too.
    std::vector<UChar> units(std::min(kChunkChars, bytes.size() + 2) + 1);
    std::string scratch;
    const char* source = bytes.data();
    const char* sourceLimit = bytes.data() + bytes.size();
    std::size_t carried = 0;  // a lead surrogate kept for the next round
    for (;;) {
        UChar* target = units.data() + carried;
        UErrorCode err = U_ZERO_ERROR;
        // Flush is true because the whole input is given at once; after an overflow the call
        // resumes from source.
        ucnv_toUnicode(conv.get(), &target, units.data() + units.size(), &source, sourceLimit,
                       nullptr, true, &err);
        const bool more = err == U_BUFFER_OVERFLOW_ERROR;
        if (!more && U_FAILURE(err)) return false;
        auto count = static_cast<int32_t>(target - units.data());
        // A lead surrogate at the end of a full buffer waits for its trail unit; emitting it alone
        // would turn it into U+FFFD. Example: 65537 units ending in 0xD83D emit 65536 and move the
        // last unit to slot 0.
        carried = (more && count > 0 && IsLeadSurrogate(units[count - 1])) ? 1 : 0;
        // Updated before each emit, so a caller whose sink stops early learns how far the input
        // was read.
        if (consumed != nullptr) *consumed = static_cast<std::size_t>(source - bytes.data());
        if (!EmitUtf8(units.data(), count - static_cast<int32_t>(carried), scratch, sink))
            return false;
        if (!more) return true;
        if (carried != 0) units[0] = units[count - 1];
    }
}

bool EncodeFromUtf8(std::string_view text, const char* charset, const ChunkSink& sink) {
    // Without a table, GB18030 goes through ICU like any other charset.
    const BmpEncoding* table = IsGb18030Charset(charset) ? Gb18030Table() : nullptr;
    if (table != nullptr) return EncodeGb18030Text(text, *table, sink);
    return EncodeWithIcu(text, charset, sink);
}

namespace {

bool EncodeWithIcu(std::string_view text, const char* charset, const ChunkSink& sink) {
    ConverterPtr conv = OpenConverter(charset);
    if (!conv) return false;
    // A UTF-8 piece of n bytes gives at most n UTF-16 units.
    std::vector<UChar> units(std::min(kChunkBytes, text.size()) + 4);
    std::string out(units.size() * 4, '\0');
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = ChunkEnd(text, start, kChunkBytes);
        int32_t count = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &count,
                             text.data() + start, static_cast<int32_t>(end - start), 0xFFFD,
                             nullptr, &err);
        if (U_FAILURE(err)) return false;
        start = end;
        const UChar* source = units.data();
        for (;;) {
            char* target = out.data();
            err = U_ZERO_ERROR;
            ucnv_fromUnicode(conv.get(), &target, out.data() + out.size(), &source,
                             units.data() + count, nullptr, start >= text.size(), &err);
            if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
            if (!sink(std::string_view(out.data(), static_cast<std::size_t>(target - out.data()))))
                return false;
            // On overflow, what fit has been emitted and the loop continues from the advanced
            // source.
            if (err != U_BUFFER_OVERFLOW_ERROR) break;
        }
    }
    return true;
}

}  // namespace

std::string ConvertedBytes(std::string_view bytes, const char* from, const char* to) {
    ConverterPtr source = OpenConverter(from);
    ConverterPtr target = OpenConverter(to);
    // A converter that cannot be opened gives an empty result, the same as a failed conversion.
    if (!source || !target) return {};
    std::string out;
    if (!ConvertWith(source.get(), target.get(), bytes, out)) return {};
    return out;
}

std::string DecodedText(std::string_view bytes, const char* charset) {
    // UTF-8 input is repaired rather than converted.
    if (IsUtf8Charset(charset)) return RepairedUtf8(bytes);
    std::string out;
    ReserveLarge(out, bytes.size() + bytes.size() / 2 + 16);  // address space only until written
    const bool ok = DecodeToUtf8(bytes, charset, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return ok ? out : std::string();
}

std::string EncodedBytes(std::string_view text, const char* charset) {
    // Valid UTF-8 is copied as it is; invalid UTF-8 goes through EncodeFromUtf8, which substitutes
    // the bad bytes.
    if (IsUtf8Charset(charset) && IsValidUtf8(text)) return std::string(text);
    std::string out;
    ReserveLarge(out, text.size() * 2 + 16);
    const bool ok = EncodeFromUtf8(text, charset, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return ok ? out : std::string();
}

}  // namespace proseloom
