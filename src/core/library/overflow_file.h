#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace proseloom {

// Writes bytes to a temporary file beside path, flushes it to disk and renames it into place,
// so a crash leaves either the old file or the complete new one.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace proseloom
