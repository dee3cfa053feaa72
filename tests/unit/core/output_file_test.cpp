/*
 * Exercises saveOutputFile, which hands a descriptor to a callback and puts the finished result in
 * place of the target. The fixture supplies the open BID file that must survive each save; the
 * tests vary what already stands at the target path: nothing, a plain file, a link, another BID
 * file, a read-only file or a folder. Saved, Refused and Failed are told apart, and folder entries
 * are counted to show that no working file stays behind.
 */
#include "core/output_file.h"

#include "platform/posix/unique_fd.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

using test::readBytes;
using test::writeBytes;

std::function<bool(int)> writes(const std::string& text) {
    // The text is captured by value, because the argument may be a temporary that is gone by the
    // time the callback runs.
    return [text](int fd) { return writeFully(fd, text.data(), text.size()); };
}

std::string contents(const std::string& path) {
    const std::vector<unsigned char> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

class OutputFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Initialised from dir, so it has to be declared after it.
    const std::string bid = dir.file("CAT.BID");
    void SetUp() override { writeBytes(bid, test::bidFile("    8   1 Bit Image Data", "\x81")); }
};

TEST_F(OutputFileTest, ReplacesAnExistingFileKeepingItsPermissions) {
    const std::string target = dir.file("CAT.BMP");
    writeBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    EXPECT_EQ(saveOutputFile(target, bid, writes("new picture")), SaveResult::Saved);
    EXPECT_EQ(contents(target), "new picture");
    EXPECT_EQ(modeOf(target), 0640u);
    // The BID file and the target.
    EXPECT_EQ(entriesIn(dir.path()), 2u); // nothing left beside it
}

TEST_F(OutputFileTest, ALinkKeepsPointingAtItsReplacedTarget) {
    const std::string real = dir.file("real.bmp");
    writeBytes(real, "old");
    const std::string link = dir.file("CAT.BMP");
    // The relative link target is resolved from the link's own folder, not from the working
    // directory. Saving must replace real.bmp and leave the link standing.
    ASSERT_EQ(::symlink("real.bmp", link.c_str()), 0);
    EXPECT_EQ(saveOutputFile(link, bid, writes("new")), SaveResult::Saved);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(real), "new");
}

TEST_F(OutputFileTest, ALinkToTheBidFileIsRefused) {
    const std::string link = dir.file("CAT.BMP");
    ASSERT_EQ(::symlink("CAT.BID", link.c_str()), 0);
    // The BID file is recognised through the link, although the name given differs from its own.
    EXPECT_EQ(saveOutputFile(link, bid, writes("x")), SaveResult::Refused);
    EXPECT_EQ(contents(bid), test::bidFile("    8   1 Bit Image Data", "\x81"));
}

TEST_F(OutputFileTest, ANewFileGetsTheUsersDefaultPermissions) {
    // The mask belongs to the whole process, so it is put back before the result is checked. A new
    // file gets 0666 without the bits of 027, which is 0640.
    const mode_t old = ::umask(027);
    const std::string target = dir.file("NEW.BMP");
    EXPECT_EQ(saveOutputFile(target, bid, writes("x")), SaveResult::Saved);
    ::umask(old);
    EXPECT_EQ(modeOf(target), 0640u);
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheTargetAsItWas) {
    const std::string target = dir.file("CAT.BMP");
    writeBytes(target, "old");
    // Writes two bytes and then reports failure, so a save that wrote straight into the target
    // would leave "ha" there.
    const auto halfThenFail = [](int fd) { return writeFully(fd, "ha", 2) && false; };
    EXPECT_EQ(saveOutputFile(target, bid, halfThenFail), SaveResult::Failed);
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

TEST_F(OutputFileTest, NeverWritesOverTheOpenBidFileOrAnyOtherBidFile) {
    const std::string link = dir.file("LINK.BMP");
    // A hard link is the same file under a second name, with no link to resolve.
    ASSERT_EQ(::link(bid.c_str(), link.c_str()), 0);
    const std::string other = dir.file("OTHER.BMP");
    // Here the contents decide: the .BMP ending doesn't make up for a BID header inside.
    writeBytes(other, test::bidFile("   16   2 Bit Image Data", "abcd"));
    for (const std::string& target : {bid, link, other}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(saveOutputFile(target, bid, writes("x")), SaveResult::Refused);
    }
    EXPECT_EQ(contents(bid), test::bidFile("    8   1 Bit Image Data", "\x81"));
    EXPECT_EQ(contents(other), test::bidFile("   16   2 Bit Image Data", "abcd"));
}

TEST_F(OutputFileTest, TheSignatureAloneKeepsAFile) {
    const std::string target = dir.file("EMPTY.BMP");
    // Width 0 makes this header unusable as a picture, yet the signature is enough for the file to
    // be kept.
    writeBytes(target, test::bidFile("    0   2 Bit Image Data", ""));
    EXPECT_EQ(saveOutputFile(target, bid, writes("x")), SaveResult::Refused);
    EXPECT_EQ(contents(target), test::bidFile("    0   2 Bit Image Data", ""));
}

TEST_F(OutputFileTest, AReadOnlyFileIsNotReplaced) {
    const std::string target = dir.file("CAT.BMP");
    writeBytes(target, "old");
    // POSIX lets a rename replace a read-only file if the folder is writable, so the file's own
    // permissions have to be respected separately. The result is Failed; Refused is for BID files.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(saveOutputFile(target, bid, writes("x")), SaveResult::Failed);
    EXPECT_EQ(contents(target), "old");
}

TEST_F(OutputFileTest, AMissingFolderOrAFolderAsTargetFails) {
    EXPECT_EQ(saveOutputFile(dir.file("none/CAT.BMP"), bid, writes("x")), SaveResult::Failed);
    EXPECT_EQ(saveOutputFile(dir.path() + "/", bid, writes("x")), SaveResult::Failed);
    // Just the BID file: neither attempt left a working file behind.
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST_F(OutputFileTest, CopiesAWholeFile) {
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The values repeat every 768 bytes, so in these 3 MiB a block of a power-of-two size that
        // was dropped or copied twice would show.
        big[i] = char(i * 7 / 3);
    }
    const std::string source = dir.file("~TV1.TMP");
    writeBytes(source, big);
    const std::string target = dir.file("CAT.BMP");
    EXPECT_EQ(saveOutputFile(target, bid, [&](int fd) { return copyFileInto(source, fd); }),
              SaveResult::Saved);
    EXPECT_EQ(contents(target), big);
    // A missing source makes the copy return false, which as a callback result turns the save into
    // Failed.
    EXPECT_FALSE(copyFileInto(dir.file("gone"), 1));
}

} // namespace
} // namespace tavo
