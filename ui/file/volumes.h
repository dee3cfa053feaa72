#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tavo {

// A mounted file system as the drive list shows it.
struct Volume {
    std::string root; // where it is mounted
    QString label;    // its name, or empty
};

// The mounted file systems that are ready, "/" first, the others by their mount point.
std::vector<Volume> mountedVolumes();

// The mount point of the volume that holds folder: the longest root that is a leading part
// of its path ("/" when no other is).
std::string volumeOf(const std::vector<Volume>& volumes, const std::string& folder);

} // namespace tavo
