// Space and BackSpace: the next and the previous BID file of the picture's folder, opened as
// the open command opens them, whenever the open command is available.
#include "core/texts.h"
#include "tests/ui/main/window_fixture.h"

namespace tavo::test {
namespace {

class FolderKeysTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The temporary folder is the picture folder too: the temporary picture is no BID file.
        add("scan2.BID", 16);
        add("scan10.BID", 24);
        writeBytes(dir.file("scan3.txt"), "notes between the pictures");
        add("SCAN9.bid", 32);
        window->startUp(QString::fromStdString(dir.file("scan2.BID")));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void add(const std::string& name, int width) { writeBytes(dir.file(name), blankBid(width, 8)); }
    void key(Qt::Key key) {
        QTest::keyClick(window.get(), key);
        QApplication::processEvents();
    }
    std::string open() { return values().BidFileName; }
};

TEST_F(FolderKeysTest, SpaceAndBackSpaceStepThroughTheBidFilesAndStopAtTheEnds) {
    key(Qt::Key_Space);
    EXPECT_EQ(open(), dir.file("SCAN9.bid")) << "scan3.txt is no BID file";
    EXPECT_EQ(values().PictureWidth, 32);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("SCAN9.bid")));
    key(Qt::Key_Space);
    EXPECT_EQ(open(), dir.file("scan10.BID"));
    const auto shown = element<MonoPictureWidget>("Image1")->picture();
    key(Qt::Key_Space);
    EXPECT_EQ(open(), dir.file("scan10.BID"));
    EXPECT_EQ(element<MonoPictureWidget>("Image1")->picture(), shown) << "the picture stays";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(open(), dir.file("scan2.BID"));
    EXPECT_EQ(values().PictureWidth, 16);
    key(Qt::Key_Backspace);
    EXPECT_EQ(open(), dir.file("scan2.BID"));
}

TEST_F(FolderKeysTest, AFileAddedBetweenTwoPressesCountsAndOneThatFailsSaysSo) {
    key(Qt::Key_Space);
    add("scan5.BID", 40);
    key(Qt::Key_Backspace);
    EXPECT_EQ(open(), dir.file("scan5.BID"));
    EXPECT_EQ(values().PictureWidth, 40);
    // A BID file whose rows are missing: the open command's message, and the place is kept.
    writeBytes(dir.file("scan4.BID"), bidFile("   64   8 Bit Image Data", ""));
    const auto seen = answerNextMessage();
    key(Qt::Key_Backspace);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QString::fromUtf8(texts::FileNotFound));
    EXPECT_EQ(values().PictureWidth, 40) << "the picture on display stays";
    key(Qt::Key_Backspace);
    EXPECT_EQ(open(), dir.file("scan2.BID"));
}

TEST_F(FolderKeysTest, TheKeysAreIgnoredWhileTheOpenCommandIsNot) {
    const std::pair<const char*, const char*> modes[] = {
        {"clip mode", "BIDCUT"}, {"edit mode", "PAINT"}, {"a zoom", "BAI2"}};
    for (const auto& [name, command] : modes) {
        SCOPED_TRACE(name);
        trigger(command);
        ASSERT_FALSE(action("FILOpen")->isEnabled());
        key(Qt::Key_Space);
        EXPECT_EQ(open(), dir.file("scan2.BID"));
        trigger(std::string(command) == "BAI2" ? "BIEWSTD" : command);
        ASSERT_TRUE(action("FILOpen")->isEnabled());
    }
    key(Qt::Key_Space);
    EXPECT_EQ(open(), dir.file("SCAN9.bid"));
}

} // namespace
} // namespace tavo::test
