/*
 * Works out the user's folders and the mounted volumes for the viewer. Folder paths come from the
 * environment captured in a UserEnvironment and from user-dirs.dirs under the config folder, with
 * fallbacks under the home folder when an entry is missing. Volumes come from a mount table: each
 * line is split into source, mount path and type, with octal escapes decoded, then filtered. Each
 * volume gets a label from /dev/disk/by-label and a kind from the network type list, the device
 * name or the removable flag under /sys/class/block. Every call reads its files anew and nothing
 * is cached.
 */
#include "core/viewer/places.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace proseloom {

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    // An unset variable and an empty one both give an empty string, so OrDefault treats them
    // alike.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string OrDefault(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

std::string ConfigHome(const UserEnvironment& env) {
    return OrDefault(env.xdgConfigHome, env.home + "/.config");
}

std::string UserDir(const UserEnvironment& env, const char* key) {
    // Reads user-dirs.dirs again on each call; an absent key gives an empty string.
    const auto dirs = ReadUserDirs(env);
    const auto found = dirs.find(key);
    return found == dirs.end() ? std::string{} : found->second;
}

// "\040" and the like in a mount table field.
std::string DecodeMountField(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, into one byte: "\040" gives
        // 4*8 = 32, a space. Any other backslash is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1,
                        field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            // Together with the loop's own step, this skips all four characters of the escape.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

struct MountLine {
    std::string source;
    std::string mountPath;
    std::string type;
};

std::vector<MountLine> ReadMountTable(const std::string& table) {
    std::vector<MountLine> mounts;
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, path, type;
        // A line with fewer than three fields is skipped, and a table that cannot be opened yields
        // an empty list. The type field is not decoded.
        if (!(fields >> source >> path >> type)) continue;
        mounts.push_back({DecodeMountField(source), DecodeMountField(path), type});
    }
    return mounts;
}

bool IsNetworkType(const std::string& type) {
    static const std::array<const char*, 11> kTypes = {
        "nfs", "nfs4", "cifs",      "smb3",  "smbfs",      "fuse.sshfs",
        "afs", "ceph", "glusterfs", "davfs", "fuse.rclone"};
    // Only exact matches count, so a type such as "fuse.other" is not treated as network.
    return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// Snap images, loop devices and sandbox mounts hold no user's files.
bool IsSandbox(const MountLine& mount) {
    // rfind(x, 0) == 0 is a prefix test.
    return mount.type == "squashfs" || mount.source.rfind("/dev/loop", 0) == 0 ||
           mount.mountPath.rfind("/snap/", 0) == 0 ||
           mount.mountPath.rfind("/var/lib/snapd/", 0) == 0 || mount.type == "fuse.portal";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    // Returns empty, not the input, when the path cannot be resolved. LabelOf returns before
    // comparing in that case, so an empty result never matches.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string{};
}

// "\x20" in a by-label link name.
std::string DecodeLabel(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned value = 0;
        const char* digits = name.data() + i + 2;
        // Decodes only when "\x" is followed by two hex digits inside the name: "My\x20Disk" gives
        // "My Disk". The digits pointer is read only after the bounds check passes.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::from_chars(digits, digits + 2, value, 16).ptr == digits + 2) {
            out += static_cast<char>(value);
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string LabelOf(const std::string& device) {
    const std::string real = RealPath(device);
    std::error_code ec;
    if (real.empty()) return {};
    // Each by-label link is resolved and compared with the resolved device, and the first match
    // names it. The error code makes a missing by-label folder yield no entries instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator("/dev/disk/by-label", ec))
        if (RealPath(entry.path().string()) == real)
            return DecodeLabel(entry.path().filename().string());
    return {};
}

VolumeKind KindOf(const MountLine& mount) {
    // The checks run in order: network type, then an optical "/dev/sr" source, then Fixed for a
    // source that does not resolve under /dev/, including one that does not resolve at all.
    if (IsNetworkType(mount.type)) return VolumeKind::Other;
    if (mount.source.rfind("/dev/sr", 0) == 0) return VolumeKind::Optical;
    const std::string real = RealPath(mount.source);
    if (real.rfind("/dev/", 0) != 0) return VolumeKind::Fixed;
    // A partition's own folder has no "removable"; its disk's folder, one level up, has.
    const std::string block = RealPath("/sys/class/block/" + real.substr(5));
    for (const std::string& folder : {block, block + "/.."}) {
        std::ifstream flag(folder + "/removable");
        char value = 0;
        // The first readable flag decides: '1' is Removable and anything else is Fixed. When
        // neither flag can be read, the volume is Fixed.
        if (flag >> value) return value == '1' ? VolumeKind::Removable : VolumeKind::Fixed;
    }
    return VolumeKind::Fixed;
}

}  // namespace

UserEnvironment CurrentUserEnvironment() {
    return {Env("HOME"), Env("XDG_CONFIG_HOME"), Env("XDG_DATA_HOME"), Env("XDG_CACHE_HOME"),
            Env("TMPDIR")};
}

std::map<std::string, std::string> ReadUserDirs(const UserEnvironment& env) {
    std::map<std::string, std::string> dirs;
    std::ifstream in(ConfigHome(env) + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // For a line such as XDG_DESKTOP_DIR="$HOME/Desktop", the key is the text before the first
        // '='. The value has its surrounding quotes removed and a leading "$HOME" replaced, so it
        // becomes home + "/Desktop".
        if (line.empty() || line[0] == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = env.home + value.substr(5);
        // Only "$HOME" is expanded, so a value that is still not absolute, or is empty, is
        // dropped. Trailing slashes are then trimmed, except for a lone "/".
        if (value.empty() || value[0] != '/') continue;
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // A later line with the same key wins, and a missing file gives an empty map.
        dirs[key] = value;
    }
    return dirs;
}

std::string DesktopFolder(const UserEnvironment& env) {
    // The fallback applies only when user-dirs.dirs has no usable entry for the key.
    return OrDefault(UserDir(env, "XDG_DESKTOP_DIR"), env.home + "/Desktop");
}

std::string DocumentsFolder(const UserEnvironment& env) {
    return OrDefault(UserDir(env, "XDG_DOCUMENTS_DIR"), env.home + "/Documents");
}

std::vector<SpecialFolder> SpecialFolders(const UserEnvironment& env) {
    // The entries keep a fixed order. Those with no folder here carry an empty path, as do music,
    // pictures and videos when user-dirs.dirs lacks them.
    const std::string data = OrDefault(env.xdgDataHome, env.home + "/.local/share");
    const std::string config = ConfigHome(env);
    return {
        {"我的文档(Personal)", DocumentsFolder(env)},
        {"收藏夹(Favorites)", {}},
        {"桌面(Desktop)", DesktopFolder(env)},
        {"字体(Fonts)", "/usr/share/fonts"},
        {"开始菜单(Start Menu)", data + "/applications"},
        {"程序菜单(Programs)", "/usr/share/applications"},
        {"启动菜单(Startup)", config + "/autostart"},
        {"我的音乐(My Music)", UserDir(env, "XDG_MUSIC_DIR")},
        {"我的图片(My Pictures)", UserDir(env, "XDG_PICTURES_DIR")},
        {"我的视频(My Video)", UserDir(env, "XDG_VIDEOS_DIR")},
        {"IE 缓存(Cache)", OrDefault(env.xdgCacheHome, env.home + "/.cache")},
        {"网页信息(Cookies)", {}},
        {"网址历史(History)", {}},
        {"网上邻居(NetHood)", {}},
        {"发送到(SendTo)", {}},
        {"临时文件(Temp)", OrDefault(env.tempFolder, "/tmp")},
        {"系统盘(SystemDrive)", "/"},
        {"系统根(SystemRoot)", "/usr"},
        {"程序(ProgramFiles)", "/opt"},
        {"共用程序(CommonProgramFiles)", "/usr/share"},
        {"当前用户(UserSproFile)", env.home},
        {"所有用户(AllUserSproFile)", {}},
        {"应用程序数据(AppData)", config},
    };
}

const char* VolumeKindName(VolumeKind kind) {
    switch (kind) {
        case VolumeKind::Optical:
            return "光盘";
        case VolumeKind::Removable:
            return "移动盘";
        case VolumeKind::Fixed:
            return "硬盘";
        case VolumeKind::Other:
            break;
    }
    // VolumeKind::Other, and any value the switch does not name, gets the generic name.
    return "其他盘";
}

std::string VolumeText(const Volume& volume) {
    // The label is shown when known, else the kind's name, followed by the mount path in
    // parentheses.
    const std::string name = volume.label.empty() ? VolumeKindName(volume.kind) : volume.label;
    return name + " (" + volume.mountPath + ")";
}

std::vector<std::string> ReadMountPoints(const std::string& mountTable) {
    std::vector<std::string> points;
    // Every line's mount path is kept, sandbox mounts and duplicates included, unlike
    // ReadMountedVolumes.
    for (const MountLine& mount : ReadMountTable(mountTable)) points.push_back(mount.mountPath);
    return points;
}

std::vector<Volume> ReadMountedVolumes(const std::string& mountTable) {
    // Root is seeded as a fixed volume, so it is listed even when the table cannot be read.
    std::vector<Volume> volumes = {{"/", {}, VolumeKind::Fixed}};
    for (const MountLine& mount : ReadMountTable(mountTable)) {
        const bool device = mount.source.rfind("/dev/", 0) == 0;
        // Only device sources, network types and the root mount are kept; mounts whose source is
        // none of these are dropped here.
        if (!device && !IsNetworkType(mount.type) && mount.mountPath != "/") continue;
        if (IsSandbox(mount)) continue;
        // Files bind-mounted by containers (/etc/hosts) are no volumes.
        if (mount.mountPath != "/" && !IsFolder(mount.mountPath)) continue;
        // Only device sources get a label lookup; network volumes have no label.
        Volume volume{mount.mountPath, device ? LabelOf(mount.source) : std::string{},
                      KindOf(mount)};
        const auto same = std::find_if(volumes.begin(), volumes.end(), [&](const Volume& v) {
            return v.mountPath == volume.mountPath;
        });
        // A repeated mount path keeps the earlier entry's position in the list, and a root line
        // from the table replaces the seeded entry.
        if (same != volumes.end()) {
            *same = volume;  // a later mount hides the earlier one
        } else {
            volumes.push_back(volume);
        }
    }
    return volumes;
}

}  // namespace proseloom
