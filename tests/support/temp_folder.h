#pragma once

#include <filesystem>
#include <string>

namespace proseloom::testing {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Path of a file directly in the folder, as text.
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    // Path of a store folder below the temp folder, as the program lays it out.
    std::filesystem::path Store(const std::string& name) const {
        return m_path / "程序数据" / name;
    }

private:
    std::filesystem::path m_path;
};

// Writes bytes to a file, replacing it.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace proseloom::testing
