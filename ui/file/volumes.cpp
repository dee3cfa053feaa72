#include "ui/file/volumes.h"

#include "platform/window/file_names.h"
#include <QStorageInfo>

#include <algorithm>
#include <map>

namespace tavo {

namespace {

// The path must end after the prefix or go on with a slash: "/mnt/a" holds "/mnt/a/b" but not
// "/mnt/ab".
bool holds(const std::string& root, const std::string& folder) {
    if (root == "/") {
        return true;
    }
    return folder.compare(0, root.size(), root) == 0 &&
           (folder.size() == root.size() || folder[root.size()] == '/');
}

std::vector<Volume>& standIns() {
    static std::vector<Volume> volumes;
    return volumes;
}

std::map<std::string, std::string>& foldersShown() {
    static std::map<std::string, std::string> folders;
    return folders;
}

} // namespace

void standInVolumes(std::vector<Volume> volumes) {
    standIns() = std::move(volumes);
}

std::vector<Volume> mountedVolumes() {
    if (!standIns().empty()) {
        return standIns();
    }
    // The root is put in first whatever the system reports, so the sort below can start at the
    // second entry.
    std::vector<Volume> volumes{{"/", {}}};
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady()) {
            continue;
        }
        const std::string root = window::fileNameBytes(storage.rootPath());
        const QString label = storage.name();
        if (root == "/") {
            volumes.front().label = label;
        } else if (!root.empty() && root.front() == '/') {
            volumes.push_back({root, label});
        }
    }
    std::sort(volumes.begin() + 1, volumes.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    // unique() drops neighbours only, so it relies on the sort having brought equal mount points
    // together.
    volumes.erase(std::unique(volumes.begin(), volumes.end(),
                              [](const Volume& a, const Volume& b) { return a.root == b.root; }),
                  volumes.end());
    return volumes;
}

// The longest match is the innermost mount: with "/", "/mnt" and "/mnt/a", the folder "/mnt/a/b"
// gives "/mnt/a".
std::string volumeOf(const std::vector<Volume>& volumes, const std::string& folder) {
    std::string best = "/";
    for (const Volume& volume : volumes) {
        if (holds(volume.root, folder) && volume.root.size() > best.size()) {
            best = volume.root;
        }
    }
    return best;
}

void rememberFolderOn(const std::string& root, const std::string& folder) {
    foldersShown()[root] = folder;
}

std::string folderLastShownOn(const std::string& root) {
    const auto found = foldersShown().find(root);
    return found == foldersShown().end() ? std::string() : found->second;
}

} // namespace tavo
