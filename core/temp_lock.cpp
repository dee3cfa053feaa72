/*
 * Marks the temporary picture as in use with a flock and removes pictures left behind. The lock
 * lasts as long as the descriptor kept in heldLock stays open. removeStaleTempFiles takes a file
 * as abandoned when its name, type, owner and age fit and it can get the lock itself.
 */
#include "core/temp_lock.h"

#include "platform/posix/unique_fd.h"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

namespace {

// reserveTempFile closes a new file before it is locked; this age limit keeps a sweep from
// removing the file in between.
constexpr std::time_t kGraceSeconds = 60;
constexpr std::size_t kRandomPart = 6;

// One descriptor for the whole program, so holding a new picture's lock gives up the former one.
UniqueFd& heldLock() {
    static UniqueFd fd;
    return fd;
}

UniqueFd openWithoutFollowing(int folder, const char* name) {
    return UniqueFd(
        ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
}

// Does not wait: a lock held elsewhere gives false at once. flock belongs to the opening, not the
// process, so the program's own lock in heldLock also blocks a second opening of that file.
bool tryLock(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool allOf(std::string_view text, int (*test)(int)) {
    for (char c : text) {
        if (!test(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Covers A to Z only, whereas std::isupper depends on the locale.
int isUpperLetter(int c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

void holdTempPictureLock(const std::string& path) {
    heldLock().reset(); // never keeps a replaced picture's space
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    // When the open or the lock fails, nothing is held and the caller is not told.
    if (fd && tryLock(fd.get())) {
        heldLock() = std::move(fd);
    }
}

void releaseTempPictureLock() {
    heldLock().reset();
}

bool isTempPictureName(const std::string& name) {
    std::string_view rest = name;
    const std::size_t tmp = rest.rfind(".TMP");
    if (rest.substr(0, 3) != "~TV" || tmp == std::string_view::npos) {
        return false;
    }
    // ".TMP" must end the name or be followed by a dot and six characters, as in
    // "~TV45296.TMP.a1b2c3".
    const std::string_view after = rest.substr(tmp + 4);
    if (!after.empty() && (after.size() != kRandomPart + 1 || after[0] != '.')) {
        return false;
    }
    // tmp is at least 3 because "~TV" holds no dot, so the subtraction cannot wrap. For
    // "~TV45296AB.TMP" the middle is "45296AB": five digits, then "AB".
    std::string_view middle = rest.substr(3, tmp - 3);
    std::size_t digits = 0;
    while (digits < middle.size() && std::isdigit(static_cast<unsigned char>(middle[digits]))) {
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    middle.remove_prefix(digits);
    if (!middle.empty() && middle[0] == '_') {
        // The six characters after "_" may be anything, matching the names mkostemps fills in.
        return middle.size() == kRandomPart + 1;
    }
    // An empty rest passes, which accepts the plain name without a suffix.
    return allOf(middle, isUpperLetter);
}

int removeStaleTempFiles(const std::string& folder) {
    const UniqueFd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) {
        return 0;
    }
    // fdopendir takes the descriptor over, so it gets its own.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(::fcntl(dirFd.get(), F_DUPFD_CLOEXEC, 0)),
                                            ::closedir);
    if (!dir) {
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isTempPictureName(entry->d_name)) {
            continue;
        }
        // Opened without blocking, so a FIFO with a fitting name cannot hold up the sweep.
        const UniqueFd fd = openWithoutFollowing(dirFd.get(), entry->d_name);
        struct stat info {};
        // The checks look at the opened file, not the name, and the lock comes last so that files
        // failing another check are not locked. The lock ends with fd at the close of each pass.
        if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || now - info.st_mtime < kGraceSeconds ||
            !tryLock(fd.get())) {
            continue;
        }
        // Still the file that was checked: the name may have been taken over meanwhile.
        struct stat current {};
        if (::fstatat(dirFd.get(), entry->d_name, &current, AT_SYMLINK_NOFOLLOW) == 0 &&
            current.st_ino == info.st_ino && current.st_dev == info.st_dev &&
            ::unlinkat(dirFd.get(), entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace tavo
