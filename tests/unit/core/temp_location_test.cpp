/*
 * Follows a temporary picture from the choice of its folder and name to its removal. The folder
 * comes from the environment, the name from a number of seconds plus an attempt count, and
 * reserveTempFile creates the first free name and locks it. removeStaleTempFiles later deletes old
 * files of that naming which nobody holds. The lock belongs to the whole process and sticks to a
 * file, not to a name, so it has to be taken again after the file is replaced and released before
 * the program's own picture can count as stale.
 */
#include "core/temp_location.h"
#include "core/temp_lock.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavo {
namespace {

// The three variables as the environment would give them, with null for unset. They are passed as
// arguments, so these cases leave the real environment alone.
struct FolderCase {
    const char* tmp;
    const char* temp;
    const char* tmpdir;
    const char* expected;
};

TEST(TempLocation, FolderComesFromTmpThenTempThenTmpdirThenSlashTmp) {
    const FolderCase cases[] = {
        {"/a", "/b", "/c", "/a/"},
        {"/a/", nullptr, nullptr, "/a/"},
        {nullptr, "/b", nullptr, "/b/"}, // TEMP without a trailing slash gets one
        {"", "/b/", nullptr, "/b/"},
        {"/", "/b", nullptr, "/b/"}, // TMP that is only "/" counts as unset
        {nullptr, nullptr, "/c", "/c/"},
        {nullptr, "/", "/c", "/c/"},
        {nullptr, nullptr, nullptr, "/tmp/"},
        {"", "", "", "/tmp/"},
    };
    for (const FolderCase& c : cases) {
        EXPECT_EQ(tempFolderFrom(c.tmp, c.temp, c.tmpdir), c.expected)
            << (c.tmp ? c.tmp : "(unset)") << " " << (c.temp ? c.temp : "(unset)");
    }
}

TEST(TempLocation, NamesAddLettersBeforeTheDot) {
    // Attempt 0 adds no letter, 1 to 26 add A to Z, and 27 starts the pairs at AA. 86399 is the
    // last second of a day.
    EXPECT_EQ(tempFileNameFor(12345, 0), "~TV12345.TMP");
    EXPECT_EQ(tempFileNameFor(12345, 1), "~TV12345A.TMP");
    EXPECT_EQ(tempFileNameFor(12345, 26), "~TV12345Z.TMP");
    EXPECT_EQ(tempFileNameFor(0, 27), "~TV0AA.TMP");
    EXPECT_EQ(tempFileNameFor(86399, 0), "~TV86399.TMP");
}

TEST(TempLocation, SecondsSinceMidnightLieInADay) {
    const int seconds = secondsSinceMidnight();
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 86400);
}

TEST(TempLocation, ReservationCreatesAnOwnerOnlyFileAndSkipsTakenNames) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/";
    const TempFileReservation first = reserveTempFile(folder, 5);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.name, "~TV5.TMP");
    struct stat info {};
    ASSERT_EQ(::stat((folder + first.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);

    // The earlier files still exist, so the same number moves on by one letter with each call.
    EXPECT_EQ(reserveTempFile(folder, 5).name, "~TV5A.TMP");
    EXPECT_EQ(reserveTempFile(folder, 5).name, "~TV5B.TMP");
}

TEST(TempLocation, ReservationDoesNotFollowALinkAtTheName) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/";
    const std::string target = dir.file("elsewhere");
    // The link leads nowhere. Creating a file through it would make "elsewhere", so the name has
    // to count as taken although nothing can be opened there.
    ASSERT_EQ(::symlink(target.c_str(), (folder + "~TV7.TMP").c_str()), 0);
    const TempFileReservation reserved = reserveTempFile(folder, 7);
    EXPECT_TRUE(reserved.created);
    EXPECT_EQ(reserved.name, "~TV7A.TMP");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(TempLocation, MissingFolderKeepsThePlainName) {
    test::TempDir dir;
    const TempFileReservation reserved = reserveTempFile(dir.file("missing") + "/", 9);
    // Another letter would not help when the folder is missing, so the plain name comes back with
    // created unset; callers must check that flag.
    EXPECT_FALSE(reserved.created);
    EXPECT_EQ(reserved.name, "~TV9.TMP");
}

TEST(TempLocation, WhenEveryLetteredNameIsTakenAnUnpredictableNameIsCreated) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/";
    std::vector<std::string> names;
    // Attempts 0 to 702 cover the plain name, 26 single letters and 26 * 26 = 676 pairs, 703 names
    // in all.
    for (int attempt = 0; attempt < 26 + 26 * 26 + 1; ++attempt) {
        names.push_back(tempFileNameFor(3, attempt));
        test::writeBytes(folder + names.back(), "");
    }
    const TempFileReservation first = reserveTempFile(folder, 3);
    const TempFileReservation second = reserveTempFile(folder, 3);
    ASSERT_TRUE(first.created);
    // The fallback name must still be recognised as a temporary picture, or the cleaning at
    // start-up would pass it by.
    EXPECT_TRUE(isTempPictureName(first.name)) << first.name;
    EXPECT_EQ(first.name.substr(0, 5), "~TV3_");
    EXPECT_NE(first.name, second.name);
    EXPECT_EQ(std::count(names.begin(), names.end(), first.name), 0);
    struct stat info {};
    ASSERT_EQ(::lstat((folder + first.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The lock would otherwise stay with the process after this test's folder is gone.
    releaseTempPictureLock();
}

TEST(TempLocation, ARelativeFolderIsFixedOnceFromTheCurrentFolder) {
    test::TempDir dir;
    // The current folder and TMP are shared by the whole process, so both are put back before the
    // test ends.
    const std::filesystem::path before = std::filesystem::current_path();
    ::setenv("TMP", ".", 1);
    std::filesystem::current_path(dir.path());
    const std::string folder = tempFolderFromEnvironment();
    std::filesystem::current_path("/"); // as the file chooser changes folder
    // "." first gets its slash and then the current folder in front, which gives "/./" at the end.
    // The dot is not removed, so the next check compares canonical paths.
    EXPECT_EQ(folder, dir.path() + "/./");
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(dir.path()));
    std::filesystem::current_path(before);
    ::unsetenv("TMP");
    EXPECT_EQ(absoluteFolder("/abs/", "/x"), "/abs/");
    EXPECT_EQ(absoluteFolder("rel/", "/x/"), "/x/rel/");
}

void makeOld(const std::string& path) {
    // Sets access and modification time two minutes back. AT_SYMLINK_NOFOLLOW ages a link itself
    // instead of the file it leads to.
    const timespec times[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(TempLocation, StartUpRemovesOnlyStaleTemporaryPicturesOfThisUser) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/";
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    // The removed names have digits, then optional capitals or an underscore part, then .TMP and
    // at most a six-character ending. A lower-case letter or ".tmp", a three-character ending or a
    // missing number keeps a file, and so does a recent time.
    const Case cases[] = {
        {"~TV100.TMP", true, true},        {"~TV100B.TMP", true, true},
        {"~TV102_ab12CD.TMP", true, true}, {"~TV103.TMP.Xy12ab", true, true},
        {"~TV101.TMP", false, false},      {"notours.TMP", true, false},
        {"~TVx.TMP", true, false},         {"~TV105.TMP.bak", true, false},
        {"~TV106.tmp", true, false},       {"~TV107a.TMP", true, false},
    };
    for (const Case& c : cases) {
        test::writeBytes(folder + c.name, "picture");
        if (c.old) {
            makeOld(folder + c.name);
        }
    }
    // A name of ours that another running program holds.
    test::writeBytes(folder + "~TV100A.TMP", "in use");
    makeOld(folder + "~TV100A.TMP");
    // flock belongs to the open file, not to the process, so this descriptor conflicts with one
    // the cleaning opens itself and can play the other program.
    const int held = ::open((folder + "~TV100A.TMP").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A link with our name, and a picture of another user.
    test::writeBytes(dir.file("target"), "x");
    makeOld(dir.file("target"));
    ASSERT_EQ(::symlink("target", (folder + "~TV104.TMP").c_str()), 0);
    makeOld(folder + "~TV104.TMP");
    // Only root may give a file away. For other users the file is never made, and the check
    // further down then expects it to be absent.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        test::writeBytes(folder + "~TV108.TMP", "someone else's");
        ASSERT_EQ(::chown((folder + "~TV108.TMP").c_str(), 4321, 4321), 0);
        makeOld(folder + "~TV108.TMP");
    }

    // Four rows are marked as removed; the held file, the link and the other user's file must not
    // add to the count.
    EXPECT_EQ(removeStaleTempFiles(folder), 4);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder + c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "~TV100A.TMP"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "~TV104.TMP"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("target")));
    EXPECT_EQ(std::filesystem::exists(folder + "~TV108.TMP"), asRoot);
    ::close(held);
    EXPECT_EQ(removeStaleTempFiles(folder), 1); // let go, it is stale now
}

TEST(TempLocation, TheRunningProgramsOwnPictureIsNeverStale) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/";
    const TempFileReservation reserved = reserveTempFile(folder, 11);
    ASSERT_TRUE(reserved.created);
    // With the age out of the way, only the lock can keep the file from being removed.
    makeOld(folder + reserved.name);
    EXPECT_EQ(removeStaleTempFiles(folder), 0);
    // A new picture written over the name is locked again.
    test::writeBytes(folder + "new", "picture");
    std::filesystem::rename(folder + "new", folder + reserved.name);
    // The rename put a different file under the name, and the first lock still belongs to the file
    // that was replaced. Without this call the new picture would be unlocked and count as stale.
    holdTempPictureLock(folder + reserved.name);
    makeOld(folder + reserved.name);
    EXPECT_EQ(removeStaleTempFiles(folder), 0);
    releaseTempPictureLock();
    EXPECT_EQ(removeStaleTempFiles(folder), 1);
}

} // namespace
} // namespace tavo
