// Feeds arbitrary bytes to ReadText with every encoding code, and writes the result back.
// Damaged UTF-8 must be repaired exactly as ICU's decoder would.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/textio/charset_conversion.h"
#include "core/textio/text_files.h"
#include "core/textio/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the requested code (7 stands for an unknown one).
    const auto requested = static_cast<proseloom::TextEncoding>(data[0] % 8);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const proseloom::ReadTextResult result = proseloom::ReadTextBytes(bytes, requested);
    const proseloom::WriteTextResult written = proseloom::WriteText({}, result.text, result.used);
    if (written.ok) __builtin_trap();  // nothing may be written without a path
    proseloom::SniffMetaCharset(bytes);
    std::size_t mark = 0;
    proseloom::GuessTextEncoding(bytes, mark);
    if (mark > bytes.size()) __builtin_trap();
    std::string icu;
    proseloom::DecodeToUtf8(bytes, "UTF-8", [&](std::string_view piece) {
        icu.append(piece);
        return true;
    });
    if (proseloom::RepairedUtf8(bytes) != icu) __builtin_trap();
    return 0;
}
