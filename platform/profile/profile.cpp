#include "platform/profile/profile.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/unique_fd.h"
#include "platform/profile/ini_text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo::profile {

namespace {

// A profile holds a handful of short lines; anything much larger is not one of ours, and
// reading it whole at every call would be the only way it could hurt.
constexpr off_t kMaxProfileBytes = off_t(1) << 20;

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

std::string configFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        return config;
    }
    const std::string home = homeFolder();
    return home.empty() ? "" : home + "/.config";
}

struct ProfileFile {
    bool usable = false; // missing, or a regular file that was read whole
    bool exists = false;
    mode_t mode = 0;
    std::string text;
};

ProfileFile readProfileFile(const std::string& path) {
    ProfileFile file;
    if (path.empty()) {
        return file;
    }
    // O_NONBLOCK keeps a FIFO at the profile's name from holding the program up.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        file.usable = errno == ENOENT;
        return file;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxProfileBytes) {
        return file;
    }
    file.exists = true;
    file.mode = info.st_mode & 07777;
    file.text.resize(std::size_t(info.st_size));
    if (!preadFully(fd.get(), file.text.data(), file.text.size(), 0)) {
        return file;
    }
    file.usable = true;
    return file;
}

// Creates the profile's folder (and its parents) owner-only, as configuration folders are.
bool makeFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    const std::string folder = path.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    return makeFolderOf(folder) && (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

} // namespace

std::string profilePath() {
    const std::string folder = configFolder();
    return folder.empty() ? "" : folder + "/tavo/tavo.ini";
}

std::optional<std::string> readProfileString(const std::string& section, const std::string& key) {
    const ProfileFile file = readProfileFile(profilePath());
    if (!file.usable) {
        return std::nullopt;
    }
    return findIniValue(file.text, section, key);
}

bool writeProfileString(const std::string& section, const std::string& key,
                        const std::string& value) {
    return writeProfileStrings({{section, key, value}});
}

bool writeProfileStrings(const std::vector<ProfileEntry>& entries) {
    const std::string path = profilePath();
    std::vector<const ProfileEntry*> writable;
    for (const ProfileEntry& entry : entries) {
        if (isWritableIniEntry(entry.section, entry.key, entry.value)) {
            writable.push_back(&entry);
        }
    }
    if (path.empty() || writable.empty()) {
        return false;
    }
    const ProfileFile file = readProfileFile(path);
    // A profile made read-only stays as it is (also for a user whom permissions do not stop).
    const bool readOnly =
        file.exists && ((file.mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
    if (!file.usable || readOnly || !makeFolderOf(path)) {
        return false;
    }
    std::string text = file.text;
    for (const ProfileEntry* entry : writable) {
        text = withIniValue(text, entry->section, entry->key, entry->value);
    }
    // Through a link (as dotfile managers make) to the file it names, keeping its mode.
    return writeOutputFile(path, defaultFileMode(),
                           [&text](int fd) { return writeFully(fd, text.data(), text.size()); });
}

} // namespace tavo::profile
