/*
 * Checks how single values are looked up in INI text and written into it, with the text held in
 * strings and no file involved. withIniValue hands back the whole new text, so its result is
 * either compared byte by byte or fed straight into findIniValue to see that the entry reads back.
 * The expected texts spell out each line end, because the rules differ between \n, \r\n and a
 * stray \r. isWritableIniEntry is checked apart from both: it judges a section, key and value
 * without any text.
 */
#include "platform/profile/ini_text.h"

#include <gtest/gtest.h>

namespace tavo::profile {
namespace {

// Top=999 follows Top = 480 in one section, so reading 480 shows that the first entry wins. The
// blanks round Top count too: the replacement test searches for exactly those 12 characters.
const char* const kProfile = "; kept as it is\n"
                             "[Other]\n"
                             "HEIGHT=1\n"
                             "\n"
                             "[tavo]\n"
                             "  Top = 480 \n"
                             "damaged line\n"
                             "LEFT=\n"
                             "Top=999\n"
                             "\n"
                             "[TAVO]\n"
                             "WIDTH=5\n";

TEST(IniText, FindsKeysOfTheFirstSectionOfTheName) {
    struct Case {
        const char* section;
        const char* key;
        // No value means no such entry, which differs from the empty string that LEFT= gives.
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"TAVO", "TOP", "480"}, // names match whatever their case, blanks are trimmed
        {"TAVO", "LEFT", ""},   // present but empty
        {"TAVO", "HEIGHT", {}}, // only in another section
        {"TAVO", "WIDTH", {}},  // only in a later section of the same name
        {"Other", "height", "1"},     {"Missing", "TOP", {}},
        {"TAVO", "damaged line", {}}, // a line without "=" is no entry
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findIniValue(kProfile, c.section, c.key), c.value) << c.section << "/" << c.key;
    }
}

TEST(IniText, ReadsCarriageReturnLineEndsAndAFileWithoutLastLineEnd) {
    // The \r belongs to the line end: TOP must read as "1", not "1\r".
    EXPECT_EQ(findIniValue("[TAVO]\r\nTOP=1\r\nLEFT=2", "TAVO", "TOP"), "1");
    EXPECT_EQ(findIniValue("[TAVO]\r\nTOP=1\r\nLEFT=2", "TAVO", "LEFT"), "2");
}

TEST(IniText, ReplacesAValueInItsLineAndKeepsEverythingElse) {
    const std::string changed = withIniValue(kProfile, "TAVO", "top", "-5");
    std::string expected = kProfile;
    // The line loses its blanks but keeps the profile's own spelling: Top, although top was asked
    // for. The later Top=999 stays.
    expected.replace(expected.find("  Top = 480 "), 12, "Top=-5");
    EXPECT_EQ(changed, expected);
}

TEST(IniText, AddsAKeyAfterTheLastEntryOfItsSection) {
    // The new line goes before the blank line that closes the section, not after it.
    EXPECT_EQ(withIniValue("[A]\nx=1\n\n[TAVO]\nTOP=1\n\n; end\n", "TAVO", "LEFT", "2"),
              "[A]\nx=1\n\n[TAVO]\nTOP=1\nLEFT=2\n\n; end\n");
    EXPECT_EQ(withIniValue("[TAVO]", "TAVO", "TOP", "1"), "[TAVO]\nTOP=1\n");
    EXPECT_EQ(withIniValue("[TAVO]\r\nTOP=1", "TAVO", "LEFT", "2"),
              "[TAVO]\r\nTOP=1\r\nLEFT=2\r\n");
}

TEST(IniText, ALastLineEndingInALoneCarriageReturnIsEndedBeforeAnythingIsAdded) {
    struct Case {
        const char* text;
        const char* section;
        const char* expected;
    };
    // The stray \r is completed to \r\n, even where the other lines end in \n. The added lines use
    // the ending of the other lines.
    const Case cases[] = {
        {"[TAVO]\nBACK=1\r", "TAVO", "[TAVO]\nBACK=1\r\nFORE=0\n"},
        {"[TAVO]\r\nBACK=1\r", "TAVO", "[TAVO]\r\nBACK=1\r\nFORE=0\r\n"},
        {"[A]\nx=1\r", "TAVO", "[A]\nx=1\r\n\n[TAVO]\nFORE=0\n"},
    };
    for (const Case& c : cases) {
        const std::string written = withIniValue(c.text, c.section, "FORE", "0");
        EXPECT_EQ(written, c.expected) << c.text;
        EXPECT_EQ(findIniValue(written, c.section, "FORE"), "0") << c.text;
    }
    // The old entry must survive as well, with no \r in its value.
    EXPECT_EQ(findIniValue(withIniValue("[TAVO]\nBACK=1\r", "TAVO", "FORE", "0"), "TAVO", "BACK"),
              "1");
}

TEST(IniText, AddsAMissingSectionAtTheEnd) {
    EXPECT_EQ(withIniValue("", "TAVO", "TOP", "1"), "[TAVO]\nTOP=1\n");
    EXPECT_EQ(withIniValue("[A]\nx=1", "TAVO", "TOP", "1"), "[A]\nx=1\n\n[TAVO]\nTOP=1\n");
    // A blank line already at the end is not doubled.
    EXPECT_EQ(withIniValue("[A]\nx=1\n\n", "TAVO", "TOP", "1"), "[A]\nx=1\n\n[TAVO]\nTOP=1\n");
}

TEST(IniText, RefusesEntriesThatWouldNotReadBackOrWouldAddLines) {
    EXPECT_TRUE(isWritableIniEntry("TAVO", "TOP", "-320"));
    EXPECT_TRUE(isWritableIniEntry("TAVO", "TOP", ""));
    EXPECT_FALSE(isWritableIniEntry("TAVO", "TOP", "1\n[X]"));
    EXPECT_FALSE(isWritableIniEntry("TAVO", "TOP", "1\r"));
    // The length is given because a string made from the bare literal would stop at the zero byte
    // and hold just "1".
    EXPECT_FALSE(isWritableIniEntry("TAVO", "TOP", std::string("1\0", 2)));
    EXPECT_FALSE(isWritableIniEntry("TAVO", "A=B", "1"));
    EXPECT_FALSE(isWritableIniEntry("TAVO", "", "1"));
    EXPECT_FALSE(isWritableIniEntry("TAVO", " TOP", "1"));
    // A line starting with ; would be a comment, and one starting with [ would look like a section
    // header.
    EXPECT_FALSE(isWritableIniEntry("TAVO", ";TOP", "1"));
    EXPECT_FALSE(isWritableIniEntry("TAVO", "[TOP", "1"));
    EXPECT_FALSE(isWritableIniEntry("TA]VO", "TOP", "1"));
    EXPECT_FALSE(isWritableIniEntry("", "TOP", "1"));
    // Blanks around a value are not part of it when read (found by fuzzing).
    EXPECT_FALSE(isWritableIniEntry("TAVO", "FORE", " "));
    EXPECT_FALSE(isWritableIniEntry("TAVO", "FORE", "1\t"));
}

} // namespace
} // namespace tavo::profile
