/*
 * Runs the save, copy, print and fit commands on a loaded picture and checks files, clipboard, PDF
 * pages and window state afterwards. What a command takes depends on the mode set before it: the
 * plain picture, the clip selection, or the work surface with its drawings. Tests therefore set
 * the mode, drag if needed, run the command with scripted dialog answers, and compare the result
 * with pixels computed from the pattern. Printing goes to PDF files through a replaceable printer
 * source, and memory for it can be refused through a callback.
 */
#include "core/texts.h"
#include "platform/window/outer_geometry.h"
#include "platform/window/twips.h"
#include "tests/ui/output/output_fixture.h"
#include "tests/ui/output/pdf_pages.h"
#include "ui/main/output_rules.h"

#include <QPrinter>

namespace tavo::test {
namespace {

// Foreground in a pattern in which every 4 x 6 rectangle differs from its neighbours.
bool pattern(int x, int y) {
    return (x * 7 + y * 3) % 5 < 2;
}

// Every test starts with the 64 x 40 pattern loaded and no mode chosen. NoPictureTest does not
// derive from this class because SetUp already loads a picture.
class OutputCommandsTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        startOn(bidPicture(64, 40, pattern));
    }
    // Computed from the pattern and not read from the window, so it stays the undrawn picture
    // whatever a test draws.
    const gdi::Surface picture = patternPixels(64, 40, pattern);
    gdi::Surface pictureRect(int left, int top, int width, int height) const {
        return patternPixels(width, height,
                             [left, top](int x, int y) { return pattern(left + x, top + y); });
    }
    bool enabled(const char* name) const { return action(name)->isEnabled(); }
    // Clip mode has to end the same way whether the command succeeded or its chooser was
    // cancelled: the menu items are usable again and the picture element replaces the work
    // surface.
    void expectClipModeLeft() const {
        EXPECT_FALSE(checked("BIDCUT"));
        for (const char* item : {"BIDPRT", "MNUCOLOR", "FILOpen"}) {
            EXPECT_TRUE(enabled(item)) << item;
        }
        EXPECT_TRUE(element<QMenu>("MENUETC")->menuAction()->isEnabled());
        EXPECT_TRUE(shown("Image1"));
        EXPECT_FALSE(shown("BUFFERPIC"));
    }
    std::string bidPath() const { return dir.file("PIC.BID"); }
};

TEST_F(OutputCommandsTest, PlainSaveAsksThenCopiesTheTemporaryPictureUnderTheBmpName) {
    Message asked;
    ASSERT_TRUE(run("BMPSAVE", {answer(&asked, QMessageBox::Cancel)}));
    EXPECT_EQ(asked.title, QStringLiteral("BMP保存"));
    EXPECT_EQ(asked.text,
              QString::fromStdString(dir.file("PIC.BMP")) + QStringLiteral(" を保存します。"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("PIC.BMP")));
    // The mode is recorded even though the question was answered with Cancel.
    EXPECT_EQ(values().SaveMode, "BMP");

    ASSERT_TRUE(run("BMPSAVE", {answer(nullptr, QMessageBox::Ok)}));
    EXPECT_EQ(readBytes(dir.file("PIC.BMP")), readBytes(values().tempPath()));
    // Saving does not make the BMP the current file; the loaded BID keeps its place.
    EXPECT_EQ(values().BidFileName, bidPath());
    // The temporary picture stays in use: a second save finds it as it was.
    ASSERT_TRUE(run("BMPSAVE", {answer(nullptr, QMessageBox::Ok)}));
    EXPECT_EQ(readBytes(dir.file("PIC.BMP")), readBytes(values().tempPath()));
}

TEST_F(OutputCommandsTest, ClipSaveBeforeAnyDragWritesOnePixelAtTheOrigin) {
    inFolder(dir.path());
    trigger("BIDCUT");
    QString offered;
    ASSERT_TRUE(run("BMPSAVE", {chooseName(QStringLiteral("SEL.BMP"), &offered)}));
    EXPECT_EQ(offered, QStringLiteral("BIDCUT.BMP"));
    EXPECT_EQ(values().SaveMode, "CUT");
    // With no drag both corners are still (0, 0), and as both belong to the selection, it is one
    // pixel and not empty.
    EXPECT_TRUE(samePixels(imagePixels(QImage(QString::fromStdString(dir.file("SEL.BMP")))),
                           pictureRect(0, 0, 1, 1)));
    EXPECT_EQ(values().BidFileName, bidPath());
    expectClipModeLeft();
}

TEST_F(OutputCommandsTest, CancellingAClipSaveWritesNothingAndLeavesClipMode) {
    inFolder(dir.path());
    trigger("BIDCUT");
    // A real selection exists here, so the missing file is due to the cancelled chooser alone.
    drag({{10, 20}, {13, 25}});
    ASSERT_TRUE(run("BMPSAVE", {cancelChooser()}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("BIDCUT.BMP")));
    EXPECT_EQ(values().BidFileName, bidPath());
    expectClipModeLeft();
}

TEST_F(OutputCommandsTest, ClipCopyGivesTheSelectionWithItsCornersAndWithoutItsFrame) {
    // The same rectangle dragged from three different corners. The columns 10 to 13 and the rows
    // 20 to 25 are inclusive, so each drag must give 4 x 6 pixels from (10, 20).
    const struct {
        QPoint from, to;
    } drags[] = {{{10, 20}, {13, 25}}, {{13, 25}, {10, 20}}, {{13, 20}, {10, 25}}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.from.x());
        trigger("BIDCUT");
        // The detour through (30, 30) draws a larger frame first, whose traces must not be left in
        // the selection.
        drag({d.from, {30, 30}, d.to});
        ASSERT_TRUE(run("BIDCOPY", {}));
        EXPECT_TRUE(
            samePixels(imagePixels(clipboardImage("image/png")), pictureRect(10, 20, 4, 6)));
        EXPECT_TRUE(
            samePixels(imagePixels(clipboardImage("image/bmp")), pictureRect(10, 20, 4, 6)));
        EXPECT_TRUE(samePixels(window->selectionImage(), pictureRect(10, 20, 4, 6)));
        expectClipModeLeft();
    }
}

// The selection comes from the points that a line drag left behind, so it exists although clip
// mode never drew a frame. Removing a frame that is not there would put one into the pixels.
TEST_F(OutputCommandsTest, WithoutAFrameTakingTheSelectionDrawsNone) {
    values().DrawForeColor = ScreenColour{0x0000FF}; // the pen a release leaves shows
    enterEditMode("MNULINE");
    drag({{2, 3}, {20, 15}}); // leaves the drag points behind
    // PAINT is a toggle: this second trigger leaves edit mode. The line is gone with it, as the
    // expected pixels are the plain picture's.
    trigger("PAINT");
    trigger("BIDCUT");
    ASSERT_TRUE(run("BIDCOPY", {}));
    // From (2, 3) to (20, 15) with both corners: 20 - 2 + 1 = 19 wide and 15 - 3 + 1 = 13 high.
    EXPECT_TRUE(samePixels(imagePixels(clipboardImage("image/png")), pictureRect(2, 3, 19, 13)));
}

TEST_F(OutputCommandsTest, ASelectionPartlyOutsideThePictureIsCutToIt) {
    trigger("BIDCUT");
    drag({{50, 30}, {80, 60}}); // the pointer leaves the surface, the grab holds
    ASSERT_TRUE(run("BIDCOPY", {}));
    // The picture ends at 64 x 40, so 64 - 50 = 14 columns and 40 - 30 = 10 rows remain.
    EXPECT_TRUE(samePixels(imagePixels(clipboardImage("image/png")), pictureRect(50, 30, 14, 10)));
}

TEST_F(OutputCommandsTest, CopyWithTheLineToolIncludesTheDrawingsWithTheBoxToolNot) {
    enterEditMode("MNULINE");
    drag({{0, 1}, {40, 1}});
    // Taken before the copy, so that the clipboard is compared with the drawing as it was when the
    // command ran.
    const gdi::Surface drawn = pixels();
    // Without a visible line the copies with and without drawings would be equal and the test
    // would prove nothing.
    ASSERT_FALSE(samePixels(drawn, picture)) << "the line should have changed the picture";
    ASSERT_TRUE(run("BIDCOPY", {}));
    EXPECT_TRUE(samePixels(imagePixels(clipboardImage("image/png")), drawn));
    EXPECT_TRUE(checked("PAINT"));

    // Edit mode stays on and only the tool changes, so the tool alone decides whether the drawings
    // are copied.
    trigger("MNUBOX");
    ASSERT_TRUE(run("BIDCOPY", {}));
    EXPECT_TRUE(samePixels(imagePixels(clipboardImage("image/png")), picture));
    trigger("MNUBOX"); // no tool chosen
    ASSERT_TRUE(run("BIDCOPY", {}));
    EXPECT_TRUE(samePixels(imagePixels(clipboardImage("image/bmp")), picture));
}

TEST_F(OutputCommandsTest, LineSaveWritesTheDrawingsAndKeepsEditMode) {
    inFolder(dir.path());
    enterEditMode("MNULINE");
    drag({{0, 1}, {40, 1}});
    QString offered;
    ASSERT_TRUE(run("BMPSAVE", {chooseName(QStringLiteral("DRAWN.BMP"), &offered)}));
    EXPECT_EQ(offered, QStringLiteral("LINE.BMP"));
    EXPECT_EQ(values().SaveMode, "LINE");
    const QImage saved(QString::fromStdString(dir.file("DRAWN.BMP")));
    EXPECT_EQ(saved.depth(), 1); // two colours: the smallest BMP
    EXPECT_TRUE(samePixels(imagePixels(saved), pixels()));
    EXPECT_EQ(values().BidFileName, bidPath());
    // Unlike a clip save, which leaves its mode, this one keeps both edit mode and the tool.
    EXPECT_TRUE(checked("PAINT"));
    EXPECT_TRUE(checked("MNULINE"));
}

// The pattern in black on white, as pdfimages gives a printed picture, against an image.
int wrongPixels(const QImage& image, const std::function<bool(int, int)>& fore) {
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Grey below 128 counts as foreground. Each pixel where image and pattern disagree
            // adds one, so a failure tells how much of the page is wrong.
            wrong += (qGray(image.pixel(x, y)) < 128) != fore(x, y);
        }
    }
    return wrong;
}

// Prints three times, as loaded, in edit mode with a line and zoomed by 2, then reads the pages
// back from the PDF files. The window's size is watched throughout.
TEST_F(OutputCommandsTest, PrintAsksThenPrintsTheShownElementWithoutEverResizingTheWindow) {
    int printed = 0;
    // Each request makes a new printer with its own file, numbered from 1. The counter so also
    // tells how often a printer was asked for.
    window->setPrinterSource([this, &printed] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(
            QString::fromStdString(dir.file(std::to_string(++printed) + ".pdf")));
        return printer;
    });
    const auto pdf = [this](int number) {
        return QString::fromStdString(dir.file(std::to_string(number) + ".pdf"));
    };
    Message asked;
    ASSERT_TRUE(run("BIDPRT", {answer(&asked, QMessageBox::Cancel)}));
    EXPECT_EQ(asked.title, QStringLiteral("BID印刷"));
    EXPECT_EQ(asked.text, QString::fromStdString(bidPath()) + QStringLiteral(" を印刷します。"));
    // The question comes first: after Cancel no printer has been requested.
    EXPECT_EQ(printed, 0);

    int resizes = 0;
    struct ResizeCount : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override {
            *count += event->type() == QEvent::Resize;
            // Returning false lets every event go on to the window, so counting does not change
            // its behaviour.
            return false;
        }
    } resizeCount;
    resizeCount.count = &resizes;
    // Counting events catches a resize that is undone again, which comparing the size before and
    // after would miss.
    window->installEventFilter(&resizeCount);
    const QSize before = window->size();

    // The picture as loaded, at its own size.
    ASSERT_TRUE(run("BIDPRT", {answer(nullptr, QMessageBox::Ok)}));
    // The menu offers no printing in edit mode or while zoomed; when a sequence of modes leaves
    // an element shown, the command prints it: in edit mode with the drawings.
    const auto printNow = [this] {
        // The script has to exist before the command starts, because the modal question blocks
        // until it is answered. printCommand is called directly since triggering a disabled action
        // does nothing.
        ModalScript script({answer(nullptr, QMessageBox::Ok)});
        window->printCommand();
        return script.finished();
    };
    // Black is also the picture's foreground, so the page with the line still has two colours and
    // one bit per component.
    values().DrawForeColor = ScreenColour{0};
    enterEditMode("MNULINE");
    // The line fills the bottom row from end to end, which is the y == 39 in the second expected
    // page.
    drag({{0, 39}, {63, 39}});
    ASSERT_TRUE(printNow());
    // Leaving edit mode drops the line, so the zoomed page is expected to show the plain pattern.
    trigger("PAINT");
    trigger("BAI2");
    ASSERT_TRUE(printNow());
    window->removeEventFilter(&resizeCount);
    EXPECT_EQ(resizes, 0);
    EXPECT_EQ(window->size(), before);

    // In the order of printing. The third is 128 x 80 because the zoomed element is what is shown
    // then.
    const struct {
        QSize size;
        std::function<bool(int, int)> fore;
    } pages[] = {
        {{64, 40}, pattern},
        {{64, 40}, [](int x, int y) { return y == 39 || pattern(x, y); }},
        {{128, 80}, [](int x, int y) { return pattern(x / 2, y / 2); }},
    };
    ASSERT_EQ(printed, 3);
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const auto& want = pages[number - 1];
        const std::vector<PdfImage> listed = pdfImages(pdf(number));
        // The picture must reach the page as one image and not in strips.
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(QSize(listed[0].width, listed[0].height), want.size);
        EXPECT_EQ(listed[0].bitsPerComponent, 1);
        const std::vector<QImage> images = extractedImages(pdf(number));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(wrongPixels(images[0], want.fore), 0);
    }
}

TEST_F(OutputCommandsTest, PrintWithoutAnyPrinterSaysSoAndChangesNothing) {
    window->setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    const QSize before = window->size();
    Message told;
    // The question is answered before the printer turns out to be missing, so two dialogs appear
    // in this order.
    ASSERT_TRUE(run("BIDPRT", {answer(nullptr, QMessageBox::Ok), answer(&told, QMessageBox::Ok)}));
    EXPECT_EQ(told.text, QStringLiteral("プリンタがありません"));
    EXPECT_EQ(told.icon, QMessageBox::Warning);
    EXPECT_EQ(window->size(), before);
}

// The band's memory is asked for before the page begins: when it cannot be had the command
// says so and no print job is started (a printer to a file never opens the file).
TEST_F(OutputCommandsTest, PrintWithoutMemoryForItsBandSaysSoAndPrintsNothing) {
    const auto pdf = [this](int number) { return dir.file(std::to_string(number) + ".pdf"); };
    int printers = 0;
    window->setPrinterSource([&pdf, &printers] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf(++printers)));
        return printer;
    });
    // Kept to show that a refused print neither replaces the loaded picture nor rewrites the
    // temporary file.
    const auto loaded = element<MonoPictureWidget>("Image1")->picture();
    const auto temporary = readBytes(values().tempPath());
    const QSize size = window->size();
    for (const int refused : {1, 2}) { // the band, then the printer's copies of it
        SCOPED_TRACE(refused);
        int asked = 0;
        // Refuses only the request with the given number: with 2, the first is granted and the
        // second denied. The callback refers to this round's counter, so it must be replaced
        // before any print after the loop.
        window->setPrintMemory([&asked, refused](std::size_t) { return ++asked != refused; });
        Message told;
        ASSERT_TRUE(
            run("BIDPRT", {answer(nullptr, QMessageBox::Ok), answer(&told, QMessageBox::Ok)}));
        // The command stops asking at the first refusal.
        EXPECT_EQ(asked, refused);
        EXPECT_EQ(told.text, QString::fromUtf8(texts::OutOfMemory));
        EXPECT_EQ(told.title, QStringLiteral("TAVO"));
        EXPECT_EQ(told.icon, QMessageBox::Warning);
        // Each round takes one printer, so the number of the round is also the number of its file.
        EXPECT_FALSE(std::filesystem::exists(pdf(refused)));
    }
    EXPECT_EQ(element<MonoPictureWidget>("Image1")->picture(), loaded);
    EXPECT_EQ(readBytes(values().tempPath()), temporary);
    EXPECT_EQ(window->size(), size);
    EXPECT_TRUE(shown("Image1"));
    // With the real memory check back, the same window prints again. Two printers were used up by
    // the refusals, hence 3.pdf.
    window->setPrintMemory(print::systemHasMemory);
    ASSERT_TRUE(run("BIDPRT", {answer(nullptr, QMessageBox::Ok)}));
    EXPECT_EQ(pdfImages(QString::fromStdString(pdf(3))).size(), 1u) << "the next print goes out";
}

// Offscreen windows have no frame: the allowance is the menu bar alone. The frames of a window
// manager are the end-to-end test's.
TEST_F(OutputCommandsTest, FitMakesTheClientAreaThePictureAndShowsTheStandardView) {
    // The window starts larger than the picture and zoomed to 128 x 80, so fitting has to use the
    // picture's own 64 x 40 and leave the zoom.
    resizeClient(300, 250);
    trigger("BAI2");
    ASSERT_TRUE(run("BIDPICSIZE", {}));
    QApplication::processEvents();
    EXPECT_EQ(client()->size(), QSize(64, 40));
    const QSize fitted = window->frameGeometry().size();
    // Fitting a second time must change nothing; an allowance added on top of the current size
    // would make the window grow with each call.
    ASSERT_TRUE(run("BIDPICSIZE", {}));
    QApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().size(), fitted);
    EXPECT_EQ(client()->size(), QSize(64, 40));
    EXPECT_TRUE(shown("Image1"));
    EXPECT_FALSE(shown("TMPPIC"));
    EXPECT_FALSE(shown("HScroll1"));
    EXPECT_FALSE(shown("VScroll1"));
}

// Derives from OutputTest directly, so no picture is loaded before the commands run.
class NoPictureTest : public OutputTest {};

TEST_F(NoPictureTest, SavePrintAndCopyDoNothingWithoutAPicture) {
    // An earlier test may have left something on the clipboard, which would look like a copy made
    // here.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(run("BMPSAVE", {}));
    ASSERT_TRUE(run("BIDPRT", {}));
    ASSERT_TRUE(run("BIDCOPY", {}));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || data->formats().isEmpty());
    // Without a picture the save ends before it records a mode, unlike a save that is cancelled at
    // its question.
    EXPECT_TRUE(values().SaveMode.empty());
}

} // namespace
} // namespace tavo::test
