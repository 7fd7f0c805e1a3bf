#pragma once

#include <optional>
#include <string>

namespace proseloom {

// The settings file holds GB18030 bytes; these convert between them and UTF-8.
// Encoding never fails (GB18030 covers all of Unicode; invalid UTF-8 becomes U+FFFD).
std::string EncodeSettingsText(const std::string& utf8);
// nullopt when the bytes are not valid GB18030 (a damaged or foreign value).
std::optional<std::string> DecodeSettingsText(const std::string& bytes);

}  // namespace proseloom
