#include "platform/posix/atomic_file.h"

#include "platform/posix/unique_fd.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavo {

namespace {

constexpr int kMostLinks = 40; // as the kernel's own limit on following links

// The new file is hidden and says whose it is; mkostemp fills in the six characters. While it
// is written its writer holds an exclusive lock on it, so a file of this name that nobody has
// locked was left by a writer that was killed.
constexpr char kNewFilePrefix[] = ".tavo-save-";
constexpr std::size_t kPrefixLength = sizeof kNewFilePrefix - 1;
constexpr std::size_t kRandomLength = 6;
constexpr int kMostCreations = 8;

// The name of the new file being filled, for removePartialFile.
char g_partial[PATH_MAX + 1];
volatile std::sig_atomic_t g_hasPartial = 0;

void notePartial(const char* name) {
    g_hasPartial = 0;
    if (std::strlen(name) <= PATH_MAX) {
        std::strcpy(g_partial, name);
        g_hasPartial = 1;
    }
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether name is what mkostemp makes of our pattern.
bool isNewFileName(const char* name) {
    if (std::strncmp(name, kNewFilePrefix, kPrefixLength) != 0 ||
        std::strlen(name) != kPrefixLength + kRandomLength) {
        return false;
    }
    for (const char* at = name + kPrefixLength; *at != '\0'; ++at) {
        const bool letter = (*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z');
        if (!letter && !(*at >= '0' && *at <= '9')) {
            return false;
        }
    }
    return true;
}

// Locks the file at path (a regular file of this user) and removes it, when no writer holds it:
// then it was left by a writer that was killed. False when a writer holds it.
bool removeIfLeftOver(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held {};
    struct stat named {};
    if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        held.st_uid != ::geteuid()) {
        return true;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return errno != EWOULDBLOCK;
    }
    // The name must still be the file locked: a writer that has just made its file locks it and
    // then checks that its name is still there, and makes another when it is not.
    if (::lstat(path.c_str(), &named) == 0 && sameFile(held, named)) {
        ::unlink(path.c_str());
    }
    return true;
}

// The folder a writer of this process last gave its file a name in, as that left it. A killed
// writer's file changes the folder it is made in, so while the folder is as our own last
// rename left it, and our sweep before that left no writer's file in it, nothing can have been
// left there since: a batch of many files into one folder need not list it for each.
// Timestamps may not tell apart two changes a few milliseconds apart, so a sweep is also due
// after a second.
struct SweptFolder {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    std::chrono::steady_clock::time_point swept;
};
constexpr std::chrono::seconds kSweepAtLeastEvery{1};
std::mutex g_sweptLock;
std::optional<SweptFolder> g_swept; // only while that sweep left the folder clear

std::optional<struct stat> folderState(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

bool unchangedSinceOurRename(const std::string& folder) {
    const std::optional<struct stat> now = folderState(folder);
    const std::lock_guard<std::mutex> hold(g_sweptLock);
    return now && g_swept && g_swept->device == now->st_dev && g_swept->inode == now->st_ino &&
           g_swept->changed.tv_sec == now->st_mtim.tv_sec &&
           g_swept->changed.tv_nsec == now->st_mtim.tv_nsec &&
           std::chrono::steady_clock::now() - g_swept->swept < kSweepAtLeastEvery;
}

// Notes the folder as this writer's rename (or removal) left it. swept: whether it swept first
// (else the earlier sweep's moment stays); clear: whether the folder is clear since then.
// errno stays as the writing left it.
void noteOurChange(const std::string& folder, bool swept, bool clear) {
    const int error = errno;
    const std::optional<struct stat> now = folderState(folder);
    errno = error;
    const std::lock_guard<std::mutex> hold(g_sweptLock);
    if (!now || !clear || (!swept && !g_swept)) {
        g_swept.reset();
        return;
    }
    const auto sweptAt = swept ? std::chrono::steady_clock::now() : g_swept->swept;
    g_swept = SweptFolder{now->st_dev, now->st_ino, now->st_mtim, sweptAt};
}

// Removes the new files that killed writers left in folder (empty: the current folder). False
// when files of writers still at work remain, which may be left without changing the folder.
bool removeLeftovers(const std::string& folder) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) {
        return false;
    }
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(listing)) {
        if (isNewFileName(entry->d_name)) {
            found.push_back(folder + entry->d_name);
        }
    }
    ::closedir(listing);
    bool clear = true;
    for (const std::string& path : found) {
        clear = removeIfLeftOver(path) && clear;
    }
    return clear;
}

// Creates the new file from its pattern and notes its name. Signals wait meanwhile, so a
// handler that ends the program never runs between the two and leaves the file behind.
UniqueFd createNoted(char* pattern) {
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    UniqueFd fd(::mkostemp(pattern, O_CLOEXEC));
    if (fd) {
        notePartial(pattern);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return fd;
}

// Creates the new file in folder, locked for as long as fd (or a duplicate) stays open.
UniqueFd createLocked(const std::string& folder, std::vector<char>& name) {
    for (int attempt = 0; attempt < kMostCreations; ++attempt) {
        const std::string pattern = folder + kNewFilePrefix + std::string(kRandomLength, 'X');
        name.assign(pattern.begin(), pattern.end());
        name.push_back('\0');
        UniqueFd fd = createNoted(name.data());
        if (!fd) {
            return fd;
        }
        // A file system without locks is written unlocked, and its leftovers stay.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            g_hasPartial = 0; // another save took it for a leftover and removes it
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) == 0 && ::lstat(name.data(), &named) == 0 &&
            sameFile(held, named)) {
            return fd;
        }
        g_hasPartial = 0; // removed as a leftover between its creation and the lock
    }
    return UniqueFd();
}

// What to give the new file besides its contents, and how it takes the target's name.
struct Likeness {
    mode_t mode = 0;
    std::optional<uid_t> owner;
    std::optional<gid_t> group;
    bool exchange = false; // exchange names with the old file instead of renaming over it
};

// Gives the complete new file the target's name; the old content, if any, is then gone.
bool putInPlace(const char* name, const std::string& target, bool exchange) {
    if (exchange && ::renameat2(AT_FDCWD, name, AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(name); // now the old content
        return true;
    }
    return ::rename(name, target.c_str()) == 0;
}

bool replaceWithNewFile(const std::string& target, const Likeness& like, const FileWriter& writer) {
    const std::string folder = folderOf(target);
    const bool sweep = !unchangedSinceOurRename(folder);
    const bool clear = !sweep || removeLeftovers(folder);
    std::vector<char> name;
    UniqueFd fd = createLocked(folder, name);
    if (!fd) {
        return false;
    }
    // The lock lasts until the file has its name: closing fd reports what the writing left
    // unreported, and the duplicate keeps the lock (it belongs to the open file) meanwhile.
    const UniqueFd lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (like.owner || like.group) {
        // The owner only comes back for a user allowed to give files away; the group for a
        // member of it. Whatever cannot be kept is not a reason to fail.
        if (::fchown(fd.get(), like.owner.value_or(uid_t(-1)), like.group.value_or(gid_t(-1))) !=
                0 &&
            like.group) {
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), uid_t(-1), *like.group);
        }
    }
    bool written = false;
    try {
        written = ::fchmod(fd.get(), like.mode) == 0 && writer(fd.get());
    } catch (...) {
        // A writer that runs out of memory part-way leaves nothing of its own either.
        ::unlink(name.data());
        g_hasPartial = 0;
        throw;
    }
    int error = errno;
    const bool closed = fd.close();
    error = written && !closed ? errno : error;
    const bool renamed = written && closed && putInPlace(name.data(), target, like.exchange);
    error = written && closed && !renamed ? errno : error;
    g_hasPartial = 0;
    if (!renamed) {
        ::unlink(name.data());
        errno = error; // the first failure's reason, for the caller's message
    }
    noteOurChange(folder, sweep, clear);
    return renamed;
}

// The path a chain of links ends at (itself when it is no link); nothing for a loop or an
// unreadable link. The end need not exist.
std::optional<std::string> finalTarget(std::string path) {
    for (int hops = 0; hops < kMostLinks; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t size = ::readlink(path.c_str(), link.data(), link.size());
        if (size <= 0 || std::size_t(size) >= link.size()) {
            return std::nullopt;
        }
        const std::string points(link.data(), std::size_t(size));
        path = points.front() == '/' ? points : folderOf(path) + points;
    }
    return std::nullopt;
}

bool writeInto(const std::string& path, const FileWriter& writer) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    return fd && writer(fd.get()) && fd.close();
}

} // namespace

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeFileAtomically(const std::string& target, mode_t mode, const FileWriter& writer) {
    return replaceWithNewFile(target, {mode, std::nullopt, std::nullopt}, writer);
}

bool replaceScratchFile(const std::string& target, mode_t mode, const FileWriter& writer) {
    return replaceWithNewFile(target, {mode, std::nullopt, std::nullopt, true}, writer);
}

bool writeOutputFile(const std::string& target, mode_t newFileMode, const FileWriter& writer) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
            return writeInto(target, writer); // also a pipe reached through /dev/stdout
        }
        const std::optional<std::string> path = finalTarget(target);
        struct stat reached {};
        // The end of the links must be the file itself (a link into /proc may name a file
        // that is gone).
        if (!S_ISREG(info.st_mode) || !path || ::stat(path->c_str(), &reached) != 0 ||
            reached.st_dev != info.st_dev || reached.st_ino != info.st_ino) {
            errno = S_ISDIR(info.st_mode) ? EISDIR : path ? EINVAL : ELOOP;
            return false;
        }
        return replaceWithNewFile(*path, {mode_t(info.st_mode & 07777), info.st_uid, info.st_gid},
                                  writer);
    }
    if (errno != ENOENT) {
        return false;
    }
    // Nothing there, or a link to nothing: the file is made where the links end.
    const std::optional<std::string> path = finalTarget(target);
    if (!path) {
        errno = ELOOP;
        return false;
    }
    return replaceWithNewFile(*path, {newFileMode, std::nullopt, std::nullopt}, writer);
}

void removePartialFile() {
    if (g_hasPartial) {
        ::unlink(g_partial);
    }
}

} // namespace tavo
