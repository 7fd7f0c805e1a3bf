#pragma once
// Creating, renaming and deleting folders from the tree, with the refusals that keep the user's
// important folders safe.
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"
#include "core/viewer/article_files.h"
#include "core/viewer/directory_tree.h"

namespace proseloom {

// Folders that are never renamed or deleted, besides "/" and mount points.
struct ProtectedFolders {
    std::string home;
    std::string dataFolder;         // the folder and every folder above it
    std::vector<std::string> keep;  // e.g. the desktop and documents folders
};

// The protected folders of a tree context.
ProtectedFolders ProtectedFoldersOf(const TreeContext& context);

// Why a folder may not be renamed or deleted ("/", the home folder, a mount point, the data
// folder or one above it, a kept folder, not a folder); Ok when it may. The path is looked at
// as given and with its folders resolved (its last component is never followed).
Status CheckFolderChange(const std::string& path, const ProtectedFolders& protectedFolders);

// Creates "新文件夹 n" in `parent` with the smallest free n from 1; returns the name.
Result<std::string> CreateNumberedFolder(const std::string& parent);

// Renames a folder within its parent, never replacing anything; returns the new path.
Result<std::string> RenameFolder(const std::string& path, std::string_view newName,
                                 const ProtectedFolders& protectedFolders);

// Sends a folder to the trash after the checks (a link is moved itself, never followed).
TrashOutcome TrashFolder(const std::string& path, const ProtectedFolders& protectedFolders,
                         const ArticleTrash& trash);

}  // namespace proseloom
