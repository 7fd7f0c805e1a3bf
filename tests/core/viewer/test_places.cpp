/*
 * Checks where user folders and mounted volumes come from. DesktopFolder, DocumentsFolder and
 * SpecialFolders read user-dirs.dirs from the given config folder and fall back to defaults under
 * the home folder. ReadMountedVolumes parses a file in mounts format into a list that starts with
 * the root and holds real devices and network shares.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/viewer/places.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

TEST(Places, UserFoldersComeFromUserDirsWithDefaults) {
    testing::TempFolder dir;
    UserEnvironment env;
    env.home = "/home/u";
    env.xdgConfigHome = dir.Path().string();
    // Without a user-dirs.dirs file, the desktop is the home folder plus Desktop.
    EXPECT_EQ(DesktopFolder(env), "/home/u/Desktop");
    // $HOME expands to env.home, a trailing slash is dropped, a relative value is rejected, and
    // the comment line is skipped.
    testing::WriteBytes(dir.File("user-dirs.dirs"),
                        "# written by xdg-user-dirs-update\n"
                        "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                        "XDG_DOCUMENTS_DIR=\"/data/文档/\"\n"
                        "XDG_MUSIC_DIR=\"relative\"\n");
    EXPECT_EQ(DesktopFolder(env), "/home/u/桌面");
    EXPECT_EQ(DocumentsFolder(env), "/data/文档");
    const std::vector<SpecialFolder> special = SpecialFolders(env);
    // The list has 23 entries. Entry 2's name joins the folder's last component with Desktop in
    // parentheses.
    ASSERT_EQ(special.size(), 23u);
    EXPECT_EQ(special[2].name, "桌面(Desktop)");
    EXPECT_EQ(special[2].path, "/home/u/桌面");
    EXPECT_EQ(special[7].path, "");  // a relative value is no folder
    EXPECT_EQ(special[20].path, "/home/u");
}

TEST(Places, VolumesAreRootThenDevicesAndNetworkSharesWithoutPseudoMounts) {
    testing::TempFolder dir;
    fs::create_directory(dir.Path() / "u盘 1");
    fs::create_directory(dir.Path() / "share");
    // Mount paths in the file escape a space as \040, the usual form in a mounts file. The parsed
    // path holds the real space.
    const std::string mounted = dir.File("u盘\\0401");
    testing::WriteBytes(dir.File("mounts"),
                        "overlay / overlay rw 0 0\n"
                        "proc /proc proc rw 0 0\n"
                        "/dev/loop3 /snap/core squashfs ro 0 0\n"
                        "/dev/sdz1 " +
                            mounted +
                            " ext4 rw 0 0\n"
                            "server:/x " +
                            dir.File("share") +
                            " nfs4 rw 0 0\n"
                            "/dev/sdz9 /etc/hostname ext4 rw 0 0\n");
    // Of the six lines, three remain: the overlay root, the sdz1 device and the nfs share. The
    // proc entry, the squashfs mount and the mount of the single file /etc/hostname are all left
    // out.
    const std::vector<Volume> volumes = ReadMountedVolumes(dir.File("mounts"));
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].mountPath, "/");
    EXPECT_EQ(volumes[1].mountPath, dir.File("u盘 1"));
    EXPECT_EQ(volumes[2].kind, VolumeKind::Other);
    // A volume of kind Other is shown as a fixed label followed by its path in parentheses. A
    // volume with a name shows that name instead.
    EXPECT_EQ(VolumeText(volumes[2]), "其他盘 (" + dir.File("share") + ")");
    EXPECT_EQ(VolumeText({"/media/x", "资料", VolumeKind::Removable}), "资料 (/media/x)");
    // ReadMountPoints keeps every mount point in file order, pseudo mounts included.
    EXPECT_EQ(ReadMountPoints(dir.File("mounts"))[1], "/proc");
}

}  // namespace
}  // namespace proseloom
