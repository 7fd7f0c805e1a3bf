#pragma once
// Path and file-name helpers. Paths use "/".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"

namespace proseloom {

// Longest file name the file system takes, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Creates every missing folder named by the text before each "/" of `path` (the root is never
// created; the part after the last "/" is not a folder). New folders are appended to
// `created` when given. False when a folder cannot be created.
bool EnsureFolders(std::string_view path, std::vector<std::string>* created = nullptr);

// EnsureFolders for an output: a folder of `path` that ends after byte `checkFrom` and is a
// symbolic link is refused before anything is created, so results never go through a link to
// another place. The folders up to `checkFrom` are the user's chosen place and may be links.
Status EnsureOutputFolders(std::string_view path, std::size_t checkFrom);

// The text after the last "/"; the whole path when there is none.
std::string FileNameOf(std::string_view path);

// The text before the last "/"; empty when there is none.
std::string FolderOf(std::string_view path);

// `text` made fit for a file name: \/:*?|<> become full-width, double quotes, line breaks and
// tabs go; limit200 keeps the first 200 characters; trim removes spaces at both ends.
std::string CleanFileName(std::string_view text, bool limit200, bool trim);

// A path split for numbering duplicates: prefix + base + number + extension.
struct NumberedName {
    std::string prefix;  // the folder with its "/", or empty
    std::string base;
    std::string extension;  // from the last "." of the file name, or empty
};
NumberedName SplitForNumbering(const std::string& path);

// The i-th candidate of a numbered name: prefix + base + extension for 0, else prefix + base + i +
// extension, the base cut at a character boundary so the file name fits kMaxFileNameBytes.
std::string NumberedPath(const NumberedName& name, long long i);

}  // namespace proseloom
