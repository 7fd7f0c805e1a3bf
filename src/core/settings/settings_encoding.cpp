#include "core/settings/settings_encoding.h"

#include "core/textio/text_files.h"

namespace proseloom {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementGb18030 = "\x84\x31\xA4\x37";

}  // namespace

std::string EncodeSettingsText(const std::string& utf8) { return Utf8ToGb18030(utf8); }

std::optional<std::string> DecodeSettingsText(const std::string& bytes) {
    std::string text = Gb18030ToUtf8(bytes);
    // The decoder marks bytes it could not read with U+FFFD; unless the file really held that
    // character, the value is damaged.
    bool marked = text.find(kReplacementUtf8) != std::string::npos;
    if (marked && bytes.find(kReplacementGb18030) == std::string::npos) return std::nullopt;
    return text;
}

}  // namespace proseloom
