/*
 * Chooses the folder and name of the temporary picture and reserves the name by creating the file.
 * The folder is taken from the environment and made absolute; reserveTempFile then tries one name
 * after another in it and has the created file locked. Names are appended to the folder directly,
 * so it must end in "/".
 */
#include "core/temp_location.h"

#include "core/temp_lock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tavo {
namespace {

// With a "/" added when it lacks one; empty when the variable is not given.
std::string folderOf(const char* value) {
    std::string folder = value ? value : "";
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    // A null pointer, "" and "/" have all become "/" by now and count as not given.
    return folder == "/" ? std::string() : folder;
}

// Bijective base 26: 1 -> "A", 26 -> "Z", 27 -> "AA".
std::string letterSuffix(int attempt) {
    std::string letters;
    while (attempt > 0) {
        // Taking one off first makes the letters run from 1 to 26 instead of 0 to 25: 28 becomes
        // 27, giving B, then 1 becomes 0, giving A, so "AB".
        --attempt;
        letters.insert(letters.begin(), char('A' + attempt % 26));
        attempt /= 26;
    }
    return letters;
}

// One plain name, 26 with one letter and 676 with two: attempts 0 to 702, the last being "ZZ".
constexpr int kMaxAttempts = 26 + 26 * 26 + 1;

} // namespace

std::string tempFolderFrom(const char* tmp, const char* temp, const char* tmpdir) {
    for (const char* value : {tmp, temp, tmpdir}) {
        std::string folder = folderOf(value);
        if (!folder.empty()) {
            return folder;
        }
    }
    return "/tmp/";
}

std::string absoluteFolder(const std::string& folder, const std::string& currentFolder) {
    if (folder.empty() || folder.front() == '/' || currentFolder.empty()) {
        return folder;
    }
    return currentFolder + (currentFolder.back() == '/' ? "" : "/") + folder;
}

std::string tempFolderFromEnvironment() {
    std::string current;
    // Given a null buffer, getcwd allocates the result, hence the free. If it fails, current stays
    // empty and a relative folder stays relative.
    if (char* cwd = ::getcwd(nullptr, 0)) {
        current = cwd;
        std::free(cwd);
    }
    return absoluteFolder(
        tempFolderFrom(std::getenv("TMP"), std::getenv("TEMP"), std::getenv("TMPDIR")), current);
}

int secondsSinceMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) {
        return 0;
    }
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

std::string tempFileNameFor(int seconds, int attempt) {
    return "~TV" + std::to_string(seconds) + letterSuffix(attempt) + ".TMP";
}

TempFileReservation reserveTempFile(const std::string& folder, int seconds) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::string name = tempFileNameFor(seconds, attempt);
        const std::string path = folder + name;
        int fd = -1;
        do {
            // O_EXCL makes the test and the creation one step, so two programs starting in the
            // same second cannot both get the name.
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            holdTempPictureLock(path);
            return {std::move(name), true};
        }
        // Only a taken name is worth another attempt; a missing folder, say, would fail for the
        // other names too.
        if (errno != EEXIST) {
            return {tempFileNameFor(seconds, 0), false};
        }
    }
    // Every lettered name is taken: a name nobody can guess, created the same safe way.
    std::string path = folder + "~TV" + std::to_string(seconds) + "_XXXXXX.TMP";
    // 4 is the length of ".TMP", which stays behind the replaced X's. The chosen characters are
    // written into path itself, so the name is cut from path afterwards.
    const int fd = ::mkostemps(path.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        return {tempFileNameFor(seconds, 0), false};
    }
    ::close(fd);
    holdTempPictureLock(path);
    return {path.substr(folder.size()), true};
}

} // namespace tavo
