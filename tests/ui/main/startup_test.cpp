/*
 * Runs the window's start-up with different command line arguments and files, then checks the
 * title, the stored names, the temporary file and the first view. Each test writes its files into
 * a temporary folder that is also the working folder, so relative names resolve there. Failure
 * cases arrange the answer to a message or the file chooser before start-up, because these appear
 * while start-up is still running. The last test converts a second picture in the same window.
 */
#include "tests/ui/main/window_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <filesystem>

namespace tavo::test {
namespace {

class StartUpTest : public WindowTest {
protected:
    QString previousFolder;
    void SetUp() override {
        WindowTest::SetUp();
        previousFolder = QDir::currentPath();
        // The working folder belongs to the whole process, so the old one is remembered above and
        // put back in TearDown.
        QDir::setCurrent(QString::fromStdString(dir.path()));
    }
    void TearDown() override {
        // Leaves the temporary folder before the base class cleans up. TEMP is dropped too, so
        // that the folder set by one test does not reach the next.
        QDir::setCurrent(previousFolder);
        ::unsetenv("TEMP");
        WindowTest::TearDown();
    }
    // Start-up places the window from the profile; then the client area gets the size the
    // expectations are written for, which lays the picture area out again.
    void startUp(const QString& argument) {
        window->startUp(argument);
        // With this size a picture 64 wide gives a horizontal maximum of 64 - 257 + 17 = -176.
        resizeClient(257, 160);
    }
    std::string title() const { return window->windowTitle().toStdString(); }
};

TEST_F(StartUpTest, ArgumentWithoutADotGetsBidAppended) {
    writeBytes(dir.file("PIC.BID"), blankBid(64, 40));
    // The surrounding spaces are removed before the suffix is added: "  PIC " becomes "PIC" and
    // then "PIC.BID".
    startUp(QStringLiteral("  PIC "));
    EXPECT_EQ(window->values().BidFileName, "PIC.BID");
    EXPECT_EQ(title(), "TAVO - PIC.BID (64 x 40)");
}

TEST_F(StartUpTest, DotInAFolderNameAddsNothing) {
    std::filesystem::create_directory(dir.file("pics.old"));
    writeBytes(dir.file("pics.old/PIC"), blankBid(64, 40));
    // The dot in the folder part is enough to keep the name as given, although the file name
    // itself has none.
    startUp(QStringLiteral("pics.old/PIC"));
    EXPECT_EQ(window->values().BidFileName, "pics.old/PIC");
    EXPECT_EQ(title(), "TAVO - pics.old/PIC (64 x 40)");
}

TEST_F(StartUpTest, PercentSignsInTheNameAreShownAsTheyStand) {
    writeBytes(dir.file("P%2%1.BID"), blankBid(64, 40));
    // A title filled in by chained QString::arg calls would take %1 and %2 in the name for
    // placeholders and replace them.
    startUp(QStringLiteral("P%2%1.BID"));
    EXPECT_EQ(title(), "TAVO - P%2%1.BID (64 x 40)");
}

TEST_F(StartUpTest, WidthIsShownRoundedUpToAMultipleOfEight) {
    const std::string path = dir.file("A.BID");
    writeBytes(path, blankBid(63, 40));
    startUp(QString::fromStdString(path));
    // 63 rounds up to 64, the next multiple of eight; the height of 40 stays as it is. Image1
    // takes the rounded width too.
    EXPECT_EQ(title(), "TAVO - " + path + " (64 x 40)");
    EXPECT_EQ(element("Image1")->size(), QSize(64, 40));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the busy pointer has ended
}

TEST_F(StartUpTest, TempWithoutTrailingSlashHoldsTheTemporaryPicture) {
    ::unsetenv("TMP");
    const std::string folder = dir.file("scratch");
    std::filesystem::create_directory(folder);
    ::setenv("TEMP", folder.c_str(), 1);
    writeBytes(dir.file("PIC.BID"), blankBid(64, 40));
    startUp(QStringLiteral("PIC"));
    // The slash is added here, so folder and name can be joined directly.
    EXPECT_EQ(window->values().TempFolder, folder + "/");
    const std::string name = window->values().TempFileName;
    // ~TV, one to five digits, any number of capital letters, then .TMP.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^~TV\\d{1,5}[A-Z]*\\.TMP$"))
                    .match(QString::fromStdString(name))
                    .hasMatch())
        << name;
    // A row of 64 pixels at one bit each takes 8 bytes, so 40 rows and the 62 bytes besides them
    // make 382.
    EXPECT_EQ(std::filesystem::file_size(folder + "/" + name), 62u + 8u * 40u);
}

TEST_F(StartUpTest, StartUpStepsBeforeTheConversion) {
    writeBytes(dir.file("PIC.BID"), blankBid(64, 40));
    startUp(QStringLiteral("PIC"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->menu().MNUPTN->menuAction()->isVisible());
    // The help file is looked for beside the program, not in the working folder, which differs
    // here.
    EXPECT_EQ(window->helpFileName(), QCoreApplication::applicationDirPath() + "/tavo.hlp");
    // Start-up moves the three surfaces from their separate design places to a common origin.
    for (const char* surface : {"Image1", "BUFFERPIC", "TMPPIC"}) {
        EXPECT_EQ(element(surface)->pos(), QPoint(0, 0)) << surface;
    }
}

TEST_F(StartUpTest, NotABidFileIsToldAndTheStandardViewFollows) {
    writeBytes(dir.file("PIC.BID"), "not a picture at all, just text\r\n");
    const auto seen = answerNextMessage();
    startUp(QStringLiteral("PIC"));
    // The other fields describe a message, so they are worth checking just when one was shown.
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QStringLiteral("BIDﾌｧｲﾙではありません"));
    EXPECT_EQ(seen->title, QStringLiteral("TAVO"));
    EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen->buttons, 1);
    EXPECT_EQ(title(), "TAVO Ver1.5b");
    EXPECT_EQ(window->values().BidFileName, "PIC.BID"); // the rejected name stays
    EXPECT_TRUE(element("HScroll1")->isHidden());       // standard view of a 0 x 0 picture
    EXPECT_TRUE(element("BTNNUL")->isHidden());
    EXPECT_TRUE(window->menu().FILOpen->isEnabled());
}

TEST_F(StartUpTest, UnreadableFileIsToldAndTheProgramGoesOnWithoutPicture) {
    // Keeps the first 100 bytes, so the file exists but ends before its rows do. It is reported
    // with the same message as a missing file.
    writeBytes(dir.file("SHORT.BID"), blankBid(64, 40).substr(0, 100)); // rows cut short
    for (const char* argument : {"MISSING", "SHORT"}) {
        SCOPED_TRACE(argument);
        const auto seen = answerNextMessage();
        // Both arguments go through the same window, so the second start-up also shows that the
        // first failure left it usable.
        window->startUp(QString::fromLatin1(argument));
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->text, QStringLiteral("ファイルが見つかりません！"));
        EXPECT_EQ(seen->title, QStringLiteral("TAVO"));
        EXPECT_EQ(seen->icon, QMessageBox::Warning);
        EXPECT_EQ(title(), "TAVO Ver1.5b");
        // Unlike a file that is not a BID picture, whose name is kept, an unreadable file leaves
        // no name behind.
        EXPECT_TRUE(window->values().BidFileName.empty());
        EXPECT_EQ(window->values().PictureWidth, 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(StartUpTest, NoArgumentAppliesTheStandardViewWithoutPicture) {
    // The file chooser comes up at once; it is cancelled.
    auto cancelChooser = std::make_shared<std::function<void()>>();
    *cancelChooser = [cancelChooser] {
        QWidget* chooser = QApplication::activeModalWidget();
        if (!chooser || chooser->objectName() != QLatin1String("frmOpenSave")) {
            // The chooser may not be up yet, or another modal window may be in front, so the check
            // repeats after 5 ms.
            QTimer::singleShot(5, *cancelChooser);
            return;
        }
        // The stored function holds the shared pointer that owns it. Clearing it after the close
        // breaks that cycle; the running call is the timer's own copy.
        chooser->close();
        *cancelChooser = nullptr;
    };
    // Queued before startUp, which does not return until the chooser is closed; the timer fires
    // from the chooser's event loop.
    QTimer::singleShot(0, *cancelChooser);
    startUp(QStringLiteral("  "));
    EXPECT_TRUE(window->values().BidFileName.empty());
    EXPECT_TRUE(element("HScroll1")->isHidden());
    EXPECT_TRUE(element("VScroll1")->isHidden());
    EXPECT_EQ(title(), "TAVO Ver1.5b");
}

TEST_F(StartUpTest, SecondSmallerPictureReusesTheTemporaryFile) {
    writeBytes(dir.file("BIG.BID"), blankBid(1000, 500));
    writeBytes(dir.file("SMALL.BID"), blankBid(64, 40));
    startUp(QStringLiteral("BIG"));
    // Remembered from the big picture so that the second conversion can be shown to write to the
    // same path.
    const std::string temp = window->values().tempPath();
    EXPECT_FALSE(element("HScroll1")->isHidden());
    window->values().BidFileName = "SMALL.BID";
    EXPECT_EQ(window->convertAndPresent(), ConvertOutcome::Converted);
    // The test calls this itself after the conversion, so that the ranges and bars follow the new
    // picture.
    window->showStandardView();
    EXPECT_EQ(window->values().tempPath(), temp);
    EXPECT_EQ(title(), "TAVO - SMALL.BID (64 x 40)");
    EXPECT_EQ(hbar()->ruleMaximum(), 64 - 257 + 17);
    EXPECT_TRUE(element("HScroll1")->isHidden());
    EXPECT_EQ(element("Image1")->size(), QSize(64, 40));
}

} // namespace
} // namespace tavo::test
