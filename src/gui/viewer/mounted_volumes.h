#pragma once
// The volumes shown under 我的电脑, as Qt sees the mounts.
#include <string>
#include <vector>

#include "core/viewer/places.h"

namespace proseloom {

// One mount as the toolkit reports it.
struct MountFacts {
    std::string rootPath;
    std::string device;
    std::string fileSystem;
    std::string label;
};

// Whether a mount is a volume a person would pick: on a block device or a network file system;
// pseudo file systems and the mounts of sandboxes (snap, flatpak portals) are not.
bool IsUserVolume(const MountFacts& mount);

// "/" first, then the user volumes in the order given, each mount path once.
std::vector<Volume> VolumesOf(const std::vector<MountFacts>& mounts);

// VolumesOf the mounts of this system (QStorageInfo).
std::vector<Volume> MountedVolumes();

}  // namespace proseloom
