#pragma once

#include <filesystem>
#include <string>

namespace proseloom::testing {

// The bytes of a file, or "<missing>" when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

}  // namespace proseloom::testing
