/*
 * Path-typed overloads that pass the path as a string to the Result-returning file functions and
 * reduce their results to a bool or an optional.
 */
#include "core/library/overflow_file.h"

#include "core/textio/files.h"

namespace proseloom {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  return WriteFileAtomically(path.string(), bytes).Ok();
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  Result<std::string> bytes = ReadWholeFile(path.string());
  if (!bytes) return std::nullopt;
  return std::move(bytes).Value();
}

}  // namespace proseloom
