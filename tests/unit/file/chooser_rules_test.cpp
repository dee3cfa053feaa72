/*
 * Checks the rules for choosing files: which names a pattern accepts, how folder paths are split
 * and joined, and what listFolder returns for a real temporary folder.
 */
#include "tests/support/temp_dir.h"
#include "ui/file/file_pattern.h"
#include "ui/file/folder_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavo {
namespace {

TEST(FilePattern, MatchesLikeFilePatternsAlwaysHave) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // Semicolons separate alternatives, and a space after one is skipped. A question mark stands
    // for exactly one character, and an empty pattern accepts no name. The long row of a's has no
    // c to end on, so a matcher that tries every way of sharing the a's among the stars would take
    // very long to say no.
    const Case cases[] = {
        {"CAT.BID", "*.BID", true},
        {"cat.bid", "*.BID", true}, // letter case does not count
        {"cat.Bid", "*.bid", true},
        {"cat.bid.txt", "*.BID", false},
        {"catbid", "*.BID", false},
        {"README", "*.*", true}, // every name, also one without a dot
        {"a.b.c", "*.*", true},
        {"x.BMP", "*.BID;*.BMP", true},
        {"x.BMP", "*.BID; *.bmp", true},
        {"x.TXT", "*.BID;*.BMP", false},
        {"A1.BID", "A?.BID", true},
        {"A12.BID", "A?.BID", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
        {"x", "", false},
        {"x", "*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesFilePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    }
}

TEST(FolderPaths, ChainsFromTheRootDown) {
    EXPECT_EQ(folderChain("/"), (std::vector<std::string>{"/"}));
    EXPECT_EQ(folderChain("/home/u/pics"),
              (std::vector<std::string>{"/", "/home", "/home/u", "/home/u/pics"}));
    EXPECT_EQ(folderName("/home/u"), "u");
    // The root has no last part, so it is its own name; the joins below must not double its slash.
    EXPECT_EQ(folderName("/"), "/");
    EXPECT_EQ(withTrailingSlash("/"), "/");
    EXPECT_EQ(withTrailingSlash("/home"), "/home/");
    EXPECT_EQ(childPath("/", "home"), "/home");
    EXPECT_EQ(childPath("/home", "u"), "/home/u");
}

TEST(FolderPaths, ListsFilesAndFoldersApartWithoutHiddenOnes) {
    test::TempDir dir;
    for (const char* file : {"b.BID", "A.bid", "c.txt", ".hidden.bid"}) {
        test::writeBytes(dir.file(file), "x");
    }
    std::filesystem::create_directory(dir.file("Sub"));
    std::filesystem::create_directory(dir.file("after"));
    std::filesystem::create_directory(dir.file(".config"));
    // A link to a folder is listed as a folder. The next link has a target that does not exist and
    // must appear in neither list.
    std::filesystem::create_symlink(dir.file("Sub"), dir.file("linked"));
    std::filesystem::create_symlink(dir.file("gone"), dir.file("broken.bid"));
    const auto listing = listFolder(dir.path());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->files, (std::vector<std::string>{"A.bid", "b.BID", "c.txt"}));
    // Sorted without regard to case; byte order would put Sub before after.
    EXPECT_EQ(listing->folders, (std::vector<std::string>{"after", "linked", "Sub"}));
    // A path that does not exist and a path to a file both give no listing, which differs from an
    // empty one.
    EXPECT_FALSE(listFolder(dir.file("missing")));
    EXPECT_FALSE(listFolder(dir.file("c.txt")));
}

} // namespace
} // namespace tavo
