// The colour window driven as a user drives it: presets, sliders, ＯＫ, 記憶 and 取消, and what
// they leave in the shared values, the temporary picture, the picture on screen and the profile.
#include "core/settings.h"
#include "core/texts.h"
#include "tests/support/message_answer.h"
#include "tests/ui/file/modal_script.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/colour/colour_elements.h"
#include "ui/colour/colour_window.h"
#include "ui/main/picture_widgets.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionSlider>

#include <filesystem>

namespace tavo::test {
namespace {

// White reads the same in palette order and in screen order, so this one number serves for
// PaletteColour and ScreenColour alike.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// The two colour types hold their bytes in opposite orders: a PaletteColour has blue in the low
// byte, a ScreenColour has red there. Pure red is therefore 0x00FF0000 as the one and 0x000000FF
// as the other, and the expected values below depend on which is meant.
class ColourWindowTest : public WindowTest {
protected:
    // Starts on a picture whose colours the profile gives: blue background, yellow foreground.
    void startOnColouredPicture() {
        // The numbers are decimal and in palette order: 255 is 0x0000FF, blue, and 16776960 is
        // 0xFFFF00, yellow. The profile has to be there before startOn, as the picture comes up in
        // these colours.
        writeProfile("[TAVO]\nHEIGHT=3000\nWIDTH=4500\nBACK=255\nFORE=16776960\n");
        // The left eight columns are foreground and the right eight background; shownColours
        // samples one column of each half.
        startOn(bidPicture(16, 8, [](int x, int) { return x < 8; }));
    }

    // Opens the colour window with MNUCOLOR and lets the step act on it; false when the
    // window did not close by itself.
    bool withColourWindow(const std::function<void(ColourWindow&)>& step) {
        // The script has to be in place before the trigger, because the step acts while the modal
        // window is open. An ASSERT that fails inside a step leaves only that step, so a step
        // should end with something that closes the window.
        ModalScript script({[step](QWidget& modal) {
            auto* colours = qobject_cast<ColourWindow*>(&modal);
            ASSERT_NE(colours, nullptr);
            step(*colours);
        }});
        trigger("MNUCOLOR");
        return script.finished() && !QApplication::activeModalWidget();
    }

    // Presses the button by object name through QAbstractButton::click, which does nothing on a
    // disabled button. If the name is not found, the ASSERT ends this helper alone and the calling
    // step runs on.
    static void click(QWidget& window, const char* name) {
        auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // Clicks the centre of a preset with a real mouse event; row 3, column 1 is the widget COL3_1.
    // The colour goes to the background or the foreground depending on whether BTNBACK or BTNFORE
    // is chosen.
    static void pickBox(QWidget& window, int row, int column) {
        const QString name = QStringLiteral("COL%1_%2").arg(row).arg(column);
        auto* box = window.findChild<QWidget*>(name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        QTest::mouseClick(box, Qt::LeftButton);
    }
    // Names ending in L are the foreground sliders and the others the background ones. Both groups
    // work whichever of BTNBACK and BTNFORE is chosen.
    static colour::ColourSlider* bar(QWidget& window, const char* name) {
        return window.findChild<colour::ColourSlider*>(QString::fromLatin1(name));
    }

    // The palette of the temporary BMP file: it follows 14 bytes of file header and 40 of info
    // header, so it starts at 54, and its two entries of four bytes end at 62. Background comes
    // first, each entry as blue, green, red, 0.
    std::vector<unsigned char> paletteBytes() {
        const auto bytes = readBytes(values().tempPath());
        return {bytes.begin() + 54, bytes.begin() + 62};
    }
    // The colours Image1 shows for a background and a foreground pixel, as 0x00RRGGBB.
    std::pair<QRgb, QRgb> shownColours() const {
        auto* image1 = element("Image1");
        // One row is enough, since all rows are alike: x = 12 lies in the background half and x =
        // 2 in the foreground half. The mask drops the alpha byte so that plain RGB numbers
        // compare equal.
        const QImage shot = image1->grab(QRect(0, 0, 16, 1)).toImage();
        return {shot.pixel(12, 0) & 0xFFFFFFu, shot.pixel(2, 0) & 0xFFFFFFu};
    }
};

// The window opens at white and black, not at the picture's present colours, so ＯＫ without
// touching anything replaces the profile's blue and yellow.
TEST_F(ColourWindowTest, OkAtOnceGivesWhiteOnBlackInTheFileAndOnScreen) {
    startOnColouredPicture();
    // Makes sure the profile's colours were on screen first; otherwise the change checked below
    // would prove nothing.
    ASSERT_EQ(shownColours(), std::make_pair(QRgb(0x0000FF), QRgb(0xFFFF00)));
    ASSERT_TRUE(withColourWindow([](ColourWindow& w) { click(w, "Command1"); }));
    EXPECT_EQ(values().PaletteBackColor, PaletteColour{kWhite});
    EXPECT_EQ(values().PaletteForeColor, PaletteColour{0});
    EXPECT_EQ(paletteBytes(), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(shownColours(), std::make_pair(QRgb(0xFFFFFF), QRgb(0x000000)));
    // 62 bytes of headers and palette, then 8 rows: 16 pixels take 2 bytes, padded to the 4 that a
    // BMP row is aligned to, 94 bytes in all.
    EXPECT_EQ(readBytes(values().tempPath()).size(), 62u + 4 * 8) << "only the palette changes";
}

TEST_F(ColourWindowTest, SlidersAndPresetsThenOkReachTheFileInPaletteOrder) {
    startOnColouredPicture();
    ASSERT_TRUE(withColourWindow([](ColourWindow& w) {
        bar(w, "GRNADJ")->setLevel(0); // background (255, 0, 255)
        // The window starts with the background chosen; without this click the preset would
        // overwrite the magenta just set.
        click(w, "BTNFORE");
        pickBox(w, 3, 1);                    // foreground preset (255, 128, 0)
        bar(w, "BLUADJL")->setLevel(16);     // and then (255, 128, 16)
        QTest::keyClick(&w, Qt::Key_Return); // Enter is ＯＫ
    }));
    // Background (255, 0, 255) is stored as FF 00 FF 00, and foreground (255, 128, 16) as 10 80 FF
    // 00, blue first.
    EXPECT_EQ(paletteBytes(), (std::vector<unsigned char>{0xFF, 0, 0xFF, 0, 16, 0x80, 0xFF, 0}));
    EXPECT_EQ(shownColours(), std::make_pair(QRgb(0xFF00FF), QRgb(0xFF8010)));
    // Screen order: 255 + 128 x 256 = 0x80FF. The blue of 16 set afterwards by slider is absent,
    // because only a preset sets the drawing colour.
    EXPECT_EQ(values().DrawForeColor, ScreenColour{0x000080FF}) << "the preset, not the slider";
}

TEST_F(ColourWindowTest, CancelRestoresThePaletteButAForePresetStaysTheDrawingColour) {
    startOnColouredPicture();
    const auto before = paletteBytes();
    // A copy, not a reference, so that it still holds the old values after the window has changed
    // the shared ones.
    const SharedValues was = values();
    ASSERT_TRUE(withColourWindow([](ColourWindow& w) {
        click(w, "BTNFORE");
        pickBox(w, 2, 1); // (255, 0, 0)
        // A background slider, although the foreground is chosen: cancelling now has both palette
        // colours to put back.
        bar(w, "REDADJ")->setLevel(3);
        QTest::keyClick(&w, Qt::Key_Escape); // Esc is 取消
    }));
    EXPECT_EQ(values().PaletteBackColor, was.PaletteBackColor);
    EXPECT_EQ(values().PaletteForeColor, was.PaletteForeColor);
    EXPECT_EQ(paletteBytes(), before);
    EXPECT_EQ(values().DrawForeColor, ScreenColour{0x000000FF});
    EXPECT_EQ(values().DrawBackColor, was.DrawBackColor);

    // The next line drawn in edit mode is red.
    enterEditMode("MNULINE");
    // The line runs through the yellow left half, so red at (3, 5) can only come from the new
    // drawing colour.
    drag({{1, 5}, {6, 5}});
    EXPECT_EQ(pixels().pixel(3, 5), 0x000000FFu);
}

TEST_F(ColourWindowTest, SlidersAloneChangeNoDrawingColourAndStoreStoresThemAsTheyAre) {
    startOnColouredPicture();
    // Two values that none of the slider settings below produces, so that an overwritten drawing
    // colour would show.
    values().DrawBackColor = ScreenColour{0x00123456};
    values().DrawForeColor = ScreenColour{0x00654321};
    ASSERT_TRUE(withColourWindow([](ColourWindow& w) {
        bar(w, "BLUADJ")->setLevel(0);  // background (255, 255, 0)
        bar(w, "REDADJL")->setLevel(1); // foreground (1, 0, 0)
        click(w, "Command3");
    }));
    // BACK and FORE hold the palette colours, BUFBACK and BUFFORE the drawing colours, each as
    // decimal text: foreground (1, 0, 0) is stored as 65536.
    EXPECT_EQ(ReadSetting("TAVO", "BACK"), std::to_string(0x00FFFF00));
    EXPECT_EQ(ReadSetting("TAVO", "FORE"), std::to_string(0x00010000));
    EXPECT_EQ(ReadSetting("TAVO", "BUFBACK"), std::to_string(0x00123456));
    EXPECT_EQ(ReadSetting("TAVO", "BUFFORE"), std::to_string(0x00654321));
    EXPECT_EQ(paletteBytes(), (std::vector<unsigned char>{0, 0xFF, 0xFF, 0, 0, 0, 1, 0}))
        << "記憶 applies the colours as ＯＫ does";
}

TEST_F(ColourWindowTest, BackgroundPresetsAreStoredInBothOrders) {
    // White is the same in both orders and would hide a swap; red and blue show it. Red is 255 x
    // 65536 = 16711680 for BACK and 255 for BUFBACK, and blue the reverse.
    const struct {
        int row, column;
        std::uint32_t back, bufBack;
    } cases[] = {{1, 3, 16777215, 16777215}, {2, 1, 16711680, 255}, {7, 1, 255, 16711680}};
    startOnColouredPicture();
    // The window is opened afresh for each case and comes up with the background chosen, so no
    // case needs to click BTNBACK.
    for (const auto& c : cases) {
        ASSERT_TRUE(withColourWindow([&](ColourWindow& w) {
            pickBox(w, c.row, c.column);
            click(w, "Command3");
        }));
        EXPECT_EQ(ReadSetting("TAVO", "BACK"), std::to_string(c.back)) << c.row;
        EXPECT_EQ(ReadSetting("TAVO", "BUFBACK"), std::to_string(c.bufBack)) << c.row;
    }
}

// Each slider that changes runs the step with all three of its group, in the preset's order.
TEST_F(ColourWindowTest, PresetsSetTheSlidersInTheirOrderAndASliderAtItsValueRunsNothing) {
    startOnColouredPicture();
    ASSERT_TRUE(withColourWindow([this](ColourWindow& w) {
        std::vector<std::pair<std::string, std::uint32_t>> seen;
        for (const char* name : {"REDADJ", "GRNADJ", "BLUADJ", "REDADJL", "GRNADJL", "BLUADJL"}) {
            // Qt calls slots in the order they were connected, so this recorder runs after those
            // the window connected earlier and reads the shared colour as that step left it.
            QObject::connect(bar(w, name), &colour::ColourSlider::levelChanged, &w,
                             [this, &seen, name] {
                                 const bool back = std::string(name).back() != 'L';
                                 seen.emplace_back(name, back ? values().PaletteBackColor.value
                                                              : values().PaletteForeColor.value);
                             });
        }
        auto* preview = w.findChild<colour::PreviewBox*>(QStringLiteral("Picture1"));
        pickBox(w, 1, 3); // white, the sliders already at 255
        // No slider moves, so none signals; the preset still has to set the preview and the
        // drawing colour itself, as the next two checks show.
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(preview->backColour(), QColor(255, 255, 255));
        EXPECT_EQ(values().DrawBackColor, ScreenColour{kWhite});
        pickBox(w, 13, 2); // (0, 128, 128)
        click(w, "BTNFORE");
        pickBox(w, 7, 2); // (128, 128, 255)
        using Seen = std::vector<std::pair<std::string, std::uint32_t>>;
        // Palette order: blue + green x 256 + red x 65536.
        EXPECT_EQ(seen, (Seen{{"REDADJ", 0x0000FFFF},
                              {"GRNADJ", 0x000080FF},
                              {"BLUADJ", 0x00008080},
                              {"BLUADJL", 0x000000FF},
                              {"REDADJL", 0x008000FF},
                              {"GRNADJL", 0x008080FF}}));
        EXPECT_EQ(preview->outlineColour(), QColor(128, 128, 255));
        click(w, "Command2");
    }));
}

TEST_F(ColourWindowTest, TheTopOfASliderIs255AndUpRaisesTheValue) {
    startOnColouredPicture();
    ASSERT_TRUE(withColourWindow([](ColourWindow& w) {
        colour::ColourSlider* red = bar(w, "REDADJ");
        // The top stands for 255, so 100 puts the thumb below the middle and leaves free track
        // above it for the click at y = 20. Each later check builds on the level before it: 100,
        // 120, 119, 120, 121.
        red->setLevel(100);
        QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(red->width() / 2, 20));
        EXPECT_EQ(red->level(), 120) << "a click in the track above the thumb: +20";
        QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(red->width() / 2, red->height() - 4));
        EXPECT_EQ(red->level(), 119) << "the lower arrow: -1";
        QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(red->width() / 2, 4));
        EXPECT_EQ(red->level(), 120) << "the upper arrow: +1";
        red->setFocus();
        QTest::keyClick(red, Qt::Key_Up);
        EXPECT_EQ(red->level(), 121);
        click(w, "Command2");
    }));
}

// A temporary picture that is gone or not ours: a message, and the picture and its colours
// stay as they were.
TEST_F(ColourWindowTest, ATemporaryPictureGoneOrReplacedIsAMessageAndThePictureStays) {
    // In the second case the link leads to the genuine picture, so it is the link itself that is
    // refused and not the contents behind it.
    const struct {
        const char* what;
        bool link;
        const char* message;
    } cases[] = {{"gone", false, texts::FileNotFound},
                 {"a link", true, texts::TempPictureNotWritable}};
    startOnColouredPicture();
    const SharedValues was = values();
    const auto* image1 = element<MonoPictureWidget>("Image1");
    const auto picture = image1->picture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = values().tempPath();
        const auto bytes = readBytes(path);
        // Moved rather than deleted, so that its bytes can be compared afterwards and the file put
        // back for the next case.
        std::filesystem::rename(path, dir.file("moved.bmp"));
        if (c.link) {
            std::filesystem::create_symlink(dir.file("moved.bmp"), path);
        }
        std::shared_ptr<SeenMessage> seen;
        ASSERT_TRUE(withColourWindow([&seen](ColourWindow& w) {
            // The answer has to be prepared before the click, because the message is modal and
            // appears during it. Command3 is used as it would both apply and store, so one click
            // shows that neither happened.
            seen = answerNextMessage();
            click(w, "Command3");
        }));
        ASSERT_TRUE(seen && seen->shown);
        EXPECT_EQ(seen->text, QString::fromUtf8(c.message));
        EXPECT_EQ(seen->icon, QMessageBox::Warning);
        EXPECT_EQ(readBytes(dir.file("moved.bmp")), bytes) << "nothing written through a link";
        EXPECT_EQ(image1->picture(), picture);
        EXPECT_EQ(values().PaletteBackColor, was.PaletteBackColor);
        EXPECT_EQ(values().PaletteForeColor, was.PaletteForeColor);
        EXPECT_EQ(ReadSetting("TAVO", "BACK"), "255") << "記憶 stored nothing";
        // Removes the link and not the file it leads to, and does nothing where the path is
        // already gone. The rename then restores the starting state.
        std::filesystem::remove(path);
        std::filesystem::rename(dir.file("moved.bmp"), path);
    }
}

TEST_F(ColourWindowTest, WithoutAPictureOkTouchesNoFileAndStoreStillStores) {
    writeProfile("[TAVO]\nBACK=255\n");
    {
        // The chooser comes up at once: cancel it.
        ModalScript cancelChooser({[](QWidget& chooser) { click(chooser, "cmdOpenSave_1"); }});
        window->startUp(QString());
        ASSERT_TRUE(cancelChooser.finished());
    }
    ASSERT_TRUE(values().BidFileName.empty());
    // Counts the folder's direct entries, to show that ＯＫ without a picture creates no file. The
    // profile was written beforehand, so storing into it adds none.
    const auto folder = std::distance(std::filesystem::directory_iterator(dir.path()),
                                      std::filesystem::directory_iterator());
    ASSERT_TRUE(withColourWindow([](ColourWindow& w) {
        pickBox(w, 2, 1);
        click(w, "Command3");
    }));
    EXPECT_EQ(values().PaletteBackColor, PaletteColour{0x00FF0000});
    EXPECT_EQ(ReadSetting("TAVO", "BACK"), "16711680");
    EXPECT_EQ(ReadSetting("TAVO", "BUFBACK"), "255");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              folder);
}

// Tab brings the focus to a preset, which shows it; Space picks it as a click does, and Enter
// is still ＯＫ.
TEST_F(ColourWindowTest, APresetIsPickedFromTheKeyboard) {
    startOnColouredPicture();
    ASSERT_TRUE(withColourWindow([this](ColourWindow& w) {
        auto* fore = w.findChild<QRadioButton*>(QStringLiteral("BTNFORE"));
        auto* box = w.findChild<colour::PresetBox*>(QStringLiteral("COL2_1")); // red
        // Taken before the box has the focus, as the image to compare the focused one with.
        const QImage plain = box->grab().toImage();
        fore->setFocus();
        QTest::keyClick(fore, Qt::Key_Space); // FORE selected
        for (int tab = 0; tab < 4; ++tab) {   // COL1_1 ... COL1_3, COL2_1
            // Each Tab goes to whichever widget has the focus by then, since the previous one has
            // moved it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), box);
        const QImage focused = box->grab().toImage();
        EXPECT_NE(focused, plain) << "the focus shows";
        // The focus mark must leave the middle of the box alone, so that the preset's colour can
        // still be seen.
        EXPECT_EQ(focused.pixel(box->width() / 2, box->height() / 2), QColor(Qt::red).rgb());
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(values().DrawForeColor, ScreenColour{0x0000FF});
        EXPECT_EQ(bar(w, "REDADJL")->level(), 255);
        // Sent to the box and not to the window: a preset with the focus must let Enter through to
        // ＯＫ.
        QTest::keyClick(box, Qt::Key_Return);
    }));
    EXPECT_EQ(paletteBytes(), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0}));
}

TEST_F(ColourWindowTest, LayoutPresetsAndFocusOrder) {
    startOnColouredPicture();
    ASSERT_TRUE(withColourWindow([](ColourWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("表示色変更"));
        // No frame offscreen, so the outer size is the client's: 5025 x 3480 twips, which
        // hold the layout (Frame3 ends at 4935 twips).
        EXPECT_EQ(w.size(), QSize(335, 232));
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        const QRect screen = w.screen()->availableGeometry();
        // The window is centred a third of the way across the screen and halfway down; the
        // tolerance of 1 allows for rounding.
        EXPECT_NEAR(w.frameGeometry().center().x(), screen.width() / 3, 1);
        EXPECT_NEAR(w.frameGeometry().center().y(), screen.height() / 2, 1);
        EXPECT_TRUE(w.findChild<QRadioButton*>(QStringLiteral("BTNBACK"))->isChecked());
        EXPECT_EQ(w.font().family(), QStringLiteral("標準明朝"));
        EXPECT_EQ(w.font().pointSizeF(), 9.75);
        // The last box of the grid, so its place also shows that the rows and columns before it
        // are spaced as intended.
        EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("COL13_3"))->geometry(),
                  QRect(88, 208, 33, 17));
        for (int row = 1; row <= 13; ++row) {
            for (int column = 1; column <= 3; ++column) {
                auto* box = w.findChild<colour::PresetBox*>(
                    QStringLiteral("COL%1_%2").arg(row).arg(column));
                // Compares what is painted with the box's own colour(), which cannot tell whether
                // that colour is the right one; the check of COL10_3 below compares one with a
                // fixed value.
                const QRgb painted = box->grab().toImage().pixel(box->width() / 2, 8);
                EXPECT_EQ(painted, box->colour().rgb()) << row << "," << column;
            }
        }
        EXPECT_EQ(w.findChild<colour::PresetBox*>(QStringLiteral("COL10_3"))->colour(),
                  QColor(192, 64, 0));
        EXPECT_EQ(bar(w, "REDADJL")->level(), 0);
        EXPECT_EQ(bar(w, "BLUADJ")->level(), 255);

        QStringList order;
        QWidget* at = w.findChild<QWidget*>(QStringLiteral("Command1"));
        EXPECT_EQ(QApplication::focusWidget(), at);
        // There are 51 stops: 11 controls, 13 x 3 presets and Command3. The 52nd shows that the
        // chain closes.
        for (int i = 0; i < 52; ++i, at = at->nextInFocusChain()) {
            // Qt's focus chain also holds widgets that Tab passes over, such as labels and hidden
            // ones, so these are skipped before a name is recorded.
            while (at->focusPolicy() == Qt::NoFocus || !at->isVisibleTo(&w)) {
                at = at->nextInFocusChain();
            }
            order << at->objectName();
        }
        QStringList expected{"Command1", "Command2", "Picture1", "REDADJ",  "GRNADJ", "BLUADJ",
                             "REDADJL",  "GRNADJL",  "BLUADJL",  "BTNBACK", "BTNFORE"};
        for (int row = 1; row <= 13; ++row) {
            for (int column = 1; column <= 3; ++column) {
                expected << QStringLiteral("COL%1_%2").arg(row).arg(column);
            }
        }
        expected << "Command3";
        EXPECT_EQ(order.mid(0, 51), expected);
        EXPECT_EQ(order.at(51), QStringLiteral("Command1")) << "and round again";
        click(w, "Command2");
    }));
}

} // namespace
} // namespace tavo::test
