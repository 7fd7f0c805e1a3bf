// Placeholder bodies so the interface builds; each fails cleanly until filled in.
#include "core/viewer/article_files.h"
#include "core/viewer/directory_tree.h"
#include "core/viewer/file_list.h"
#include "core/viewer/folder_actions.h"
#include "core/viewer/home_trash.h"
#include "core/viewer/places.h"
#include "core/viewer/tree_settings.h"

namespace proseloom {
namespace {
// Every Status entry below returns this one failure carrying the message 尚未实现, and the Result
// overloads return it too, so a caller checking the outcome sees a failure rather than an empty
// success.
Status NotYet() { return Status::Failure("尚未实现"); }
}  // namespace
// The raw name comes back unchanged, byte for byte.
std::string DisplayNameOf(std::string_view rawName) { return std::string(rawName); }
// Byte-wise ordering through char_traits, which compares as unsigned char: "B" sorts before "a",
// and UTF-8 text sorts by code point.
bool FileNameLess(std::string_view a, std::string_view b) { return a < b; }
// No batch callback is called and the cancel flag is not read; the failure returns at once.
Status ListArticleFiles(const std::string&, const FileListOptions&, const FileBatchFn&,
                        const std::atomic<bool>*) {
    return NotYet();
}
Result<std::vector<ListedFile>> ListArticleFiles(const std::string&, const FileListOptions&) {
    return NotYet();
}
Result<Article> OpenArticle(const std::string&) { return NotYet(); }
Status SaveArticle(const std::string&, const Article&, std::string_view) { return NotYet(); }
Status CheckNewName(std::string_view) { return NotYet(); }
Status RenameWithoutReplacing(const std::string&, std::string_view, std::string_view) {
    return NotYet();
}
Status DeleteForGood(const std::string&) { return NotYet(); }
// A value-initialised DeleteAllResult; the trash callback is never called for any path.
DeleteAllResult TrashAll(const std::vector<std::string>&, const ArticleTrash&) { return {}; }
std::string TitleOfName(std::string_view name) { return std::string(name); }
std::string HomeTrashFolder() { return {}; }
// The returned callback answers Failed with the same message for any path it is given.
ArticleTrash MakeHomeTrash(std::string) {
    return [](const std::string&) { return TrashOutcome{TrashVerdict::Failed, "尚未实现"}; };
}
// All fields empty; the place helpers below likewise return empty strings, maps and vectors, so
// the environment contributes no roots.
UserEnvironment CurrentUserEnvironment() { return {}; }
std::map<std::string, std::string> ReadUserDirs(const UserEnvironment&) { return {}; }
std::string DesktopFolder(const UserEnvironment&) { return {}; }
std::string DocumentsFolder(const UserEnvironment&) { return {}; }
std::vector<SpecialFolder> SpecialFolders(const UserEnvironment&) { return {}; }
// An empty C string, never null, so it can be printed directly.
const char* VolumeKindName(VolumeKind) { return ""; }
std::string VolumeText(const Volume&) { return {}; }
std::vector<Volume> ReadMountedVolumes(const std::string&) { return {}; }
// No mask bits are set, so no folder kind is hidden by the mask.
int TreeSettings::Mask() const { return 0; }
std::string TreeSettingsPath(const std::string&) { return {}; }
TreeSettings LoadTreeSettings(const SettingsFile&, const std::string&) { return {}; }
// false reports that nothing was written.
bool SaveTreeSettings(SettingsFile&, const TreeSettings&) { return false; }
// The whole path comes back, trailing slashes included.
std::string LastComponent(const std::string& path) { return path; }
// The stored name is shown even when it is empty.
std::string VirtualFolderText(const VirtualFolder& folder) { return folder.name; }
// The settings are left untouched; 0 lies outside the record numbers, which start at 1.
int AddVirtualFolder(TreeSettings&, const std::string&) { return 0; }
bool RemoveVirtualFolder(TreeSettings&, int) { return false; }
bool RenameVirtualFolder(TreeSettings&, int, const std::string&) { return false; }
TreeContext MakeTreeContext(const UserEnvironment&, std::vector<Volume>, std::string) { return {}; }
std::vector<TreeNode> RootNodes(const TreeContext&, const TreeSettings&) { return {}; }
bool HasSubfolders(const std::string&) { return false; }
std::vector<TreeNode> ListSubfolders(const std::string&, int, const std::atomic<bool>*) {
    return {};
}
std::vector<TreeNode> ChildNodes(const TreeNode&, const TreeContext&, const TreeSettings&,
                                 const std::atomic<bool>*) {
    return {};
}
std::string TrimTrailingSlashes(std::string_view path) { return std::string(path); }
// No path counts as within another, not even an identical one.
bool IsPathWithin(std::string_view, std::string_view) { return false; }
std::vector<std::string> ComponentsBelow(std::string_view, std::string_view) { return {}; }
std::optional<TreeRoute> RouteTo(std::string_view, const TreeContext&, const TreeSettings&) {
    return std::nullopt;
}
// The protected set is empty, yet CheckFolderChange below still rejects every change with the
// failure.
ProtectedFolders ProtectedFoldersOf(const TreeContext&) { return {}; }
Status CheckFolderChange(const std::string&, const ProtectedFolders&) { return NotYet(); }
Result<std::string> CreateNumberedFolder(const std::string&) { return NotYet(); }
Result<std::string> RenameFolder(const std::string&, std::string_view, const ProtectedFolders&) {
    return NotYet();
}
// A Failed verdict with the message, without calling the given trash function.
TrashOutcome TrashFolder(const std::string&, const ProtectedFolders&, const ArticleTrash&) {
    return {TrashVerdict::Failed, "尚未实现"};
}
}  // namespace proseloom
