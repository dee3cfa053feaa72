/*
 * Runs a complete main window through start-up, the open command, both exits and drag and drop, on
 * real files in a scratch folder. The fixture writes the pictures, makes that folder current and
 * sets TMP to a second scratch folder before it builds the window, so the window starts in
 * surroundings the test controls. Choosers and messages block the call that opens them, so a test
 * hands its answers to a ModalScript first, then triggers the action and checks that the script
 * finished. Results are read back from the caption, the shared values, the temporary file and the
 * profile.
 */
#include "core/settings.h"
#include "modal_script.h"
#include "platform/help/help_service.h"
#include "tests/support/profile_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/file/folder_listing.h"
#include "ui/main/main_window.h"
#include "ui/main/picture_scroll_bar.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <vector>

#include <filesystem>
#include <unistd.h>

namespace tavo {
namespace {

using test::ModalScript;

// The header line holds the width in five columns and the height in four. The body has whole bytes
// per row: 63 pixels need (63 + 7) / 8 = 8 bytes, so 63 x 40 gives 320 bytes. The line comes to 24
// characters, well inside the buffer.
std::string bidOfSize(int width, int height) {
    char line[40];
    std::snprintf(line, sizeof line, "%5d%4d Bit Image Data", width, height);
    return test::bidFile(line, std::string(std::size_t((width + 7) / 8 * height), '\x55'));
}

// A main window started in a folder of pictures, with its profile and temporary folder apart.
class MainWindowFileTest : public test::ProfileTest {
protected:
    test::TempDir pictures;
    test::TempDir temp;
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        ProfileTest::SetUp();
        m_oldFolder = currentFolder();
        ASSERT_EQ(::chdir(pictures.path().c_str()), 0);
        // Read back after the change of folder rather than taken from pictures.path(), because the
        // system may name the folder differently when it lies behind a link. path() builds the
        // expected names from this.
        m_folder = currentFolder();
        test::writeBytes(pictures.file("BIG.BID"), bidOfSize(4000, 3000));
        test::writeBytes(pictures.file("SMALL.BID"), bidOfSize(63, 40));
        test::writeBytes(pictures.file("notes.txt"), "not a picture");
        ::setenv("TMP", temp.path().c_str(), 1);
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        // Left to the fixture's destructor, the window would outlive this function. It has to go
        // while TMP, the current folder and the profile are still those it was started with.
        window.reset();
        ::unsetenv("TMP");
        ASSERT_EQ(::chdir(m_oldFolder.c_str()), 0);
        ProfileTest::TearDown();
    }

    std::string path(const char* name) const { return m_folder + "/" + name; }
    std::string title() const { return window->windowTitle().toStdString(); }
    // A reference must refer to something, so a missing element is recorded by name and then
    // thrown; ADD_FAILURE alone would carry on to dereference null.
    template <class T = QWidget> T& element(QWidget& in, const char* name) {
        T* found = in.findChild<T*>(QLatin1String(name));
        if (!found) {
            ADD_FAILURE() << "no element " << name;
            throw std::runtime_error(name);
        }
        return *found;
    }

    // Runs the start-up without an argument: the chooser comes up at once and step answers it.
    void startUpWith(ModalScript::Step step) {
        // The script has to be running before startUp is called, since that call does not return
        // until the chooser has been answered.
        ModalScript script({std::move(step)});
        window->show();
        window->startUp(QString());
        EXPECT_TRUE(script.finished());
    }
    // The open command with the chooser answered by steps.
    void openWith(std::deque<ModalScript::Step> steps) {
        // One step for each modal window in the order they appear: for a refused file, first
        // pick() for the chooser, then answerMessage() for the message that follows.
        ModalScript script(std::move(steps));
        window->menu().FILOpen->trigger();
        EXPECT_TRUE(script.finished());
    }
    // The step keeps the bare pointer, so name must outlive the script; the callers pass literals.
    ModalScript::Step pick(const char* name) {
        return [this, name](QWidget& chooser) {
            EXPECT_EQ(chooser.parentWidget(), window.get());
            EXPECT_EQ(chooser.windowTitle(), QStringLiteral("ファイルオープン"));
            element<QLineEdit>(chooser, "FILETEXT").setText(QString::fromLatin1(name));
            element<QPushButton>(chooser, "cmdOpenSave_0").click();
        };
    }
    static void cancel(QWidget& chooser) {
        chooser.findChild<QPushButton*>(QStringLiteral("cmdOpenSave_1"))->click();
    }
    // The step writes through the reference, so the caller's string must live until the script has
    // run. The cast to a reference throws if the modal window is not a message box.
    static ModalScript::Step answerMessage(QString& text) {
        return [&text](QWidget& modal) {
            auto& box = dynamic_cast<QMessageBox&>(modal);
            text = box.text();
            box.button(QMessageBox::Ok)->click();
        };
    }
    std::vector<unsigned char> tempBytes() const {
        return test::readBytes(window->values().tempPath());
    }

    // The placement the exits store, read back from the profile.
    std::string storedPlacement() {
        std::string text;
        // Same order and same trailing blanks as placementOfWindow(), so that the two strings can
        // be compared directly.
        for (const char* key : {"TOP", "LEFT", "HEIGHT", "WIDTH"}) {
            text += ReadSetting("TAVO", key) + " ";
        }
        return text;
    }
    // Without a window manager the outer rectangle is the window's own (menu bar included).
    std::string placementOfWindow() const {
        // A twip is 1/1440 inch: at 96 dpi one pixel is 15 twips, so a height of 222 pixels is
        // stored as 3330.
        const auto twips = [this](int pixels) {
            return std::to_string(int(std::lround(pixels * 1440.0 / window->logicalDpiX())));
        };
        const QRect outer = window->geometry();
        return twips(outer.y()) + " " + twips(outer.x()) + " " + twips(outer.height()) + " " +
               twips(outer.width()) + " ";
    }

private:
    std::string m_oldFolder;
    std::string m_folder;
};

TEST_F(MainWindowFileTest, StartUpWithoutArgumentShowsTheChooserAtOnce) {
    startUpWith([this](QWidget& chooser) {
        EXPECT_TRUE(window->isVisible());
        // pick() returns a step, which is called here at once: the chooser is a single modal
        // window and so uses up a single step of the script.
        pick("SMALL.BID")(chooser);
    });
    // The file says 63 wide, but the picture counts as 64, the 8 whole bytes of a row times 8
    // pixels.
    EXPECT_EQ(title(), "TAVO - " + path("SMALL.BID") + " (64 x 40)");
    EXPECT_EQ(window->values().PictureWidth, 64);
    EXPECT_TRUE(window->menu().FILOpen->isEnabled()); // the standard view
}

TEST_F(MainWindowFileTest, CancelAtStartUpLeavesTheWindowWithoutPicture) {
    startUpWith(cancel);
    EXPECT_EQ(title(), "TAVO Ver1.5b");
    EXPECT_TRUE(window->values().BidFileName.empty());
    EXPECT_TRUE(element(*window, "HScroll1").isHidden());
    EXPECT_TRUE(element(*window, "VScroll1").isHidden());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowFileTest,
       ASecondSmallerPictureReusesTheTemporaryFileAndARejectedOneChangesNothing) {
    startUpWith(pick("BIG.BID"));
    const std::string firstTemp = window->values().tempPath();
    // A range above zero shows that the big picture needed the bar, so finding it hidden after the
    // small picture is a real change.
    const int bigRange = element<PictureScrollBar>(*window, "HScroll1").maximum();
    EXPECT_GT(bigRange, 0);

    openWith({pick("SMALL.BID")});
    EXPECT_EQ(window->values().tempPath(), firstTemp);
    EXPECT_EQ(title(), "TAVO - " + path("SMALL.BID") + " (64 x 40)");
    // The exact size, 62 + 320 = 382 bytes, shows that the reused file was cut down and not just
    // overwritten at its start: the body of the big picture alone has 500 * 3000 = 1500000 bytes.
    EXPECT_EQ(tempBytes().size(), 62u + 8u * 40u);
    EXPECT_TRUE(element(*window, "HScroll1").isHidden());

    const auto before = tempBytes();
    QString message;
    openWith({pick("notes.txt"), answerMessage(message)});
    EXPECT_EQ(message, QStringLiteral("BIDﾌｧｲﾙではありません"));
    EXPECT_EQ(title(), "TAVO - " + path("SMALL.BID") + " (64 x 40)");
    // The one value that does change: a name chosen in the chooser stays in BidFileName even when
    // the file is refused, whereas a refused drop leaves the old name there.
    EXPECT_EQ(window->values().BidFileName, path("notes.txt"));
    EXPECT_EQ(tempBytes(), before);
    EXPECT_EQ(window->values().tempPath(), firstTemp);
}

TEST_F(MainWindowFileTest, BothExitsDeleteTheTemporaryFileAndStoreThePlacement) {
    std::vector<help::HelpRequest> helpRequests;
    help::setHelpObserver([&](const help::HelpRequest& r) { helpRequests.push_back(r); });
    for (const bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "End" : "closing");
        helpRequests.clear();
        // Each exit needs a window of its own, as the previous one has already been ended. The new
        // window is built before the assignment destroys the old one.
        window = std::make_unique<MainWindow>();
        startUpWith(pick("SMALL.BID"));
        window->move(50, 70);
        window->resize(333, 222);
        ASSERT_TRUE(std::filesystem::exists(window->values().tempPath()));
        if (byMenu) {
            // Queued so that it runs inside exec(); quitting before the event loop has started
            // would have no effect, and exec() would then not return.
            QTimer::singleShot(0, window.get(), [this] { window->menu().End->trigger(); });
            EXPECT_EQ(QApplication::exec(), 0); // the program ends
        } else {
            window->close();
        }
        // Closing does not destroy the window object, so its values and geometry can still be read
        // here.
        EXPECT_FALSE(std::filesystem::exists(window->values().tempPath()));
        EXPECT_EQ(storedPlacement(), placementOfWindow());
        // Only closing tells the help viewer that the help file is no longer needed.
        if (byMenu) {
            EXPECT_TRUE(helpRequests.empty());
        } else {
            ASSERT_EQ(helpRequests.size(), 1u);
            EXPECT_EQ(helpRequests[0].command, help::HelpCommand::Quit);
            EXPECT_EQ(helpRequests[0].data, 0u);
            EXPECT_EQ(helpRequests[0].helpFile, window->helpFileName());
            EXPECT_TRUE(helpRequests[0].helpFile.endsWith(QStringLiteral("/tavo.hlp")));
        }
    }
    // The observer holds a reference to the local vector, so it is taken out before that goes
    // away.
    help::setHelpObserver({});
}

TEST_F(MainWindowFileTest, ARunWithoutPictureEndsQuietly) {
    startUpWith(cancel);
    // Someone else removed the reserved temporary file: still quiet.
    std::filesystem::remove(window->values().tempPath());
    // No script is running at this point, so a message opened by the exit would find nobody to
    // answer it.
    window->close();
    EXPECT_EQ(storedPlacement(), placementOfWindow());
    // Checks the whole folder, so a file created anew under another name on closing would be
    // noticed too.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(MainWindowFileTest, RestoresThePlacementAndTheExitGivesItBackUnchanged) {
    // At 96 dpi this is a window at x 60, y 40, sized 400 x 300 pixels. Going from twips to pixels
    // and back loses nothing there: 40 * 15 is 600 again.
    writeProfile("[TAVO]\nTOP=600\nLEFT=900\nHEIGHT=4500\nWIDTH=6000\nBACK=255\nFORE=65280\n");
    window->restoreWindowSettings();
    const double scale = window->logicalDpiX() / 1440.0;
    EXPECT_EQ(window->geometry().topLeft(),
              QPoint(int(std::lround(900 * scale)), int(std::lround(600 * scale))));
    EXPECT_EQ(window->size(),
              QSize(int(std::lround(6000 * scale)), int(std::lround(4500 * scale))));
    // Restoring also writes to the profile: until the exit each of the four values stands 320
    // higher than the one read, 600 becoming 920. The exit then stores the window's real
    // placement, which gives the first numbers again.
    EXPECT_EQ(storedPlacement(), "920 1220 4820 6320 ");
    EXPECT_EQ(window->values().PaletteBackColor.value, 255u);
    // The lowest and highest bytes trade places between the palette value and the drawing value:
    // 255 is 0x0000FF and turns into 0xFF0000. FORE=65280 is 0x00FF00, which reads the same both
    // ways.
    EXPECT_EQ(window->values().DrawBackColor.value, 0xFF0000u);
    EXPECT_EQ(window->values().DrawForeColor.value, 0x00FF00u);
    window->show();
    window->close();
    EXPECT_EQ(storedPlacement(), "600 900 4500 6000 ");
}

// First whether the drag was accepted on entering, then whether the drop was, as drop() returns
// them.
const std::pair<bool, bool> kRefused{false, false};

class DropTest : public MainWindowFileTest {
protected:
    // Drags mime data over the window and drops it: whether the window offered to take it and
    // whether it took it.
    std::pair<bool, bool> drop(const QMimeData& mime) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &enter);
        // Sent even if the window refused the drag on entering, which a real drag would not do, so
        // the drop handler has to refuse by itself.
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &dropped);
        // Lets work that the drop may have queued run before the caller looks at the result.
        QApplication::processEvents();
        return {enter.isAccepted(), dropped.isAccepted()};
    }
    // In a call such as drop(*files(...)) the data lives until the end of the full expression, so
    // it is still there while drop() processes events.
    static std::unique_ptr<QMimeData> files(std::initializer_list<std::string> paths) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        }
        mime->setUrls(urls);
        return mime;
    }
};

TEST_F(DropTest, ADroppedBidFileOpensAsIfChosen) {
    startUpWith(cancel);
    EXPECT_EQ(drop(*files({path("SMALL.BID")})), std::make_pair(true, true));
    EXPECT_EQ(title(), "TAVO - " + path("SMALL.BID") + " (64 x 40)");
    EXPECT_EQ(window->values().BidFileName, path("SMALL.BID"));
    EXPECT_TRUE(window->menu().FILOpen->isEnabled());
}

TEST_F(DropTest, ADroppedFileThatIsNotBidIsToldAndChangesNothing) {
    startUpWith(pick("SMALL.BID"));
    const auto before = tempBytes();
    QString message;
    ModalScript script({answerMessage(message)});
    EXPECT_EQ(drop(*files({path("notes.txt")})), std::make_pair(true, true));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(message, QStringLiteral("BIDﾌｧｲﾙではありません"));
    EXPECT_EQ(title(), "TAVO - " + path("SMALL.BID") + " (64 x 40)");
    EXPECT_EQ(window->values().BidFileName, path("SMALL.BID"));
    EXPECT_EQ(tempBytes(), before);
}

// The cases differ from an accepted drop in one point each: plain text instead of a url, a file
// that does not exist, two files at once, and a url that is not local.
TEST_F(DropTest, AnythingElseIsIgnored) {
    startUpWith(cancel);
    QMimeData text;
    text.setText(QString::fromStdString(path("SMALL.BID")));
    EXPECT_EQ(drop(text), kRefused);
    EXPECT_EQ(drop(*files({path("missing.BID")})), kRefused);
    EXPECT_EQ(drop(*files({path("SMALL.BID"), path("BIG.BID")})), kRefused);
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/SMALL.BID"))});
    EXPECT_EQ(drop(remote), kRefused);
    EXPECT_EQ(title(), "TAVO Ver1.5b");

    // Nor while the open command is not available (a zoomed view).
    startUpWith(pick("BIG.BID"));
    window->ZoomPicture(2.0f);
    // Must hold first, or the refusal below would say nothing about the zoomed view.
    ASSERT_FALSE(window->menu().FILOpen->isEnabled());
    EXPECT_EQ(drop(*files({path("SMALL.BID")})), kRefused);
    EXPECT_EQ(title(), "TAVO - " + path("BIG.BID") + " (4000 x 3000)");
}

} // namespace
} // namespace tavo
