#include "ui/file/volumes.h"

#include <QFile>
#include <QStorageInfo>

#include <algorithm>

namespace tavo {

namespace {

bool holds(const std::string& root, const std::string& folder) {
    if (root == "/") {
        return true;
    }
    return folder.compare(0, root.size(), root) == 0 &&
           (folder.size() == root.size() || folder[root.size()] == '/');
}

} // namespace

std::vector<Volume> mountedVolumes() {
    std::vector<Volume> volumes{{"/", {}}};
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady()) {
            continue;
        }
        const std::string root = QFile::encodeName(storage.rootPath()).toStdString();
        const QString label = storage.name();
        if (root == "/") {
            volumes.front().label = label;
        } else if (!root.empty() && root.front() == '/') {
            volumes.push_back({root, label});
        }
    }
    std::sort(volumes.begin() + 1, volumes.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    volumes.erase(std::unique(volumes.begin(), volumes.end(),
                              [](const Volume& a, const Volume& b) { return a.root == b.root; }),
                  volumes.end());
    return volumes;
}

std::string volumeOf(const std::vector<Volume>& volumes, const std::string& folder) {
    std::string best = "/";
    for (const Volume& volume : volumes) {
        if (holds(volume.root, folder) && volume.root.size() > best.size()) {
            best = volume.root;
        }
    }
    return best;
}

} // namespace tavo
