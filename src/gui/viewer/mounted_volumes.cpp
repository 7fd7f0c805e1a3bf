/*
 * Turns the mounts Qt reports into the volumes list. MountedVolumes collects QStorageInfo facts
 * and VolumesOf puts "/" first, then appends each user volume once. IsUserVolume drops pseudo and
 * sandbox mounts, and KindOf classes what remains. The filtering works only on MountFacts, so it
 * runs the same on any given list as on the live one.
 */
#include "gui/viewer/mounted_volumes.h"

#include <QStorageInfo>
#include <algorithm>
#include <string_view>

namespace proseloom {
namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, start.size()) == start;
}

bool IsNetworkFileSystem(std::string_view type) {
    // Exact match on the type name; any type outside this set counts as local.
    for (std::string_view net : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"})
        if (type == net) return true;
    return false;
}

VolumeKind KindOf(const MountFacts& mount) {
    // Order matters: disc file systems win even when mounted under /media/, and network types are
    // ruled out before the path test.
    if (mount.fileSystem == "iso9660" || mount.fileSystem == "udf") return VolumeKind::Optical;
    if (IsNetworkFileSystem(mount.fileSystem)) return VolumeKind::Other;
    // Only these path prefixes mark removable media; every other mount is Fixed.
    if (StartsWith(mount.rootPath, "/media/") || StartsWith(mount.rootPath, "/run/media/"))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

}  // namespace

bool IsUserVolume(const MountFacts& mount) {
    // A mount at or under any of these paths is rejected before its file system or device is
    // looked at.
    for (std::string_view sandbox : {"/snap/", "/var/lib/snapd/", "/var/snap/", "/proc", "/sys",
                                     "/dev", "/boot/efi", "/run/user/"})
        if (mount.rootPath == sandbox || StartsWith(mount.rootPath, sandbox)) return false;
    if (mount.fileSystem == "squashfs") return false;  // snap images
    // Network mounts have no /dev/ device, so they are accepted before the device test.
    if (IsNetworkFileSystem(mount.fileSystem)) return true;
    // Local mounts need a block device path, and loop devices are refused.
    return StartsWith(mount.device, "/dev/") && !StartsWith(mount.device, "/dev/loop");
}

std::vector<Volume> VolumesOf(const std::vector<MountFacts>& mounts) {
    std::vector<Volume> volumes;
    // "/" always comes first, even when no mount reports it. Its label comes from the mount at
    // "/", and the last one wins if there are several.
    Volume root{"/", {}, VolumeKind::Fixed};
    for (const MountFacts& mount : mounts)
        if (mount.rootPath == "/") root.label = mount.label;
    volumes.push_back(root);
    for (const MountFacts& mount : mounts) {
        if (!IsUserVolume(mount)) continue;
        // A second mount at a path already listed is skipped, and so is "/" itself.
        const bool seen = std::any_of(volumes.begin(), volumes.end(), [&](const Volume& v) {
            return v.mountPath == mount.rootPath;
        });
        if (!seen) volumes.push_back({mount.rootPath, mount.label, KindOf(mount)});
    }
    return volumes;
}

std::vector<Volume> MountedVolumes() {
    std::vector<MountFacts> mounts;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        // Invalid entries are dropped; toStdString passes each QString on as UTF-8.
        if (!info.isValid()) continue;
        mounts.push_back({info.rootPath().toStdString(), info.device().toStdString(),
                          info.fileSystemType().toStdString(), info.name().toStdString()});
    }
    return VolumesOf(mounts);
}

}  // namespace proseloom
