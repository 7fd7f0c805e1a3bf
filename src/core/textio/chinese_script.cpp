/*
 * Converts Chinese text between Simplified and Traditional one character at a time, using OpenCC
 * character dictionaries. Each public function keeps its dictionary in a function-local static, so
 * the file is opened only on the first call. A missing or damaged dictionary gives null, and the
 * text then comes back unchanged. MapEachChar walks the UTF-8 characters, copies ASCII as it is,
 * and takes the dictionary's default mapping only when that mapping is a single character.
 */
#include "core/textio/chinese_script.h"

#include <opencc/DictEntry.hpp>
#include <opencc/MarisaDict.hpp>

#include "core/textio/files.h"
#include "core/textio/utf8.h"

namespace proseloom {
namespace {

// The character dictionaries map one character to one or more; the first choice is taken.
opencc::MarisaDictPtr LoadDictionary(const char* name) {
    const std::string path = std::string(PROSELOOM_OPENCC_DIR) + "/" + name;
    Result<UniqueStream> file = OpenStream(path, "rb");
    if (!file) return nullptr;
    try {
        return opencc::MarisaDict::NewFromFile(file->get());
    } catch (...) {
        return nullptr;  // a damaged dictionary leaves the text unchanged
    }
}

std::string MapEachChar(std::string_view text, const opencc::MarisaDictPtr& dict) {
    if (!dict) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = NextCharEnd(text, i);
        const std::string_view ch = text.substr(i, end - i);
        i = end;
        // ASCII characters are copied without a dictionary lookup.
        if (static_cast<unsigned char>(ch[0]) < 0x80) {
            out.append(ch);
            continue;
        }
        const opencc::Optional<const opencc::DictEntry*> entry = dict->Match(ch.data(), ch.size());
        std::string mapped = entry.IsNull() ? std::string() : entry.Get()->GetDefault();
        // An empty mapping or one of several characters keeps the source character, so the output
        // always has as many characters as the input.
        const bool oneChar = !mapped.empty() && NextCharEnd(mapped, 0) == mapped.size();
        out.append(oneChar ? std::string_view(mapped) : ch);
    }
    return out;
}

}  // namespace

std::string ToTraditional(std::string_view text) {
    // The static is set once, and a failed load is cached too, so later calls do not retry the
    // file.
    static const opencc::MarisaDictPtr dict = LoadDictionary("STCharacters.ocd2");
    return MapEachChar(text, dict);
}

std::string ToSimplified(std::string_view text) {
    static const opencc::MarisaDictPtr dict = LoadDictionary("TSCharacters.ocd2");
    return MapEachChar(text, dict);
}

}  // namespace proseloom
