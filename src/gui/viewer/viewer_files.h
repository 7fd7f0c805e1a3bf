#pragma once
// The viewer window's side of the file work: the desktop trash through Qt, and path pieces.
#include <string>

#include "core/viewer/article_files.h"

namespace proseloom {

// The desktop trash through Qt (freedesktop trash). Qt cannot say why a move failed, so a file
// that is still there counts as having no trash: the user is asked before it goes for good.
TrashOutcome MoveToDesktopTrash(const std::string& path);

// Shows the file manager with `path` selected (D-Bus org.freedesktop.FileManager1.ShowItems),
// else opens the folder holding it.
void ShowInFileManager(const std::string& path);

bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
std::string ParentOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace proseloom
