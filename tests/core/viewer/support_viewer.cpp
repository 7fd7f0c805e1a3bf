/*
 * Wraps ReadFileBytes so viewer tests can compare a file's bytes, with a readable marker on
 * failure.
 */
#include "support_viewer.h"

#include "core/textio/text_files.h"

namespace proseloom::testing {

std::string FileBytes(const std::filesystem::path& path) {
    std::optional<std::string> bytes = ReadFileBytes(path.string());
    return bytes ? *bytes : "<missing>";
}

}  // namespace proseloom::testing
