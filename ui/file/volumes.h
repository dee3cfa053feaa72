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
// Makes mountedVolumes() give volumes instead (folders taken for mount points), for tests;
// an empty list goes back to the real ones.
void standInVolumes(std::vector<Volume> volumes);

// The mount point of the volume that holds folder: the longest root that is a leading part
// of its path ("/" when no other is).
std::string volumeOf(const std::vector<Volume>& volumes, const std::string& folder);

// The folder last shown on each volume, kept for the rest of the run (as each drive kept its
// own current folder for the process): choosing the volume again goes back there.
void rememberFolderOn(const std::string& root, const std::string& folder);
// Empty when nothing was shown on the volume yet.
std::string folderLastShownOn(const std::string& root);

} // namespace tavo
