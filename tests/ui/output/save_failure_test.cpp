/*
 * Checks that a save which cannot succeed names the file in its message and leaves the folder's
 * files as they were. Each test opens a blank picture, takes a snapshot with filesIn, runs the
 * save with scripted answers, then compares the message and a second snapshot. Files must be set
 * up before the first snapshot, or they would count as changes made by the save.
 */
#include "tests/ui/output/output_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo::test {
namespace {

// A folder of its own file system (a tmpfs of the given size), for as long as it lives; only
// root may mount one.
class SmallDisk {
public:
    // A refused mount is no error here: the path is then a plain folder, and callers must ask
    // mounted() to know which they got.
    SmallDisk(const std::string& path, const char* options) : m_path(path) {
        std::filesystem::create_directories(path);
        m_mounted =
            ::geteuid() == 0 && ::mount("tavo-test", path.c_str(), "tmpfs", 0, options) == 0;
    }
    // A disk local to a test body is unmounted before the fixture is torn down, so the temporary
    // folder is not removed with a mount still inside it.
    ~SmallDisk() {
        if (m_mounted) {
            ::umount2(m_path.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return m_mounted; }
    // The size repeats the one the disk was mounted with, since a tmpfs remount can change its
    // limit.
    bool makeReadOnly() {
        return ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=256k") == 0;
    }

private:
    std::string m_path;
    bool m_mounted = false;
};

class SaveFailureTest : public OutputTest {
protected:
    // Every file of the folder and its bytes.
    static std::map<std::string, std::vector<unsigned char>> filesIn(const std::string& folder) {
        // Comparing two such maps also catches a leftover temporary file, not just changed bytes.
        // Subfolders are not entered.
        std::map<std::string, std::vector<unsigned char>> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files[entry.path().filename()] = readBytes(entry.path());
            }
        }
        return files;
    }
    void expectCannotSave(const Message& told, const std::string& path) const {
        EXPECT_EQ(told.text,
                  QStringLiteral("ファイルを保存できません\n") + QString::fromStdString(path));
        EXPECT_EQ(told.title, QStringLiteral("TAVO"));
        EXPECT_EQ(told.icon, QMessageBox::Warning);
    }
    // Starts on a picture whose BID file lies in folder.
    void startIn(const std::string& folder, const std::string& bid) {
        startOn(bid);
        const std::string moved = folder + "/PIC.BID";
        writeBytes(moved, bid);
        // Only the name is redirected, to a copy with the same bytes; the tests then expect the
        // BMP beside it as PIC.BMP.
        values().BidFileName = moved;
    }
};

TEST_F(SaveFailureTest, TheOpenBidFileIsNeverTheTargetOfAClipSave) {
    startOn(blankBid(64, 40));
    inFolder(dir.path());
    const auto before = filesIn(dir.path());
    // After the cut, BMPSAVE asks for a name in the chooser; in the tests below it opens a message
    // first.
    trigger("BIDCUT");
    Message told;
    ASSERT_TRUE(
        run("BMPSAVE", {chooseName(QStringLiteral("PIC.BID")), answer(&told, QMessageBox::Ok)}));
    expectCannotSave(told, dir.file("PIC.BID"));
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_EQ(values().BidFileName, dir.file("PIC.BID"));
}

TEST_F(SaveFailureTest, AReadOnlyTargetStaysAsItWas) {
    startOn(blankBid(64, 40));
    writeBytes(dir.file("PIC.BMP"), "a picture of the user's");
    // The folder stays writable, so renaming a new file over this one would still work: the
    // refusal has to come from the target's own mode.
    ASSERT_EQ(::chmod(dir.file("PIC.BMP").c_str(), 0444), 0);
    const auto before = filesIn(dir.path());
    Message told;
    ASSERT_TRUE(run("BMPSAVE", {answer(nullptr, QMessageBox::Ok), answer(&told, QMessageBox::Ok)}));
    expectCannotSave(told, dir.file("PIC.BMP"));
    EXPECT_EQ(filesIn(dir.path()), before);
}

TEST_F(SaveFailureTest, AnUnwritableFolderWritesNothing) {
    const std::string folder = dir.file("locked");
    // Permission bits do not stop root, so root gets a read-only file system, and other users get
    // a folder without write permission.
    SmallDisk disk(folder, "size=256k");
    startIn(disk.mounted() ? folder : dir.path(), blankBid(64, 40));
    // Locked only now, because startIn had to write the BID file first.
    if (disk.mounted()) {
        ASSERT_TRUE(disk.makeReadOnly());
    } else {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    }
    const std::string bidFolder = disk.mounted() ? folder : dir.path();
    const auto before = filesIn(bidFolder);
    Message told;
    ASSERT_TRUE(run("BMPSAVE", {answer(nullptr, QMessageBox::Ok), answer(&told, QMessageBox::Ok)}));
    ::chmod(dir.path().c_str(), 0755);
    expectCannotSave(told, bidFolder + "/PIC.BMP");
    EXPECT_EQ(filesIn(bidFolder), before);
}

TEST_F(SaveFailureTest, AFullDiskLeavesTheOldFileAsItWas) {
    const std::string folder = dir.file("small");
    SmallDisk disk(folder, "size=160k");
    // Unlike the unwritable folder, a full disk has no substitute made with chmod.
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    // 1024 x 1000 pixels: the BID file takes 128 KB of the 160, and its BMP would too.
    startIn(folder, blankBid(1024, 1000));
    // About 32 KB are left, enough for these few bytes but not for 1024 / 8 x 1000 = 128000 bytes
    // of rows. A save that emptied this file before writing would lose it.
    writeBytes(folder + "/PIC.BMP", "the old picture");
    const auto before = filesIn(folder);
    Message told;
    ASSERT_TRUE(run("BMPSAVE", {answer(nullptr, QMessageBox::Ok), answer(&told, QMessageBox::Ok)}));
    expectCannotSave(told, folder + "/PIC.BMP");
    EXPECT_EQ(filesIn(folder), before);
}

} // namespace
} // namespace tavo::test
