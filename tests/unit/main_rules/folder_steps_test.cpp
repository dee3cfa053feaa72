/*
 * Checks how a user steps from one picture file to the next or previous one in a folder. The first
 * test fixes the order of names alone; the others write small files into a temporary folder, ask
 * for a step from a named file and compare the returned path as text. A step from the last or
 * first picture gives no value instead of wrapping round.
 */
#include "ui/main/folder_steps.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tavo {
namespace {

// The last pair of plain digits has 20 and 21 digits, and the longer number is past the largest
// 64-bit value, so digit runs can't be compared by converting them to an integer. In the third
// row, 9 comes before 10 although the letters differ in case.
TEST(FolderSteps, NamesComeInTheFileManagersOrder) {
    // Each list is in the order a file manager shows it.
    const std::vector<std::vector<std::string>> orders = {
        {"scan2.BID", "scan10.BID", "scan100.BID"},
        {"a.bid", "B.BID", "c.BID"},
        {"Page9", "page10", "PAGE11"},
        {"x1y2", "x1y10", "x2y1"},
        {"img007", "img8", "img09", "img10"},
        {"a", "a0", "a1b", "ab"},
        {"A", "a"}, // equal without case: by their bytes
        {"12345678901234567890", "123456789012345678901"},
        {"\xE7\x94\xBB"
         "2",
         "\xE7\x94\xBB"
         "10"},
    };
    for (const auto& order : orders) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            for (std::size_t j = 0; j < order.size(); ++j) {
                // Each pair is tried both ways and each name against itself, where the answer must
                // be false. A sort needs such a strict order.
                EXPECT_EQ(namedBefore(order[i], order[j]), i < j) << order[i] << " " << order[j];
            }
        }
    }
}

class FolderStepsFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    // The default bytes make a valid picture; a test passes other bytes to get a file with a
    // picture's name and no picture in it.
    void add(const std::string& name,
             const std::string& bytes = test::bidFile("    8   1 Bit Image Data", "\x55")) {
        test::writeBytes(dir.file(name), bytes);
    }
    std::optional<std::string> step(const std::string& from, FolderStep way) {
        return steppedFile(dir.file(from), way);
    }
    std::optional<std::string> at(const std::string& name) { return dir.file(name); }
};

TEST_F(FolderStepsFiles, StepsThroughTheBidFilesAndStopsAtEitherEnd) {
    add("p2.BID");
    add("P10.bid");
    add("p1.BID");
    add("notes.txt", "not a picture");
    add("p3.BID", "a text file named like a picture");
    std::filesystem::create_directory(dir.file("p4.BID"));
    add("p5.BID");
    EXPECT_EQ(step("p1.BID", FolderStep::Next), at("p2.BID"));
    EXPECT_EQ(step("p2.BID", FolderStep::Next), at("p5.BID")) << "neither p3 nor the folder p4";
    EXPECT_EQ(step("p5.BID", FolderStep::Next), at("P10.bid"));
    EXPECT_EQ(step("P10.bid", FolderStep::Next), std::nullopt);
    EXPECT_EQ(step("P10.bid", FolderStep::Previous), at("p5.BID"));
    EXPECT_EQ(step("p5.BID", FolderStep::Previous), at("p2.BID"));
    EXPECT_EQ(step("p1.BID", FolderStep::Previous), std::nullopt);
}

TEST_F(FolderStepsFiles, TheFolderIsReadAtEachStep) {
    add("b.BID");
    add("d.BID");
    EXPECT_EQ(step("b.BID", FolderStep::Next), at("d.BID"));
    add("c.BID");
    EXPECT_EQ(step("b.BID", FolderStep::Next), at("c.BID"));
    // A file removed meanwhile still marks the place by its name.
    std::filesystem::remove(dir.file("c.BID"));
    // The starting file need not exist: c.BID sorts between b.BID and d.BID, so both neighbours
    // are still found.
    EXPECT_EQ(step("c.BID", FolderStep::Next), at("d.BID"));
    EXPECT_EQ(step("c.BID", FolderStep::Previous), at("b.BID"));
    // A folder that can't be read gives no value, not an exception.
    EXPECT_EQ(steppedFile(dir.file("gone/x.BID"), FolderStep::Next), std::nullopt);
}

TEST(FolderSteps, TheFileFoundIsNamedInTheFormTheCurrentOneWas) {
    test::TempDir dir;
    const std::string bid = test::bidFile("    8   1 Bit Image Data", "\x55");
    std::filesystem::create_directories(dir.file("x/y"));
    for (const char* name : {"a.bid", "b.bid", "x/a.bid", "x/b.bid", "x/y/b.bid"}) {
        test::writeBytes(dir.file(name), bid);
    }
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back at the end, while the
    // temporary folder still exists. The checks between are EXPECT, which let the test run on to
    // that line after a mismatch.
    std::filesystem::current_path(dir.file(""));
    const std::pair<const char*, const char*> forms[] = {
        {"a.bid", "b.bid"},
        {"./a.bid", "./b.bid"},
        {"x/a.bid", "x/b.bid"},
        {"x//a.bid", "x//b.bid"},
        {"./x/../a.bid", "./x/../b.bid"},
        {"x/y/a.bid", "x/y/b.bid"}, // a.bid is gone there: its name still marks the place
    };
    for (const auto& [from, next] : forms) {
        // Compared as strings: a normalised path such as x/b.bid for x//b.bid would fail.
        EXPECT_EQ(steppedFile(from, FolderStep::Next), std::optional<std::string>(next)) << from;
    }
    EXPECT_EQ(steppedFile("b.bid", FolderStep::Previous), std::optional<std::string>("a.bid"));
    EXPECT_EQ(steppedFile(dir.file("b.bid"), FolderStep::Previous), dir.file("a.bid"));
    std::filesystem::current_path(before);
}

} // namespace
} // namespace tavo
