#include "platform/posix/atomic_file.h"

#include "platform/posix/unique_fd.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavo {

namespace {

constexpr int kMostLinks = 40; // as the kernel's own limit on following links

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
    std::string pattern = target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    UniqueFd fd = createNoted(name.data());
    if (!fd) {
        return false;
    }
    if (like.owner || like.group) {
        // The owner only comes back for a user allowed to give files away; the group for a
        // member of it. Whatever cannot be kept is not a reason to fail.
        if (::fchown(fd.get(), like.owner.value_or(uid_t(-1)), like.group.value_or(gid_t(-1))) !=
                0 &&
            like.group) {
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), uid_t(-1), *like.group);
        }
    }
    const bool written = ::fchmod(fd.get(), like.mode) == 0 && writer(fd.get());
    const bool closed = fd.close();
    const bool renamed = written && closed && putInPlace(name.data(), target, like.exchange);
    g_hasPartial = 0;
    if (!renamed) {
        ::unlink(name.data());
    }
    return renamed;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
    return path && replaceWithNewFile(*path, {newFileMode, std::nullopt, std::nullopt}, writer);
}

void removePartialFile() {
    if (g_hasPartial) {
        ::unlink(g_partial);
    }
}

} // namespace tavo
