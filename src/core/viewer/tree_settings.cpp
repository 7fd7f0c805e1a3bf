/*
 * Loads and saves the folder tree's settings through a SettingsFile: numbered virtual-folder
 * records under 虚拟夹 and six hide switches under 不显示节点. Both directions put the file's current
 * section back afterwards. Loading drops records whose path does not exist, which is how records
 * blanked by RemoveVirtualFolder disappear. Saving writes every record, blank ones included, in
 * one batch. The record helpers only edit TreeSettings in memory, with LastComponent supplying
 * default display names.
 */
#include "core/viewer/tree_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <utility>

namespace proseloom {

namespace {

constexpr const char* kFoldersSection = "虚拟夹";
constexpr const char* kHiddenSection = "不显示节点";
constexpr const char* kCountKey = "项目数";
// Upper bound on records read: a stored count of 5000000 reads records 1 to 10000 only.
constexpr int kMaxVirtualFolders = 10000;

// An empty path counts as missing without calling stat. stat follows symbolic links, so a link to
// an existing folder passes and a dangling one does not; any existing file passes, not only
// folders.
bool Exists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

// The six check states with their keys, in the order of the menu.
std::array<std::pair<const char*, bool*>, 6> Checks(TreeSettings& settings) {
    // Pointers into the given settings let one table serve loading (written through) and saving
    // (read through); the settings must outlive the array.
    return {{{"我的文档", &settings.hideDocuments},
             {"系统夹", &settings.hideSystemFolders},
             {"虚拟夹", &settings.hideVirtualFolders},
             {"隐藏文件夹", &settings.hideHidden},
             {"系统文件夹", &settings.hideSystem},
             {"只读文件夹", &settings.hideReadOnly}}};
}

}  // namespace

// Only three switches are folder kinds: hideHidden with hideSystem gives 2 | 4 = 6. The documents,
// system-folder and virtual-folder switches hide roots and add no bits.
int TreeSettings::Mask() const {
    return (hideReadOnly ? kMaskReadOnly : 0) | (hideHidden ? kMaskHidden : 0) |
           (hideSystem ? kMaskSystem : 0);
}

std::string TreeSettingsPath(const std::string& dataFolder) { return dataFolder + "/目录树.ini"; }

TreeSettings LoadTreeSettings(SettingsFile& reader, const std::string& dataFolder) {
    TreeSettings settings;
    // SetSection changes the file's current section, so the caller's section is remembered here
    // and put back before returning.
    const std::string section = reader.Section();
    reader.SetSection(kFoldersSection);
    // A damaged count must not turn loading into millions of lookups.
    const int count = std::min(reader.ReadIntKey(kCountKey, 0), kMaxVirtualFolders);
    // Records are numbered from 1 under the keys "路径 n" and "名称 n"; a negative count reads none.
    for (int n = 1; n <= count; ++n) {
        VirtualFolder folder{reader.ReadTextKey("路径 " + std::to_string(n)),
                             reader.ReadTextKey("名称 " + std::to_string(n))};
        // A missing path is dropped silently and later records move up, so record numbers can
        // change between a load and the next save.
        if (Exists(folder.path)) settings.virtualFolders.push_back(std::move(folder));
    }
    // Only a count of zero or less (a missing key reads as 0) adds the data folder; a positive
    // count whose records all vanished leaves the list empty.
    if (count <= 0) settings.virtualFolders.push_back({dataFolder, kDataFolderEntryName});
    reader.SetSection(kHiddenSection);
    // A switch whose key is absent keeps its default of false.
    for (auto& [key, value] : Checks(settings)) *value = reader.ReadBoolKey(key, *value);
    reader.SetSection(section);
    return settings;
}

bool SaveTreeSettings(SettingsFile& file, const TreeSettings& settings) {
    const std::string section = file.Section();
    // All writes sit between BeginBatch and EndBatch, and only EndBatch's result reports success.
    file.BeginBatch();
    file.SetSection(kFoldersSection);
    const auto& folders = settings.virtualFolders;
    file.WriteNumberKey(kCountKey, static_cast<double>(folders.size()));
    for (std::size_t i = 0; i < folders.size(); ++i) {
        file.WriteTextKey("路径 " + std::to_string(i + 1), folders[i].path);
        file.WriteTextKey("名称 " + std::to_string(i + 1), folders[i].name);
    }
    file.SetSection(kHiddenSection);
    // Checks hands out non-const pointers, so the const settings are copied; the copy is only
    // read.
    TreeSettings copy = settings;
    for (auto& [key, value] : Checks(copy)) file.WriteBoolKey(key, *value);
    file.SetSection(section);
    return file.EndBatch();
}

// Trailing slashes go, except for a lone "/": "/home/a//" gives "a", "/" and "//" give "/", "name"
// gives "name", "" gives "".
std::string LastComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos || trimmed.size() == 1) return trimmed;
    return trimmed.substr(slash + 1);
}

std::string VirtualFolderText(const VirtualFolder& folder) {
    return folder.name.empty() ? LastComponent(folder.path) : folder.name;
}

int AddVirtualFolder(TreeSettings& settings, const std::string& path) {
    // Duplicate paths are allowed; the new record's number equals the new list size.
    settings.virtualFolders.push_back({path, LastComponent(path)});
    return static_cast<int>(settings.virtualFolders.size());
}

bool RemoveVirtualFolder(TreeSettings& settings, int number) {
    if (number < 1 || number > static_cast<int>(settings.virtualFolders.size())) return false;
    // Only the path is blanked, so the record keeps its number and name until a save and the next
    // load drop it.
    settings.virtualFolders[static_cast<std::size_t>(number - 1)].path.clear();
    return true;
}

bool RenameVirtualFolder(TreeSettings& settings, int number, const std::string& text) {
    if (number < 1 || number > static_cast<int>(settings.virtualFolders.size())) return false;
    VirtualFolder& folder = settings.virtualFolders[static_cast<std::size_t>(number - 1)];
    // On a blanked record an empty text leaves the name empty as well, because LastComponent("")
    // is "".
    folder.name = text.empty() ? LastComponent(folder.path) : text;
    return true;
}

}  // namespace proseloom
