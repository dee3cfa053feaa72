// The help viewer as the program asks for it: index, topics by context number, one window
// for the run, back and forward, quitting, and a help file that is not there.
#include "core/texts.h"
#include "platform/help/help_service.h"
#include "platform/help/help_viewer.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using help::HelpCommand;
using help::WinHelp;

// Three topics keyed by section id: "index", "1000" and "4000". The tests count on 4242 being
// absent, and on the index linking to "#4000". The heading of 4000 is in half-width katakana and
// is expected unchanged in the window title.
constexpr char kBook[] = "<html><body>"
                         "<section id=\"index\"><h1>目次</h1><a href=\"#4000\">ﾌｧｲﾙ</a></section>"
                         "<section id=\"1000\"><h1>メインウィンドウ</h1></section>"
                         "<section id=\"4000\"><h1>ﾌｧｲﾙ</h1><p>開く</p></section>"
                         "</body></html>";

class HelpViewerTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    QString file = QString::fromStdString(dir.file("tavo.hlp"));

    void SetUp() override {
        writeBytes(dir.file("tavo.hlp"), kBook);
        help::setHelpTexts(
            {QString::fromUtf8(texts::HelpTitle), QString::fromUtf8(texts::HelpBack),
             QString::fromUtf8(texts::HelpForward), QString::fromUtf8(texts::HelpIndex),
             QString::fromUtf8(texts::HelpMissingFile), QString::fromUtf8(texts::HelpToolBar),
             QString::fromUtf8(texts::HelpBody), QString::fromUtf8(texts::VerticalScrollBar),
             QString::fromUtf8(texts::HorizontalScrollBar)});
    }
    // The viewer belongs to the run and not to the fixture, so without this Quit a window and its
    // topic history would carry over into the next test.
    void TearDown() override {
        WinHelp(nullptr, file, HelpCommand::Quit, 0);
        QApplication::processEvents();
    }

    static help::HelpViewer* viewer() { return help::currentViewer(); }
    // Finds the browser by its object name and dereferences the result unchecked, as press() does
    // for actions. Call either only after a WinHelp request has made a viewer.
    static QString shownText() {
        return viewer()->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"))->toPlainText();
    }
    static void press(const char* name) {
        viewer()->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // Looks among all top-level windows, since the box need not be a child the test can reach. The
    // visibility check leaves out a box that was closed but not yet destroyed; with none open the
    // result is null.
    static QMessageBox* missingFileMessage() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("HelpMissingFile") && top->isVisible()) {
                return qobject_cast<QMessageBox*>(top);
            }
        }
        return nullptr;
    }
};

TEST_F(HelpViewerTest, IndexAndContextNumbersShowTheirTopicsInOneWindow) {
    // Section 1000 does exist in kBook, so arriving at "index" shows that the Index command
    // disregards the number passed with it.
    EXPECT_TRUE(WinHelp(nullptr, file, HelpCommand::Index, 1000)) << "1000 is not a topic here";
    ASSERT_NE(viewer(), nullptr);
    help::HelpViewer* first = viewer();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->currentTopic(), QStringLiteral("index"));
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("目次")));
    EXPECT_FALSE(shownText().contains(QStringLiteral("開く"))) << "one topic at a time";

    EXPECT_TRUE(WinHelp(nullptr, file, HelpCommand::Context, 4000));
    EXPECT_EQ(viewer(), first) << "one viewer for the run";
    EXPECT_EQ(first->currentTopic(), QStringLiteral("4000"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("TAVO ヘルプ - ﾌｧｲﾙ"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("開く")));

    // Hiding keeps the viewer alive, so first stays valid and the next request must bring the same
    // window back.
    first->hide();
    WinHelp(nullptr, file, HelpCommand::Context, 1000);
    EXPECT_TRUE(first->isVisible()) << "asked again, shown again";
    EXPECT_EQ(first->currentTopic(), QStringLiteral("1000"));

    WinHelp(nullptr, file, HelpCommand::Context, 4242);
    EXPECT_EQ(first->currentTopic(), QStringLiteral("index")) << "an unknown number: the index";
}

TEST_F(HelpViewerTest, LinksLeadToTopicsAndBackAndForwardRetraceThem) {
    WinHelp(nullptr, file, HelpCommand::Index, 0);
    auto* browser = viewer()->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    // Stands in for a mouse click by raising the browser's own signal. The bare fragment is
    // resolved against the current source to give the full address a real click would carry.
    emit browser->anchorClicked(browser->source().resolved(QUrl(QStringLiteral("#4000"))));
    EXPECT_EQ(viewer()->currentTopic(), QStringLiteral("4000"));
    press("HelpBack");
    EXPECT_EQ(viewer()->currentTopic(), QStringLiteral("index"));
    press("HelpForward");
    EXPECT_EQ(viewer()->currentTopic(), QStringLiteral("4000"));
    // A request from the program and the index button both have to enter the history. From 4000
    // the path goes to 1000 and then to index, so one step back must give 1000, not 4000.
    WinHelp(nullptr, file, HelpCommand::Context, 1000);
    press("HelpIndex");
    EXPECT_EQ(viewer()->currentTopic(), QStringLiteral("index"));
    press("HelpBack");
    EXPECT_EQ(viewer()->currentTopic(), QStringLiteral("1000"));
}

TEST_F(HelpViewerTest, QuitClosesTheViewer) {
    WinHelp(nullptr, file, HelpCommand::Index, 0);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(WinHelp(nullptr, file, HelpCommand::Quit, 0));
    // Checked without running the event loop first: currentViewer() must be null as soon as Quit
    // returns.
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_TRUE(WinHelp(nullptr, file, HelpCommand::Quit, 0)) << "nothing to close is fine";
}

TEST_F(HelpViewerTest, AMissingOrEmptyFileIsTheViewersOwnMessage) {
    const QString missing = QString::fromStdString(dir.file("gone.hlp"));
    // This file exists and can be read but has no sections, and is expected to give the same
    // message as a file that is absent.
    writeBytes(dir.file("empty.hlp"), "<html><body>no topics</body></html>");
    for (const QString& path : {missing, QString::fromStdString(dir.file("empty.hlp"))}) {
        EXPECT_FALSE(WinHelp(nullptr, path, HelpCommand::Index, 1000));
        // WinHelp has already returned while the box is open, so the message must not block its
        // caller.
        QMessageBox* box = missingFileMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(texts::HelpMissingFile).arg(path));
        EXPECT_TRUE(box->text().contains(path));
        // A viewer exists even after a failed request, only hidden; viewer() is dereferenced here
        // on that ground.
        EXPECT_FALSE(viewer()->isVisible()) << "no empty help window";
        // Closed before the next path is tried, or the search could find the box of the previous
        // one.
        box->close();
        QApplication::processEvents();
    }
    // A good file afterwards is shown as usual, and a message still open about the file
    // closes with it.
    EXPECT_FALSE(WinHelp(nullptr, missing, HelpCommand::Index, 0));
    // This box is left open on purpose, so that the successful request below has one to close.
    ASSERT_NE(missingFileMessage(), nullptr);
    EXPECT_TRUE(WinHelp(nullptr, file, HelpCommand::Context, 4000));
    EXPECT_EQ(viewer()->currentTopic(), QStringLiteral("4000"));
    EXPECT_TRUE(viewer()->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(missingFileMessage(), nullptr);
}

} // namespace
} // namespace tavo::test
