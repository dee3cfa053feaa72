// The main window's help: Help(&H) gives the index, F1 the topic of the highlighted menu item
// or of the window, closing the window lets the viewer go.
#include "platform/help/help_service.h"
#include "platform/help/help_viewer.h"
#include "tests/ui/main/window_fixture.h"

#include <QTest>

#include <filesystem>

#include <unistd.h>

namespace tavo::test {
namespace {

// Quits the viewer before the window is torn down, as it would otherwise outlive the test. Quit is
// given an empty file name, since closing needs no help file.
class MainWindowHelpTest : public WindowTest {
protected:
    void TearDown() override {
        help::WinHelp(nullptr, QString(), help::HelpCommand::Quit, 0);
        WindowTest::TearDown();
    }
    // Without a viewer this gives an empty string, so a key that opened nothing fails the
    // comparison instead of crashing.
    static QString shownTopic() {
        return help::currentViewer() ? help::currentViewer()->currentTopic() : QString();
    }
};

TEST_F(MainWindowHelpTest, HelpMenuShowsTheIndexFromTheProgramsFolderWhereverTheCurrentFolderIs) {
    startOn(blankBid(64, 32));
    // Browsing in the chooser moves the current folder; a help file there is not ours.
    writeBytes(dir.file("tavo.hlp"), "<html><body><section id=\"index\">decoy</section>");
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    action("TAVOHELP")->trigger();
    // Put back before the first check on the viewer, so that a failing ASSERT cannot leave later
    // tests in this folder.
    ASSERT_EQ(::chdir(previous.c_str()), 0);

    ASSERT_NE(help::currentViewer(), nullptr);
    // The decoy has an index topic too, so the topic alone would not tell the files apart; the
    // path does.
    EXPECT_EQ(help::currentViewer()->helpFile(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/tavo.hlp"));
    EXPECT_EQ(shownTopic(), QStringLiteral("index")) << "the index, not topic 1000";
}

TEST_F(MainWindowHelpTest, F1InThePictureAreaShowsTheWindowsTopic) {
    startOn(blankBid(64, 32));
    window->activateWindow();
    for (const char* name : {"HScroll1", "BTNNUL"}) {
        // Closes the viewer before each key press, so a topic left from the previous pass cannot
        // satisfy the check.
        help::WinHelp(nullptr, QString(), help::HelpCommand::Quit, 0);
        QTest::keyClick(element(name), Qt::Key_F1);
        EXPECT_EQ(shownTopic(), QStringLiteral("1000")) << name;
    }
    help::WinHelp(nullptr, QString(), help::HelpCommand::Quit, 0);
    QTest::keyClick(client(), Qt::Key_F1);
    EXPECT_EQ(shownTopic(), QStringLiteral("1000"));
}

TEST_F(MainWindowHelpTest, F1OnAHighlightedMenuItemShowsItsMenusTopicAndClosesTheMenu) {
    startOn(blankBid(64, 32));
    // One item stands for each menu: with BMPSAVE highlighted in the menu Fail, F1 must give 4000.
    const struct {
        const char* menu;
        const char* item;
        const char* topic;
    } cases[] = {
        {"Fail", "BMPSAVE", "4000"},  {"VIEWMODE", "MNUCOLOR", "5000"}, {"BIDBAI", "BAI2", "6000"},
        {"MNUPTN", "MNUBOX", "7000"}, {"MENUETC", "TAVOINFO", "8000"},
    };
    for (const auto& c : cases) {
        help::WinHelp(nullptr, QString(), help::HelpCommand::Quit, 0);
        QMenu* menu = topMenu(c.menu);
        // popup() returns at once, where exec() would wait for a choice, so the test can highlight
        // an item and send F1 to the open menu.
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        menu->setActiveAction(action(c.item));
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(shownTopic(), QString::fromLatin1(c.topic)) << c.item;
        EXPECT_FALSE(menu->isVisible()) << c.menu;
    }
}

TEST_F(MainWindowHelpTest, ClosingTheWindowClosesTheViewer) {
    startOn(blankBid(64, 32));
    action("TAVOHELP")->trigger();
    ASSERT_NE(help::currentViewer(), nullptr);
    window->close();
    // No events are processed in between: the viewer must go within close() itself.
    EXPECT_EQ(help::currentViewer(), nullptr);
}

} // namespace
} // namespace tavo::test
