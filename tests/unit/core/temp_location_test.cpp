#include "core/temp_location.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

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

    EXPECT_EQ(reserveTempFile(folder, 5).name, "~TV5A.TMP");
    EXPECT_EQ(reserveTempFile(folder, 5).name, "~TV5B.TMP");
}

TEST(TempLocation, ReservationDoesNotFollowALinkAtTheName) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/";
    const std::string target = dir.file("elsewhere");
    ASSERT_EQ(::symlink(target.c_str(), (folder + "~TV7.TMP").c_str()), 0);
    const TempFileReservation reserved = reserveTempFile(folder, 7);
    EXPECT_TRUE(reserved.created);
    EXPECT_EQ(reserved.name, "~TV7A.TMP");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(TempLocation, MissingFolderKeepsThePlainName) {
    test::TempDir dir;
    const TempFileReservation reserved = reserveTempFile(dir.file("missing") + "/", 9);
    EXPECT_FALSE(reserved.created);
    EXPECT_EQ(reserved.name, "~TV9.TMP");
}

} // namespace
} // namespace tavo
