#include "core/placement.h"
#include "core/settings.h"
#include "tests/support/profile_fixture.h"

#include <vector>

namespace tavo {
namespace {

const ScreenTwips kScreen{0, 0, 19200, 10800};
const ScreenTwips kSmall{0, 0, 1000, 720};

} // namespace

void PrintTo(const WindowPlacement& p, std::ostream* out) {
    *out << "top " << p.top << " left " << p.left << " height " << p.height << " width " << p.width;
}

namespace {

class PlacementTest : public test::ProfileTest {
protected:
    SharedValues values;
    WindowPlacement restore(ScreenTwips screen = kScreen, SmallestWindow smallest = {}) {
        return restoreStartUpSettings(profileSettings(), screen, smallest, values);
    }
    std::string stored(const char* key) { return ReadSetting("TAVO", key); }

    // A profile's placement lines and where they put the window.
    struct PlacementCase {
        const char* profile;
        WindowPlacement expected;
    };
    void expectPlacements(std::initializer_list<PlacementCase> cases, ScreenTwips screen,
                          SmallestWindow smallest = {}) {
        for (const PlacementCase& c : cases) {
            writeProfile(std::string("[TAVO]\n") + c.profile + "\n");
            EXPECT_EQ(restore(screen, smallest), c.expected) << c.profile;
        }
    }
};

TEST_F(PlacementTest, FirstRunKeepsTheMarginAndWritesNothing) {
    values.DrawBackColor = ScreenColour{0x123456};
    EXPECT_EQ(restore(), (WindowPlacement{320, 320, 10800 - 320, 19200 - 320}));
    EXPECT_EQ(values.PaletteBackColor.value, 0xFFFFFFu);
    EXPECT_EQ(values.PaletteForeColor.value, 0u);
    EXPECT_EQ(values.DrawBackColor.value, 0xFFFFFFu);
    EXPECT_EQ(values.DrawForeColor.value, 0u);
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

TEST_F(PlacementTest, SecondRunRestoresTheExitPlacementAndStoresItGrownWhileRunning) {
    savePlacement(profileSettings(), {1000, 2000, 6000, 9000});
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=1000\nLEFT=2000\nHEIGHT=6000\nWIDTH=9000\n");
    EXPECT_EQ(restore(), (WindowPlacement{1000, 2000, 6000, 9000}));
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=1320\nLEFT=2320\nHEIGHT=6320\nWIDTH=9320\n");
}

TEST_F(PlacementTest, CutsTheWindowToTheScreen) {
    writeProfile("[TAVO]\nTOP=500\nLEFT=600\nHEIGHT=400\nWIDTH=900\n");
    EXPECT_EQ(restore(kSmall), (WindowPlacement{500, 600, 220, 400}));
    // The stored values grow from the restored ones, not from the cut ones.
    EXPECT_EQ(stored("HEIGHT"), "720");
    EXPECT_EQ(stored("WIDTH"), "1220");
}

TEST_F(PlacementTest, AnAxisOffTheScreenOrLargerThanItTakesTheFirstRunPlacement) {
    expectPlacements(
        {
            // Below the bottom edge: no height left after the cut.
            {"TOP=800\nLEFT=100\nHEIGHT=400\nWIDTH=500", {320, 100, 400, 500}},
            // Wholly above the top edge and beyond the right edge.
            {"TOP=-900\nLEFT=1000\nHEIGHT=400\nWIDTH=500", {320, 320, 400, 680}},
            {"TOP=0\nLEFT=0\nHEIGHT=-5\nWIDTH=0", {320, 320, 400, 680}},
            // Starting above or left of the screen, where the title bar could not be reached.
            {"TOP=-50\nLEFT=-1\nHEIGHT=300\nWIDTH=500", {320, 320, 400, 680}},
            // Larger than the screen once the cut has run from an edge before the screen.
            {"TOP=-100\nLEFT=10\nHEIGHT=5000\nWIDTH=500", {320, 10, 400, 500}},
            {"TOP=-1000000000\nLEFT=-1000000000\nHEIGHT=1500000000\nWIDTH=1500000000",
             {320, 320, 400, 680}},
            {"TOP=2147483647\nLEFT=2147483647\nHEIGHT=2147483647\nWIDTH=2147483647",
             {320, 320, 400, 680}},
            // What fits stays, up to the whole screen and down to one twip.
            {"TOP=0\nLEFT=0\nHEIGHT=720\nWIDTH=1000", {0, 0, 720, 1000}},
            {"TOP=719\nLEFT=999\nHEIGHT=9\nWIDTH=1", {719, 999, 1, 1}},
        },
        kSmall);
}

// A panel along the top and one along the left: the screen is what they leave.
TEST_F(PlacementTest, TheScreenIsTheWorkAreaLeftByThePanels) {
    const ScreenTwips area{450, 480, 1000, 720};
    EXPECT_EQ(restore(area), (WindowPlacement{800, 770, 400, 680})) << "first run";
    expectPlacements(
        {
            // Under the panels along both directions.
            {"TOP=0\nLEFT=100\nHEIGHT=400\nWIDTH=500", {800, 770, 400, 680}},
            // Cut at the work area's far edges, which lie beyond its size.
            {"TOP=500\nLEFT=1000\nHEIGHT=900\nWIDTH=900", {500, 1000, 700, 450}},
            {"TOP=480\nLEFT=450\nHEIGHT=720\nWIDTH=1000", {480, 450, 720, 1000}},
            {"TOP=1200\nLEFT=1450\nHEIGHT=100\nWIDTH=100", {800, 770, 400, 680}},
        },
        area);
}

// What the cut leaves must still hold the frame and the menu bar; the first run's placement
// is taken along an axis that would be shorter.
TEST_F(PlacementTest, AnAxisCutShorterThanTheSmallestUsableWindowTakesTheFirstRunPlacement) {
    const ScreenTwips screen{0, 0, 19200, 15360}; // 1280 x 1024 pixels
    const SmallestWindow smallest{4500, 600};
    expectPlacements(
        {
            // The corner one pixel inside the screen: one pixel left along both directions.
            {"TOP=15345\nLEFT=19185\nHEIGHT=600\nWIDTH=600", {320, 320, 15040, 18880}},
            // Too small a window wherever it lies; the height alone, then the width alone.
            {"TOP=1000\nLEFT=1000\nHEIGHT=15\nWIDTH=15", {320, 320, 15040, 18880}},
            {"TOP=1000\nLEFT=1000\nHEIGHT=599\nWIDTH=4500", {320, 1000, 15040, 4500}},
            {"TOP=14760\nLEFT=14701\nHEIGHT=900\nWIDTH=9000", {14760, 320, 600, 18880}},
            // Exactly the smallest usable window stays.
            {"TOP=1000\nLEFT=1000\nHEIGHT=600\nWIDTH=4500", {1000, 1000, 600, 4500}},
        },
        screen, smallest);
}

TEST_F(PlacementTest, AnAbsurdProfileIsNotWrittenBackAtExit) {
    writeProfile("[TAVO]\nTOP=-1000000000\nLEFT=-1000000000\nHEIGHT=1500000000\n"
                 "WIDTH=1500000000\n");
    savePlacement(profileSettings(), restore(kSmall));
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=320\nLEFT=320\nHEIGHT=400\nWIDTH=680\n");
}

TEST_F(PlacementTest, ColoursComeBackOnlyWithAHeightAndABack) {
    struct Case {
        const char* profile;
        std::uint32_t back, fore;         // palette order
        std::uint32_t drawBack, drawFore; // screen order
    };
    const Case cases[] = {
        {"HEIGHT=5000\nFORE=255", 0xFFFFFF, 0, 0xFFFFFF, 0}, // HEIGHT without BACK
        {"BACK=255\nFORE=65280", 0xFFFFFF, 0, 0xFFFFFF, 0},  // BACK without HEIGHT
        {"HEIGHT=5000\nBACK=255\nFORE=65280", 255, 65280, 0xFF0000, 65280},
        {"HEIGHT=5000\nBACK=255", 255, 0, 0xFF0000, 0}, // FORE absent: black
        {"HEIGHT=5000\nBACK=1193046\nFORE=11259375", 0x123456, 0xABCDEF, 0x563412, 0xEFCDAB},
        {"HEIGHT=5000\nBACK=16777216\nFORE=-1", 0xFFFFFF, 0, 0xFFFFFF, 0}, // no colours
        {"HEIGHT=5000\nBACK=blue\nFORE=12ab", 0xFFFFFF, 0, 0xFFFFFF, 0},
    };
    for (const Case& c : cases) {
        writeProfile(std::string("[TAVO]\n") + c.profile + "\n");
        restore();
        EXPECT_EQ(values.PaletteBackColor.value, c.back) << c.profile;
        EXPECT_EQ(values.PaletteForeColor.value, c.fore) << c.profile;
        EXPECT_EQ(values.DrawBackColor.value, c.drawBack) << c.profile;
        EXPECT_EQ(values.DrawForeColor.value, c.drawFore) << c.profile;
    }
}

TEST_F(PlacementTest, BackWithoutHeightRestoresAndWritesNothing) {
    writeProfile("[TAVO]\nTOP=1\nBACK=255\n");
    EXPECT_EQ(restore(), (WindowPlacement{320, 320, 10800 - 320, 19200 - 320}));
    EXPECT_EQ(profileText(), "[TAVO]\nTOP=1\nBACK=255\n");
}

TEST_F(PlacementTest, GarbageFallsBackKeyByKey) {
    writeProfile("[TAVO]\nTOP=abc\nLEFT= 700 \nHEIGHT=12x\nWIDTH=99999999999\n");
    // The default width is then cut to the screen because of the restored left edge.
    EXPECT_EQ(restore(), (WindowPlacement{320, 700, 10800 - 320, 19200 - 700}));
    EXPECT_EQ(stored("TOP"), "640");
    EXPECT_EQ(stored("HEIGHT"), std::to_string(10800));
}

TEST_F(PlacementTest, AValueOfMoreThan127CharactersIsCut) {
    // The 128th character would make the height 4000.
    writeProfile("[TAVO]\nTOP=0\nLEFT=0\nHEIGHT=" + std::string(124, '0') + "4000\nWIDTH=800\n");
    EXPECT_EQ(restore().height, 400);
}

TEST_F(PlacementTest, AnUnreadableProfileStartsLikeAFirstRun) {
    std::filesystem::create_directories(iniPath()); // a folder where the file should be
    EXPECT_EQ(restore(), (WindowPlacement{320, 320, 10800 - 320, 19200 - 320}));
    EXPECT_TRUE(std::filesystem::is_directory(iniPath()));
}

TEST(PlacementOrder, StoresKeysInTheirOrder) {
    std::vector<std::string> written;
    const SettingsAccess recorder{
        [](const std::string&, const std::string&) { return std::string(); },
        [&written](const std::string& section, const std::string& key, const std::string& value) {
            written.push_back(section + "/" + key + "=" + value);
        }};
    savePlacement(recorder, {-15, 30, 45, 60});
    SharedValues values;
    values.PaletteBackColor = PaletteColour{0x0000FF};
    values.PaletteForeColor = PaletteColour{0x00FF00};
    values.DrawBackColor = ScreenColour{0xFF0000};
    values.DrawForeColor = ScreenColour{7};
    saveColours(recorder, values);
    EXPECT_EQ(written,
              (std::vector<std::string>{"TAVO/TOP=-15", "TAVO/LEFT=30", "TAVO/HEIGHT=45",
                                        "TAVO/WIDTH=60", "TAVO/BACK=255", "TAVO/FORE=65280",
                                        "TAVO/BUFBACK=16711680", "TAVO/BUFFORE=7"}));
}

TEST(SettingNumber, ReadsPlainDecimalWholeNumbers) {
    EXPECT_EQ(settingNumber("320"), 320);
    EXPECT_EQ(settingNumber("-320"), -320);
    EXPECT_EQ(settingNumber("+5"), 5);
    EXPECT_EQ(settingNumber(" 7\t"), 7);
    EXPECT_EQ(settingNumber("2147483647"), 2147483647);
    for (const char* bad : {"", " ", "+", "-", "+-5", "1.5", "1e3", "0x10", "2147483648", "12 3"}) {
        EXPECT_EQ(settingNumber(bad), std::nullopt) << bad;
    }
}

} // namespace
} // namespace tavo
