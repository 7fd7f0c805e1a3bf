#pragma once
// The folder tree's model without a window: its roots, lazily read children with the "?"
// placeholder, the visibility mask and the route to any path.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/status.h"
#include "core/viewer/places.h"
#include "core/viewer/tree_settings.h"

namespace proseloom {

// The text of the child that stands for subfolders not read yet.
inline constexpr const char* kPlaceholderText = "?";

enum class NodeKind {
    Folder,
    Desktop,         // 桌面
    Documents,       // 我的文档
    Computer,        // 我的电脑
    Volume,          // a mounted volume
    SystemVolume,    // the volume of "/"
    SystemFolders,   // 系统夹
    VirtualFolders,  // 虚拟夹
    Entry,           // a child of 系统夹 or 虚拟夹
};

struct TreeNode {
    NodeKind kind = NodeKind::Folder;
    std::string text;  // shown, UTF-8 (a folder name that is not UTF-8 shown lossily)
    // The folder's path (raw bytes); for 我的电脑, 系统夹 and 虚拟夹 their text.
    std::string path;
    std::string name;            // Folder: the raw name under its parent
    bool hasSubfolders = false;  // gets the placeholder child
    int number = 0;  // Entry: from 1 into the special-folder list or the virtual folders
};

// Everything the roots are built from.
struct TreeContext {
    std::string home;
    std::string desktop;
    std::string documents;
    std::vector<SpecialFolder> specialFolders;  // all 23, paths empty where unmapped
    std::vector<Volume> volumes;                // as the caller found them, "/" among them
    std::string dataFolder;
};

// The context of this user with the given volumes and data folder.
TreeContext MakeTreeContext(const UserEnvironment& env, std::vector<Volume> volumes,
                            std::string dataFolder);

// The roots in order: 桌面, 我的文档, 我的电脑, 系统夹, 虚拟夹 (the hidden ones left out).
std::vector<TreeNode> RootNodes(const TreeContext& context, const TreeSettings& settings);

// Whether a folder has anything below it: reads at most three entries, mask not applied.
bool HasSubfolders(const std::string& path);

// The subfolders of `path` as Folder nodes sorted by name, "." names and masked folders left
// out, links never followed. A folder that cannot be read has none. `cancel` may be null.
std::vector<TreeNode> ListSubfolders(const std::string& path, int mask,
                                     const std::atomic<bool>* cancel = nullptr);

// The children of any node: volumes, existing special folders, existing virtual folders, or
// subfolders.
std::vector<TreeNode> ChildNodes(const TreeNode& node, const TreeContext& context,
                                 const TreeSettings& settings,
                                 const std::atomic<bool>* cancel = nullptr);

// The path with trailing "/" removed ("/" itself stays).
std::string TrimTrailingSlashes(std::string_view path);

// Whether `path` is `base` or lies below it, comparing whole components with case.
bool IsPathWithin(std::string_view path, std::string_view base);

// The components of `path` below `base` (empty when equal or not within).
std::vector<std::string> ComponentsBelow(std::string_view path, std::string_view base);

// Where a navigation starts and what it descends.
struct TreeRoute {
    NodeKind root = NodeKind::Computer;  // Desktop, Documents, Volume or SystemVolume
    std::size_t volume = 0;              // with a volume root: index into context.volumes
    std::string base;                    // the root's path
    std::vector<std::string> components;
};

// The route to a path: under 桌面 when within the desktop, else under 我的文档 (when shown),
// else under the volume with the longest mount path holding it. Nullopt for a relative path or
// when no volume holds it.
std::optional<TreeRoute> RouteTo(std::string_view path, const TreeContext& context,
                                 const TreeSettings& settings);

}  // namespace proseloom
