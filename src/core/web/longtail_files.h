#pragma once
// The result files of the long-tail collector: one per seed keyword in the folder 长尾词.

#include <set>
#include <string>
#include <string_view>

#include "core/textio/files.h"
#include "core/textio/status.h"

namespace proseloom {

inline constexpr const char* kLongTailFolderName = "长尾词";

// The file name of a seed: cleaned for a file name (a "/" becomes full-width) and cut at a
// character boundary so that it fits 255 bytes with ".txt".
std::string LongTailFileName(std::string_view seed);

// Writes the phrases of one seed after another into `folder`. A file is emptied the first
// time a run opens it and appended to afterwards, so two seeds that share a file name never
// wipe each other's phrases.
class LongTailFiles {
public:
    explicit LongTailFiles(std::string folder) : m_folder(std::move(folder)) {}

    // Opens the file of `seed`; the folder is created when missing.
    Status Open(std::string_view seed);
    // One phrase as a GB18030 line with CR LF; nothing when no file is open.
    Status Write(std::string_view phrase);
    Status Close();

    bool IsOpen() const { return m_fd.Valid(); }
    const std::string& CurrentPath() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
    UniqueFd m_fd;
    std::set<std::string> m_opened;
};

}  // namespace proseloom
