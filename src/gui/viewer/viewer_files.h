#pragma once
// The viewer window's side of the file work: the file manager and path pieces.
#include <string>

#include "core/viewer/article_files.h"

namespace proseloom {

// Shows the file manager with `path` selected (D-Bus org.freedesktop.FileManager1.ShowItems),
// else opens the folder holding it.
void ShowInFileManager(const std::string& path);

bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
std::string ParentOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace proseloom
