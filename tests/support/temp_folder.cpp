/*
 * Makes a uniquely named folder under the system temp folder and deletes its whole tree on
 * destruction.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace proseloom::testing {

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "proseloom-test-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure the path stays empty and the destructor
    // removes nothing.
    if (::mkdtemp(pattern.data())) m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace proseloom::testing
