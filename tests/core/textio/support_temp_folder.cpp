/*
 * Creates a uniquely named folder under the system temporary folder with mkdtemp, leaving the path
 * empty if that fails, and removes it with everything inside on destruction, ignoring errors.
 */
#include "support_temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace proseloom::test {

TempFolder::TempFolder() {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "proseloom-textio-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) m_path = buffer.data();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

}  // namespace proseloom::test
