/*
 * Checks that writeTempPalette changes two palette entries inside an existing picture file and
 * touches nothing else. The caller passes the size it expects, and the function compares that and
 * the file's beginning before it writes. The first test compares the whole file byte by byte; the
 * second puts other things at the picture's name and expects the matching refusal.
 */
#include "core/temp_palette.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The entries end at offset 61, so 70 bytes leave eight behind them in which a write that runs too
// far would show.
constexpr std::uint64_t kSize = 70;

// A file that begins like the temporary picture, each byte after "BM" telling its offset.
std::string pictureBytes(std::uint64_t size = kSize) {
    std::string bytes = "BM";
    for (std::uint64_t i = 2; i < size; ++i) {
        // Sizes here stay below 256, so no offset wraps and a misplaced byte can be told by its
        // value.
        bytes.push_back(char(i));
    }
    return bytes;
}

const PaletteColour kBack{0x00332211};
const PaletteColour kFore{0x00665544};

TEST(TempPalette, WritesTheTwoEntriesInPlaceAndNothingElse) {
    TempDir dir;
    const std::string path = dir.file("~TV1.TMP");
    writeBytes(path, pictureBytes());
    ASSERT_EQ(writeTempPalette(path, kSize, kBack, kFore), PaletteWrite::Written);

    const std::string before = pictureBytes();
    std::vector<unsigned char> expected(before.begin(), before.end());
    // Each colour goes out lowest byte first and ends with a zero: 0x00332211 becomes 11 22 33 00.
    // The background comes before the foreground.
    const unsigned char entries[] = {0x11, 0x22, 0x33, 0, 0x44, 0x55, 0x66, 0};
    // Two entries of four bytes replace offsets 54 to 61 of the expected copy.
    std::copy(std::begin(entries), std::end(entries), expected.begin() + 54);
    EXPECT_EQ(readBytes(path), expected);
}

// Whatever stands in the picture's place that this program did not write is left alone.
TEST(TempPalette, RefusesWhatIsNotThePictureAndLeavesItAlone) {
    TempDir dir;
    const std::string path = dir.file("~TV1.TMP");
    const std::string other = dir.file("other");
    struct Case {
        const char* what;
        std::function<void()> make;
        PaletteWrite expected;
    } cases[] = {
        {"missing", [] {}, PaletteWrite::Missing},
        {"a link to a file of the right size",
         [&] {
             writeBytes(other, pictureBytes());
             ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
         },
         PaletteWrite::NotOurs},
        {"a second name of another file",
         [&] {
             writeBytes(other, pictureBytes());
             ASSERT_EQ(::link(other.c_str(), path.c_str()), 0);
         },
         PaletteWrite::NotOurs},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, PaletteWrite::NotOurs},
        {"a folder", [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, PaletteWrite::Failed},
        {"a picture of another size", [&] { writeBytes(path, pictureBytes(kSize + 4)); },
         PaletteWrite::NotOurs},
        {"not a BMP", [&] { writeBytes(path, std::string(kSize, 'x')); }, PaletteWrite::NotOurs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // In the link cases a write through the picture's name would land in this other file, so
        // its bytes are compared too.
        const auto before = readBytes(other);
        EXPECT_EQ(writeTempPalette(path, kSize, kBack, kFore), c.expected);
        EXPECT_EQ(readBytes(other), before);
        // remove_all deletes a link itself and not its target, takes folders as well, and accepts
        // a missing name, so one call clears up after each case.
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(other);
    }
}

} // namespace
} // namespace tavo
