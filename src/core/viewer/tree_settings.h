#pragma once
// The folder tree's own settings file 目录树.ini: the virtual folders and the hidden roots and
// folder kinds, read and written through the settings file.
#include <string>
#include <vector>

#include "core/settings/settings_file.h"

namespace proseloom {

// The name of the data folder's own virtual folder when the file names none.
inline constexpr const char* kDataFolderEntryName = "本程序所在目录";

struct VirtualFolder {
    std::string path;  // blank once removed; dropped at the next load
    std::string name;  // display name; empty shows the last component of the path
};

// Visibility mask bits of folders.
inline constexpr int kMaskReadOnly = 1;
inline constexpr int kMaskHidden = 2;  // leading "."
inline constexpr int kMaskSystem = 4;  // on a pseudo file system (proc, sysfs, ...)

struct TreeSettings {
    std::vector<VirtualFolder> virtualFolders;
    bool hideDocuments = false;
    bool hideSystemFolders = false;
    bool hideVirtualFolders = false;
    bool hideHidden = false;
    bool hideSystem = false;
    bool hideReadOnly = false;

    // The sum of the mask bits of the checked folder kinds.
    int Mask() const;
};

// dataFolder + "/目录树.ini".
std::string TreeSettingsPath(const std::string& dataFolder);

// Reads the sections "虚拟夹" and "不显示节点". Records whose path does not exist are dropped;
// with no records at all (count 0 or missing) the list is the data folder as 本程序所在目录.
TreeSettings LoadTreeSettings(SettingsFile& file, const std::string& dataFolder);

// Writes both sections in one batch; false when the file could not be written.
bool SaveTreeSettings(SettingsFile& file, const TreeSettings& settings);

// The last component of a path (the whole path when it has none).
std::string LastComponent(const std::string& path);

// What an entry shows: its name, else the last component of its path.
std::string VirtualFolderText(const VirtualFolder& folder);

// Appends a record for `path` named after its last component; returns its number from 1.
int AddVirtualFolder(TreeSettings& settings, const std::string& path);

// Blanks record `number` (from 1); the folder itself is not touched. False when out of range.
bool RemoveVirtualFolder(TreeSettings& settings, int number);

// Renames record `number`; an empty text goes back to the last component. False when out of
// range.
bool RenameVirtualFolder(TreeSettings& settings, int number, const std::string& text);

}  // namespace proseloom
