/*
 * Tests the folder tree model: containment of one path in another by whole components, routing an
 * absolute path to the root node it belongs under, listing subfolders under masks, and the root
 * nodes with their children. TreeContext supplies the desktop, documents folder, volumes and
 * special folders, while TreeSettings decides which roots are hidden; RouteTo, RootNodes and
 * ChildNodes each take both, so every test builds them before calling.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/viewer/directory_tree.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// Collects each node's display text in order so a whole list can be compared at once.
std::vector<std::string> Texts(const std::vector<TreeNode>& nodes) {
    std::vector<std::string> texts;
    for (const TreeNode& node : nodes) texts.push_back(node.text);
    return texts;
}

// Trailing and doubled slashes are ignored but letter case is not, and a base only counts when it
// ends at a component boundary, as Desktop2 against Desktop shows. ComponentsBelow returns the
// parts under the base with empty ones dropped, and nothing for a path outside it.
TEST(IsPathWithin, ComparesWholeComponentsWithCase) {
    const struct {
        const char* path;
        const char* base;
        bool within;
    } cases[] = {
        {"/home/u/Desktop/x", "/home/u/Desktop", true},
        {"/home/u/Desktop", "/home/u/Desktop/", true},
        {"/home/u/Desktop//", "/home/u/Desktop", true},
        {"/home/u/Desktop2/x", "/home/u/Desktop", false},
        {"/home/u/desktop/x", "/home/u/Desktop", false},
        {"/home/u", "/home/u/Desktop", false},
        {"/anything", "/", true},
        {"/", "/", true},
        {"", "/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPathWithin(c.path, c.base), c.within) << c.path << " in " << c.base;
    EXPECT_EQ(ComponentsBelow("/home/u/Desktop/a//b/", "/home/u/Desktop"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ComponentsBelow("/home/u/Desktop2/a", "/home/u/Desktop").empty());
}

// Each case gives the expected root kind, volume index and the components left below that root.
// Desktop and Documents win over the system volume only on real containment; a path on the
// removable volume routes to index 1, while the sibling name 盘2 falls back to the system volume at
// index 0 with every component from "/".
TEST(RouteTo, StartsUnderTheDesktopOnlyForPathsReallyWithinIt) {
    TreeContext context;
    context.desktop = "/home/u/Desktop";
    context.documents = "/home/u/Documents";
    context.volumes = {{"/", "", VolumeKind::Fixed}, {"/media/u/盘", "", VolumeKind::Removable}};
    TreeSettings settings;
    const struct {
        const char* path;
        NodeKind root;
        std::size_t volume;
        std::vector<std::string> components;
    } cases[] = {
        {"/home/u/Desktop/文章/", NodeKind::Desktop, 0, {"文章"}},
        {"/home/u/Desktop", NodeKind::Desktop, 0, {}},
        {"/home/u/Desktop2/x", NodeKind::SystemVolume, 0, {"home", "u", "Desktop2", "x"}},
        {"/home/u/Documents/a", NodeKind::Documents, 0, {"a"}},
        {"/media/u/盘/a/b", NodeKind::Volume, 1, {"a", "b"}},
        {"/media/u/盘2", NodeKind::SystemVolume, 0, {"media", "u", "盘2"}},
    };
    for (const auto& c : cases) {
        const std::optional<TreeRoute> route = RouteTo(c.path, context, settings);
        ASSERT_TRUE(route) << c.path;
        EXPECT_EQ(route->root, c.root) << c.path;
        EXPECT_EQ(route->volume, c.volume) << c.path;
        EXPECT_EQ(route->components, c.components) << c.path;
    }
    // Hiding documents sends its paths to the system volume; a relative path gets no route, and
    // with no volumes an absolute path outside desktop and documents gets none either.
    settings.hideDocuments = true;
    EXPECT_EQ(RouteTo("/home/u/Documents/a", context, settings)->root, NodeKind::SystemVolume);
    EXPECT_FALSE(RouteTo("relative/path", context, settings));
    context.volumes.clear();
    EXPECT_FALSE(RouteTo("/srv/x", context, settings));
}

// Only folders are listed and sorted: the plain file and the symlink to b are left out, c reports
// a subfolder because of deep, kMaskHidden drops the dot folder and a missing folder yields an
// empty list.
TEST(ListSubfolders, SortsFoldersAppliesTheMaskAndNeverFollowsLinks) {
    testing::TempFolder dir;
    for (const char* name : {"b", "A", ".hidden", "c/deep"})
        fs::create_directories(dir.Path() / name);
    testing::WriteBytes(dir.File("file.txt"), "");
    fs::create_directory_symlink(dir.Path() / "b", dir.Path() / "link");
    const std::string root = dir.Path().string();

    // Mask 0 hides nothing, so the dot folder is listed and comes first.
    const std::vector<TreeNode> all = ListSubfolders(root, 0);
    EXPECT_EQ(Texts(all), (std::vector<std::string>{".hidden", "A", "b", "c"}));
    EXPECT_EQ(all[3].path, root + "/c");
    EXPECT_EQ(all[3].name, "c");
    EXPECT_TRUE(all[3].hasSubfolders);
    // all[2] is b, which has no folder of its own beneath it.
    EXPECT_FALSE(all[2].hasSubfolders);
    EXPECT_EQ(Texts(ListSubfolders(root, kMaskHidden)), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_TRUE(ListSubfolders(dir.File("missing"), 0).empty());
}

// /proc and /sys count as system folders: kMaskSystem hides both, and without a mask /proc appears
// exactly once. Where either is absent the test is skipped.
TEST(ListSubfolders, PseudoFileSystemsAreSystemFolders) {
    if (!fs::exists("/proc/self") || !fs::exists("/sys/kernel")) GTEST_SKIP() << "no /proc";
    const std::vector<std::string> shown = Texts(ListSubfolders("/", kMaskSystem));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "proc"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "sys"), 0);
    const std::vector<std::string> every = Texts(ListSubfolders("/", 0));
    EXPECT_EQ(std::count(every.begin(), every.end(), "proc"), 1);
}

// Any entry, a plain file included, makes the answer true; an empty folder and a missing one both
// give false.
TEST(HasSubfolders, AnyEntryCountsAndNothingIsFalse) {
    testing::TempFolder dir;
    EXPECT_FALSE(HasSubfolders(dir.Path().string()));
    testing::WriteBytes(dir.File("a"), "");
    EXPECT_TRUE(HasSubfolders(dir.Path().string()));
    EXPECT_FALSE(HasSubfolders(dir.File("missing")));
}

// Five roots appear in a fixed order. Children of the special and virtual roots skip entries whose
// path is empty or does not exist, and each kept child's number is its 1-based position in the
// list it came from: the desktop special folder is first, so 1, and v is second among the virtual
// folders, so 2. A virtual folder with empty text shows its folder name.
TEST(RootNodes, FollowTheHiddenRootsAndFillTheSpecialOnes) {
    testing::TempFolder dir;
    fs::create_directories(dir.Path() / "Desktop" / "x");
    fs::create_directories(dir.Path() / "v");
    TreeContext context;
    context.desktop = dir.File("Desktop");
    context.documents = dir.File("Documents");
    context.volumes = {{"/", "", VolumeKind::Fixed}};
    context.specialFolders = {{"桌面(Desktop)", context.desktop},
                              {"收藏夹(Favorites)", {}},
                              {"不存在", dir.File("none")}};
    TreeSettings settings;
    settings.virtualFolders = {{dir.File("gone"), "没了"}, {dir.File("v"), ""}};
    const std::vector<TreeNode> roots = RootNodes(context, settings);
    EXPECT_EQ(Texts(roots),
              (std::vector<std::string>{"桌面", "我的文档", "我的电脑", "系统夹", "虚拟夹"}));
    // The desktop has x beneath it; the documents folder was never created, so it reports no
    // subfolders.
    EXPECT_TRUE(roots[0].hasSubfolders);
    EXPECT_FALSE(roots[1].hasSubfolders);

    const std::vector<TreeNode> volumes = ChildNodes(roots[2], context, settings);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].kind, NodeKind::SystemVolume);
    // The fixed volume at "/" becomes the system volume, labelled with its mount path.
    EXPECT_EQ(volumes[0].text, "硬盘 (/)");
    const std::vector<TreeNode> special = ChildNodes(roots[3], context, settings);
    ASSERT_EQ(Texts(special), (std::vector<std::string>{"桌面(Desktop)"}));
    EXPECT_EQ(special[0].number, 1);
    const std::vector<TreeNode> virtuals = ChildNodes(roots[4], context, settings);
    ASSERT_EQ(Texts(virtuals), (std::vector<std::string>{"v"}));
    EXPECT_EQ(virtuals[0].number, 2);
    EXPECT_EQ(Texts(ChildNodes(roots[0], context, settings)), (std::vector<std::string>{"x"}));

    // With documents, system folders and virtual folders all hidden, only the desktop and computer
    // roots remain.
    settings.hideDocuments = settings.hideSystemFolders = settings.hideVirtualFolders = true;
    EXPECT_EQ(Texts(RootNodes(context, settings)), (std::vector<std::string>{"桌面", "我的电脑"}));
}

}  // namespace
}  // namespace proseloom
