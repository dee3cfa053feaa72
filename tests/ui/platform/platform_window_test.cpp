/*
 * Exercises the window helpers on live Qt widgets: unit conversion, fonts, the wait pointer,
 * message boxes, Qt's own texts, outer geometry, frames, menu drawing, accessibility and the
 * backing store. The tests need a running QApplication and a screen. Several change state of the
 * whole application (font substitutions, the application font, installed texts) and do not put it
 * back, so later tests in the same process run with it. Where a message box is expected, its
 * answer is arranged before the call that opens it.
 */
#include "platform/window/accessibility.h"
#include "platform/window/backing_store_warm_up.h"
#include "platform/window/busy_cursor.h"
#include "platform/window/fonts.h"
#include "platform/window/frame_hints.h"
#include "platform/window/menu_style.h"
#include "platform/window/message_box.h"
#include "platform/window/outer_geometry.h"
#include "platform/window/qt_texts.h"
#include "platform/window/twips.h"
#include "tests/support/message_answer.h"

#include <QAccessibleValueInterface>
#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

class WarmedWindow : public QWidget {
public:
    // As a member of the derived class it is destroyed before QWidget's own destructor runs, so
    // its work ends while the widget's window and store still exist.
    window::BackingStoreWarmUp warmUp;

protected:
    void resizeEvent(QResizeEvent*) override { warmUp.resized(*this); }
};

TEST(PlatformWindow, TwipsBecomePixelsByTheLogicalDpi) {
    // A twip is 1/1440 inch: 3855 * 96 / 1440 is exactly 257. At 120 dpi the result is 321.25,
    // which rounds down to 321.
    EXPECT_EQ(window::twipsToPixels(3855, 96), 257);
    EXPECT_EQ(window::twipsToPixels(255, 96), 17);
    EXPECT_EQ(window::twipsToPixels(3855, 120), 321);
    EXPECT_EQ(window::twipsToPixels(3855, 144), 386); // 385.5 rounds up
    EXPECT_EQ(window::pixelsToTwips(257, 96), 3855);
    // A resolution of zero gives 0 instead of a division by it.
    EXPECT_EQ(window::pixelsToTwips(10, 0), 0);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The dpi is cut to a whole number before the conversion; 1280 pixels at 96 dpi would be 1280
    // * 1440 / 96 = 19200 twips.
    const int dpi = int(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    EXPECT_EQ(window::workAreaTwips().width, window::pixelsToTwips(area.width(), dpi));
}

TEST(PlatformWindow, MinchoFaceOfTheLayoutsIsSubstituted) {
    window::installFontSubstitutions();
    const QStringList faces = QFont::substitutes(QStringLiteral("標準明朝"));
    // Stops here on a shorter list, since first() and at(1) below need the entries to exist.
    ASSERT_GE(faces.size(), 3);
    EXPECT_EQ(faces.first().toLower(), QStringLiteral("ipamincho"));
    EXPECT_EQ(faces.at(1).toLower(), QStringLiteral("noto serif cjk jp"));
    // QFontInfo names the font really matched, not the one asked for, so this holds only where
    // IPAMincho is installed.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("標準明朝"))).family(), QStringLiteral("IPAMincho"));
}

TEST(PlatformWindow, DialogFaceHoldsEveryGlyphOfTheJapaneseCaptions) {
    // Read before the call below replaces the application font: the face may change, the size may
    // not.
    const int desktopSize = QGuiApplication::font().pointSize();
    window::useGothicDialogFace();
    const QFont font = QGuiApplication::font();
    EXPECT_EQ(font.pointSize(), desktopSize);
    // A raw font is one physical face. A QFont would borrow missing glyphs from other families and
    // hide a gap.
    const QRawFont face = QRawFont::fromFont(font);
    EXPECT_EQ(face.familyName(), QStringLiteral("IPAGothic"));
    // Half- and full-width kana, kanji, Latin letters, digits and signs of the menus and
    // the messages.
    const QString captions = QString::fromUtf8("ﾌｧｲﾙ(&F)編集拡大縮小ｻｲｽﾞパターンその他Help"
                                               "ボックス塗りつぶしBIDﾌｧｲﾙではありません"
                                               "ファイルが見つかりません！TAVO Ver1.5b 1/1.5");
    // Goes by UTF-16 units; none of these characters needs a surrogate pair, so each QChar is a
    // whole character.
    for (const QChar c : captions) {
        EXPECT_TRUE(face.supportsCharacter(c)) << QString(c).toStdString();
    }
}

TEST(PlatformWindow, BusyPointerNestsAndEnds) {
    {
        window::BusyCursor outer;
        {
            window::BusyCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The end of the inner one must uncover the outer one's pointer, not clear them both.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(PlatformWindow, QuestionsAnswerOkOrCancel) {
    // Arranged first, because askOkCancel returns only when its box has been answered. The record
    // is read after that.
    auto seen = answerNextMessage(QMessageBox::Ok);
    EXPECT_TRUE(window::askOkCancel(nullptr, QStringLiteral("A.BMP を保存します。"),
                                    QStringLiteral("BMP保存")));
    EXPECT_EQ(seen->title, QStringLiteral("BMP保存"));
    EXPECT_EQ(seen->text, QStringLiteral("A.BMP を保存します。"));
    EXPECT_EQ(seen->buttons, 2);
    EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
    // An arrangement serves one message, so the second question needs its own.
    seen = answerNextMessage(QMessageBox::Cancel);
    EXPECT_FALSE(window::askOkCancel(nullptr, QStringLiteral("x"), QStringLiteral("TAVO")));
    EXPECT_TRUE(seen->shown);
}

// Whatever the locale the tests run under: Qt's own texts come out Japanese.
TEST(PlatformWindow, QtsOwnTextsAreJapanese) {
    // Must come before the widgets below are made, as they take their texts when they are built.
    ASSERT_TRUE(window::installQtJapaneseTexts());
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("BMP保存"), QStringLiteral("A.BMP"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        // Qt puts the shortcut after a tab in the action's text; only the part before it is
        // compared.
        texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    // The empty strings are the separators. Entries an empty field disables are still listed.
    EXPECT_EQ(texts, (QStringList{"元に戻す(&U)", "やり直す(&R)", "", "切り取り(&T)", "コピー(&C)",
                                  "貼り付け(&P)", "削除", "", "すべてを選択"}));
}

TEST(PlatformWindow, MessagesCarryTheTitleTheyAreGiven) {
    auto seen = answerNextMessage();
    window::showMessage(nullptr, QStringLiteral("ファイルが見つかりません！"),
                        QStringLiteral("TAVO"), window::MessageIcon::Exclamation);
    EXPECT_EQ(seen->title, QStringLiteral("TAVO"));
    EXPECT_EQ(seen->icon, QMessageBox::Warning);
    EXPECT_EQ(seen->buttons, 1);
}

// Without a window manager the outer rectangle is the window's own, before and after showing.
TEST(PlatformWindow, OuterGeometryComesBackAsSetWithoutAWindowManager) {
    QWidget topLevel;
    // At 96 dpi a pixel is 15 twips, and these values are multiples of 15: they become 60, 40, 400
    // and 300 pixels and come back without rounding loss.
    const window::TwipsRect asked{900, 600, 6000, 4500};
    window::setOuterGeometry(topLevel, asked);
    EXPECT_EQ(window::outerGeometry(topLevel), asked);
    const double scale = topLevel.logicalDpiX() / 1440.0;
    EXPECT_EQ(topLevel.geometry(),
              QRect(int(std::lround(900 * scale)), int(std::lround(600 * scale)),
                    int(std::lround(6000 * scale)), int(std::lround(4500 * scale))));
    topLevel.show();
    EXPECT_EQ(window::outerGeometry(topLevel), asked);

    // Moving keeps the size, and the resize after it keeps the new position.
    window::moveOuterTo(topLevel, 1500, 300);
    EXPECT_EQ(window::outerGeometry(topLevel), (window::TwipsRect{1500, 300, 6000, 4500}));
    window::setOuterSize(topLevel, 3000, 1500);
    EXPECT_EQ(window::outerGeometry(topLevel), (window::TwipsRect{1500, 300, 3000, 1500}));
}

TEST(PlatformWindow, CentredWindowsSplitTheScreenEvenly) {
    QWidget topLevel;
    // Odd sizes pin the rounding: each half is cut on its own. On a screen 1280 wide the left edge
    // is 640 - 200 = 440, where (1280 - 401) / 2 would give 439.
    topLevel.setFixedSize(401, 203);
    window::centreOnScreen(topLevel);
    topLevel.show();
    const QRect screen = topLevel.screen()->geometry();
    EXPECT_EQ(topLevel.geometry().topLeft(),
              QPoint(screen.width() / 2 - 401 / 2, screen.height() / 2 - 203 / 2));
}

// The window manager's close is refused on a real X server (tests/e2e/frames); the program's
// own closes still work.
TEST(PlatformWindow, TitleOnlyDialogOffersNoCloseButClosesByProgram) {
    QDialog dialog;
    window::useTitleOnlyFrame(dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    dialog.show();
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    // Shown again so that close() acts on a visible dialog, as reject() has just hidden it.
    dialog.show();
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
}

// The pixels of each item of a menu with three items of the same text: one that can carry a
// check mark but does not, one that cannot, and one that carries it (below a first item, so
// that none of them touches the menu's frame).
std::vector<QImage> menuItemPixels(QStyle& style) {
    QMenu menu;
    // setStyle takes no ownership: the style stays the caller's and must outlive this menu.
    menu.setStyle(&style);
    menu.addAction(QStringLiteral("表示色(&C)"));
    QAction* unmarked = menu.addAction(QStringLiteral("ライン(&L)"));
    unmarked->setCheckable(true);
    QAction* plain = menu.addAction(QStringLiteral("ライン(&L)"));
    QAction* marked = menu.addAction(QStringLiteral("ライン(&L)"));
    marked->setCheckable(true);
    marked->setChecked(true);
    // grab() lays out and draws the menu without showing it. The item rectangles below match the
    // image's pixels at a device pixel ratio of 1.
    const QImage all = menu.grab().toImage();
    std::vector<QImage> items;
    for (QAction* action : {unmarked, plain, marked}) {
        items.push_back(all.copy(menu.actionGeometry(action)));
    }
    return items;
}

TEST(PlatformWindow, MenuItemsShowNothingBesideThemUntilTheyCarryTheirCheckMark) {
    window::MenuCheckStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto items = menuItemPixels(style);
    EXPECT_EQ(items[0], items[1]);
    // Guards against a style that passes the line above by drawing no check marks at all.
    EXPECT_NE(items[2], items[1]);
    // The platform's style alone draws an empty box beside the first.
    std::unique_ptr<QStyle> platform(QStyleFactory::create(QStringLiteral("Fusion")));
    // Proves that the first comparison can fail: the plain style does tell a checkable item from
    // one that is not.
    EXPECT_NE(menuItemPixels(*platform)[0], items[1]);
}

TEST(PlatformWindow, ScreenReadersHearTheRoleAndNameAndANegatedSlidersLevels) {
    QWidget plain;
    window::setAccessible(plain, QAccessible::Button, QStringLiteral("赤"));
    // Qt keeps and frees the interface, so it is not deleted here.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("赤"));

    QScrollBar bar(Qt::Vertical);
    window::readAsLevels(bar);
    // Set after readAsLevels, so the levels must follow the bar's present range. Negation swaps
    // the ends: the bar's maximum 0 is the lowest level, and its minimum -255 the highest, 255.
    bar.setRange(-255, 0);
    bar.setValue(-200);
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    QAccessibleValueInterface* levels = slider->valueInterface();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->minimumValue().toInt(), 0);
    EXPECT_EQ(levels->maximumValue().toInt(), 255);
    EXPECT_EQ(levels->currentValue().toInt(), 200);
    // Writing goes through the same negation: level 20 puts the bar at -20.
    levels->setCurrentValue(20);
    EXPECT_EQ(bar.value(), -20);
}

// The store is made at the size the window manager gave the shown window, before its first
// paint; the size asked for before the window was shown is left to the paint, and a later
// resize stops the thread before the toolkit makes the store anew.
TEST(PlatformWindow, BackingStoreIsMadeAheadOnlyAtTheShownWindowsFirstResize) {
    // Held by pointer so that the test chooses the moment of destruction.
    auto window = std::make_unique<WarmedWindow>();
    window->resize(200, 100);
    window->show();
    ASSERT_NE(window->backingStore(), nullptr);
    EXPECT_NE(window->backingStore()->size(), QSize(200, 100));
    window->resize(640, 480);
    // No events have been processed since the resize, so no paint has made the store: this size
    // comes from the work done ahead.
    EXPECT_EQ(window->backingStore()->size(), QSize(640, 480));
    window->resize(320, 240);
    // Still the earlier size: the second resize makes nothing ahead and leaves the store to the
    // next paint.
    EXPECT_EQ(window->backingStore()->size(), QSize(640, 480));
    QCoreApplication::processEvents();
    window.reset(); // with the thread perhaps still at work
}

} // namespace
} // namespace tavo::test
