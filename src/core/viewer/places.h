#pragma once
// Where the folder tree's roots point on this platform: the user's XDG folders, the special
// folders that have a counterpart here, and the mounted volumes.
#include <map>
#include <string>
#include <vector>

namespace proseloom {

// The parts of the environment the places are read from, gathered so tests can set them.
struct UserEnvironment {
    std::string home;           // $HOME
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME, empty: ~/.config
    std::string xdgDataHome;    // $XDG_DATA_HOME, empty: ~/.local/share
    std::string xdgCacheHome;   // $XDG_CACHE_HOME, empty: ~/.cache
    std::string tempFolder;     // $TMPDIR, empty: /tmp
};

// The running process's environment.
UserEnvironment CurrentUserEnvironment();

// The XDG user folders ("XDG_DESKTOP_DIR" -> path) of user-dirs.dirs in the config folder, with
// $HOME expanded; folders the file does not name are missing from the map.
std::map<std::string, std::string> ReadUserDirs(const UserEnvironment& env);

// The desktop and documents folders (XDG, else ~/Desktop and ~/Documents).
std::string DesktopFolder(const UserEnvironment& env);
std::string DocumentsFolder(const UserEnvironment& env);

// One of the 23 special folders; `path` is empty where this platform has no counterpart.
struct SpecialFolder {
    std::string name;  // as shown, e.g. "桌面(Desktop)"
    std::string path;
};

// The 23 special folders in their fixed order, mapped to their XDG or FHS counterparts.
std::vector<SpecialFolder> SpecialFolders(const UserEnvironment& env);

enum class VolumeKind { Fixed, Removable, Optical, Other };

// A mounted volume shown under 我的电脑 (the window gets them from its toolkit).
struct Volume {
    std::string mountPath;
    std::string label;  // may be empty
    VolumeKind kind = VolumeKind::Fixed;
};

// "光盘", "移动盘", "硬盘" or "其他盘".
const char* VolumeKindName(VolumeKind kind);

// The node text: the label, else the kind name, then " (" mount path ")".
std::string VolumeText(const Volume& volume);

// "/" first, then the volumes of a mount table (/proc/self/mounts format) on block devices or
// network file systems; pseudo and sandbox mounts are skipped, each path once. Labels come from
// /dev/disk/by-label, kinds from /sys/block.
std::vector<Volume> ReadMountedVolumes(const std::string& mountTable = "/proc/self/mounts");

// The mount points of a mount table, escapes (\040 ...) decoded, in the table's order.
std::vector<std::string> ReadMountPoints(const std::string& mountTable = "/proc/self/mounts");

}  // namespace proseloom
