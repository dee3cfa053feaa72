/*
 * Checks how settings are read from and written to the profile on disk, using a config folder that
 * the fixture supplies. Writes go through WriteSetting, WriteSettings or the profile functions
 * that report success, and the tests then compare the whole file text, so that damage to
 * neighbouring lines shows as well. The later tests put unusable, linked or read-only things at
 * the profile's place and expect a refused write to leave them as they were.
 */
#include "core/settings.h"
#include "tests/support/profile_fixture.h"

#include <sys/stat.h>

namespace tavo {
namespace {

using ProfileTest = test::ProfileTest;

TEST_F(ProfileTest, LivesUnderTheConfigFolder) {
    EXPECT_EQ(profile::profilePath(), iniPath());
    // A relative XDG_CONFIG_HOME is not a config folder: the home folder's .config is used.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    // Building a std::string from a null pointer is undefined, so the test must stop here if HOME
    // is unset.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(profile::profilePath(), std::string(home) + "/.config/tavo/tavo.ini");
}

TEST_F(ProfileTest, WritesThroughAtOnceAndReadsAfreshEveryTime) {
    WriteSetting("TAVO", "TOP", "480");
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=480\n");
    EXPECT_EQ(ReadSetting("TAVO", "TOP"), "480");
    writeProfile("[TAVO]\nTOP=7\n"); // changed behind the program's back
    EXPECT_EQ(ReadSetting("TAVO", "TOP"), "7");
    EXPECT_EQ(ReadSetting("TAVO", "LEFT"), "");
    struct stat info {};
    ASSERT_EQ(::stat((config.path() + "/tavo").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must give the folder to
    // its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ProfileTest, KeepsOtherSectionsKeysAndTheirSpelling) {
    writeProfile("# notes\n[Other]\nTop=1\n[TAVO]\nTop=2\nBack=3\n");
    // Keys match whatever their case, but only within the named section: TOP finds "Top" under
    // [TAVO], keeps that spelling, and leaves the "Top" of [Other] at 1. WIDTH is new and goes
    // after the section's last key.
    WriteSetting("TAVO", "TOP", "10");
    WriteSetting("TAVO", "WIDTH", "20");
    EXPECT_EQ(profileText(), "# notes\n[Other]\nTop=1\n[TAVO]\nTop=10\nBack=3\nWIDTH=20\n");
}

TEST_F(ProfileTest, SeveralKeysInOneRewriteComeOutAsOneByOne) {
    writeProfile("# notes\n[Other]\nTop=1\n[TAVO]\nTop=2\n");
    // Entries apply in order, so the second WIDTH replaces the first in place and 30 remains. LEFT
    // holds a line break that would otherwise start a section of its own in the file.
    WriteSettings({{"TAVO", "TOP", "10"},
                   {"TAVO", "WIDTH", "20"},
                   {"TAVO", "LEFT", "3\n[EVIL]"}, // refused; the others are written
                   {"Other", "TOP", "5"},
                   {"TAVO", "WIDTH", "30"}});
    EXPECT_EQ(profileText(), "# notes\n[Other]\nTop=5\n[TAVO]\nTop=10\nWIDTH=30\n");
    ::chmod(iniPath().c_str(), 0444);
    EXPECT_FALSE(profile::writeProfileStrings({{"TAVO", "TOP", "11"}}));
    EXPECT_EQ(ReadSetting("TAVO", "TOP"), "10");
}

TEST_F(ProfileTest, CutsAReadTo127Characters) {
    const std::string digits(200, '7');
    WriteSetting("TAVO", "HEIGHT", digits);
    EXPECT_EQ(profileText(), "[TAVO]\nHEIGHT=" + digits + "\n"); // stored whole
    EXPECT_EQ(ReadSetting("TAVO", "HEIGHT"), std::string(127, '7'));
    // Characters, not bytes: a two-byte character stays whole.
    std::string wide;
    // 130 characters of two bytes make 260 bytes. The cut after 127 characters leaves 254 bytes,
    // whereas a cut after 127 bytes would split the 64th character.
    for (int i = 0; i < 130; ++i) {
        wide += "\xC3\xA9";
    }
    WriteSetting("TAVO", "X", wide);
    EXPECT_EQ(ReadSetting("TAVO", "X"), wide.substr(0, 254));
}

TEST_F(ProfileTest, ReadsAnUnusableProfileAsEmptyAndNeverReplacesIt) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { ::mkdir(path.c_str(), 0700); }},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
        {"an oversized file",
         [](const std::string& path) {
             // The file starts with a valid TOP, so the empty read expected below shows that an
             // oversized file is refused whole, not read up to a limit. The filler alone is 2 <<
             // 20, or 2097152 bytes.
             test::writeBytes(path, "[TAVO]\nTOP=1\n" + std::string(2 << 20, ';'));
         }},
    };
    for (const Case& c : cases) {
        // The previous case's folder, FIFO or file goes first, so that each make finds a free
        // name.
        std::filesystem::remove_all(config.path() + "/tavo");
        std::filesystem::create_directories(config.path() + "/tavo");
        c.make(iniPath());
        // Comparing the type before and after shows that the refused write did not put a regular
        // file in place of the folder or FIFO.
        const auto before = std::filesystem::status(iniPath()).type();
        EXPECT_EQ(ReadSetting("TAVO", "TOP"), "") << c.what;
        EXPECT_FALSE(profile::writeProfileString("TAVO", "TOP", "2")) << c.what;
        EXPECT_EQ(std::filesystem::status(iniPath()).type(), before) << c.what;
    }
}

TEST_F(ProfileTest, AWriteThatCannotReachTheFileChangesNothing) {
    // A file where the profile's folder should be.
    test::writeBytes(config.path() + "/tavo", "not a folder");
    EXPECT_FALSE(profile::writeProfileString("TAVO", "TOP", "2"));
    EXPECT_EQ(ReadSetting("TAVO", "TOP"), "");

    // The second half needs a usable folder, so that the line break in the value is the reason for
    // the refusal.
    std::filesystem::remove(config.path() + "/tavo");
    writeProfile("[TAVO]\nTOP=1\n");
    EXPECT_FALSE(profile::writeProfileString("TAVO", "TOP", "2\n[EVIL]"));
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=1\n");
    for (const auto& entry : std::filesystem::directory_iterator(config.path() + "/tavo")) {
        EXPECT_EQ(entry.path().filename(), "tavo.ini"); // no stray temporary file
    }
}

TEST_F(ProfileTest, AProfileThatIsALinkStaysALinkAndItsTargetIsWritten) {
    // As dotfile managers keep it: the real file elsewhere, a link at the profile's name.
    const std::string real = config.path() + "/dotfiles/tavo.ini";
    std::filesystem::create_directories(config.path() + "/dotfiles");
    std::filesystem::create_directories(config.path() + "/tavo");
    test::writeBytes(real, "[TAVO]\nTOP=1\n");
    ::chmod(real.c_str(), 0640);
    // A relative link is resolved from the folder that holds it, here tavo, so it needs the step
    // up to reach dotfiles.
    ASSERT_EQ(::symlink("../dotfiles/tavo.ini", iniPath().c_str()), 0);
    WriteSetting("TAVO", "TOP", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(iniPath()));
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=2\n");
    // The mode is read from the real file: 0640 has to survive the rewrite.
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.path() + "/dotfiles"),
                            std::filesystem::directory_iterator()),
              1); // nothing left beside it
}

TEST_F(ProfileTest, KeepsAReadOnlyProfileAsItIs) {
    writeProfile("[TAVO]\nTOP=1\n");
    ::chmod(iniPath().c_str(), 0444);
    // This call gives no result to check, so the unchanged text is what shows the refusal.
    WriteSetting("TAVO", "TOP", "2");
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=1\n");
}

} // namespace
} // namespace tavo
