/*
 * Compares the freshly built window with tables of its menus, items and picture elements: order,
 * captions, shortcuts, help contexts, places and first states. The two menu tables are joined by
 * menu name, and the position of a row is the expected position in the menu bar or menu. The
 * remaining tests cover the help context of the window and its elements, the design geometry and
 * scroll bar defaults, and which element lies in front of which. These are the states before
 * start-up, so a change made there belongs in the start-up tests.
 */
#include "platform/window/help_context.h"
#include "tests/ui/main/window_fixture.h"

#include <QKeySequence>
#include <QLabel>

namespace tavo::test {
namespace {

struct ItemRow {
    // Object name of the owning menu, matched against MenuRow::name.
    const char* menu;
    const char* name;
    const char* caption;
    const char* shortcut; // portable text form; empty for none
    bool checkable;
};

struct MenuRow {
    const char* name;
    const char* caption;
    // Expected of the menu and also of each item in it.
    int helpContext;
};

// Rows run from left to right along the menu bar. Captions are compared character by character, so
// half-width katakana and the & before the access key must be kept exactly.
const MenuRow kMenus[] = {
    {"Fail", "ﾌｧｲﾙ(&F)", 4000},       {"VIEWMODE", "編集(&E)", 5000},
    {"BIDBAI", "拡大縮小(&B)", 6000}, {"MNUPTN", "パターン(&P)", 7000},
    {"MENUETC", "その他(&H)", 8000},
};

// Among rows of the same menu, the order is the order of the items. BAA is the separator and has
// neither caption nor shortcut.
const ItemRow kItems[] = {
    {"Fail", "FILOpen", "開く(&O)", "Ctrl+O", false},
    {"Fail", "BMPSAVE", "BMP保存(&S)", "Ctrl+S", false},
    {"Fail", "BIDPRT", "印刷(&P)", "Ctrl+P", false},
    {"Fail", "BAA", "", "", false},
    {"Fail", "End", "終了(&X)", "", false},
    {"VIEWMODE", "MNUCOLOR", "表示色(&C)", "Ctrl+C", false},
    {"VIEWMODE", "BIDCOPY", "コピー(&X)", "Ctrl+Ins", false},
    {"VIEWMODE", "BIDCUT", "クリップ(&K)", "Ctrl+K", true},
    {"VIEWMODE", "PAINT", "修正(&E)", "Ctrl+E", true},
    {"BIDBAI", "BIEWSTD", "標準(&S)", "Ctrl+A", false},
    {"BIDBAI", "BIDPICSIZE", "画像ｻｲｽﾞ(&G)", "Ctrl+G", false},
    {"BIDBAI", "BAI1_4", "1/4", "F4", false},
    {"BIDBAI", "BAI1_3", "1/3", "F3", false},
    {"BIDBAI", "BAI1_2", "1/2", "F2", false},
    {"BIDBAI", "BAI1_15", "1/1.5", "F5", false},
    {"BIDBAI", "BAI2", "2/1", "F6", false},
    {"MNUPTN", "MNULINE", "ライン(&L)", "Ctrl+L", true},
    {"MNUPTN", "MNUBOX", "ボックス(&B)", "", true},
    {"MNUPTN", "MNUPNT", "ボックス塗りつぶし(&P)", "", true},
    {"MENUETC", "TAVOHELP", "Help(&H)", "", false},
    {"MENUETC", "TAVOINFO", "TAVOについて", "", false},
};

class MenuTreeTest : public WindowTest {};

TEST_F(MenuTreeTest, TopLevelMenusInOrderWithCaptionsAndHelpContexts) {
    const QList<QAction*> bar = window->menuBar()->actions();
    // The loop indexes the menu bar by table row, so a different count has to end the test here.
    ASSERT_EQ(bar.size(), qsizetype(std::size(kMenus)));
    for (std::size_t i = 0; i < std::size(kMenus); ++i) {
        SCOPED_TRACE(kMenus[i].name);
        QMenu* menu = bar[qsizetype(i)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(kMenus[i].name));
        EXPECT_EQ(menu->title(), QString::fromUtf8(kMenus[i].caption));
        EXPECT_EQ(window::helpContext(*menu), kMenus[i].helpContext);
        EXPECT_TRUE(menu->menuAction()->isEnabled());
        EXPECT_TRUE(menu->menuAction()->isVisible()); // until the start-up hides MNUPTN
    }
}

TEST_F(MenuTreeTest, ItemsInOrderWithCaptionsShortcutsAndInitialState) {
    for (const MenuRow& menuRow : kMenus) {
        QMenu* menu = topMenu(menuRow.name);
        std::vector<const ItemRow*> expected;
        for (const ItemRow& item : kItems) {
            // Converts to std::string because comparing two const char pointers would compare
            // addresses, not text.
            if (std::string(item.menu) == menuRow.name) {
                expected.push_back(&item);
            }
        }
        const QList<QAction*> actions = menu->actions();
        // Guards the indexing below and also catches an item that is in the menu but not in the
        // table.
        ASSERT_EQ(actions.size(), qsizetype(expected.size())) << menuRow.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const ItemRow& row = *expected[i];
            QAction* item = actions[qsizetype(i)];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(item->objectName(), QString::fromLatin1(row.name));
            EXPECT_EQ(item->isSeparator(), std::string(row.name) == "BAA");
            EXPECT_EQ(item->text(), QString::fromUtf8(row.caption));
            // The portable form is read the same way in any locale. An empty string gives an empty
            // key sequence, which equals that of an item without a shortcut.
            EXPECT_EQ(item->shortcut(), QKeySequence::fromString(QString::fromLatin1(row.shortcut),
                                                                 QKeySequence::PortableText));
            EXPECT_EQ(window::helpContext(*item), menuRow.helpContext);
            EXPECT_EQ(item->isCheckable(), row.checkable);
            EXPECT_FALSE(item->isChecked());
            EXPECT_TRUE(item->isEnabled());
            EXPECT_TRUE(item->isVisible());
        }
    }
}

TEST_F(MenuTreeTest, ShortcutsThatDifferFromHabit) {
    EXPECT_EQ(action("MNUCOLOR")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(action("BIDCOPY")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(action("BIEWSTD")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Covers the named and unnamed actions under the window: none may take F1 as its shortcut.
    for (QAction* item : window->findChildren<QAction*>()) {
        EXPECT_NE(item->shortcut(), QKeySequence(Qt::Key_F1)) << item->objectName().toStdString();
    }
}

TEST_F(MenuTreeTest, WindowAndFocusableElementsCarryHelpContext1000) {
    EXPECT_EQ(window->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(window::helpContext(*window), 1000);
    for (const char* name : {"HScroll1", "VScroll1", "BTNNUL", "BUFFERPIC", "TMPPIC"}) {
        EXPECT_EQ(window::helpContext(*element(name)), 1000) << name;
    }
}

TEST_F(MenuTreeTest, ElementsAtDesignPlacesAndFirstStates) {
    struct Row {
        const char* name;
        QRect design; // pixels at 96 DPI
        bool hidden;
    };
    // Rectangles are x, y, width and height within the client area. The bars overlap by one pixel
    // at the corner: HScroll1 covers columns 0 to 240, while VScroll1 and BTNNUL begin at column
    // 240.
    const Row rows[] = {
        {"Image1", {8, 8, 225, 129}, false},    {"BUFFERPIC", {136, 32, 81, 65}, true},
        {"TMPPIC", {24, 72, 65, 49}, true},     {"HScroll1", {0, 144, 241, 17}, false},
        {"VScroll1", {240, 0, 17, 145}, false}, {"BTNNUL", {240, 144, 17, 17}, false},
        {"OMAKE", {16, 16, 32, 32}, true},
    };
    // The design rectangles hold in pixels just at 96 DPI, so another resolution stops the test
    // before it reports misleading differences.
    ASSERT_EQ(window->logicalDpiX(), 96);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* widget = element(row.name);
        EXPECT_EQ(widget->parentWidget(), client());
        EXPECT_EQ(widget->geometry(), row.design);
        // isHidden tells whether the element itself is hidden, whereas isVisible would also depend
        // on its parents being shown.
        EXPECT_EQ(widget->isHidden(), row.hidden);
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("TAVO Ver1.5b"));
    EXPECT_EQ(client()->palette().color(QPalette::Window), QColor(255, 255, 224));
    QCoreApplication::processEvents(); // the icon is set once the event loop runs
    EXPECT_FALSE(window->windowIcon().isNull());
    // Mouse events pass through OMAKE to whatever lies beneath it.
    EXPECT_TRUE(element("OMAKE")->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(qobject_cast<QLabel*>(element("OMAKE"))->pixmap().size(), QSize(32, 32));
    for (const char* name : {"HScroll1", "VScroll1"}) {
        auto* bar = element<PictureScrollBar>(name);
        // The range is still the plain 0 to 100; after start-up the viewing tests expect limits
        // worked out from the picture and client sizes. The small step of 5 also enters the page
        // key distance there.
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->singleStep(), 5);
        EXPECT_EQ(bar->pageStep(), 50);
    }
}

TEST_F(MenuTreeTest, StackingFrontToBack) {
    // Children paint in creation order: later ones lie in front.
    const QObjectList children = client()->children();
    // The index has meaning for direct children of the client area, which
    // ElementsAtDesignPlacesAndFirstStates checks for these elements.
    auto position = [&](const char* name) { return children.indexOf(element(name)); };
    // The checks run from the back to the front: Image1, OMAKE, TMPPIC, BUFFERPIC, then the bars
    // and the button. A picture larger than the client area therefore cannot cover the bars.
    EXPECT_LT(position("Image1"), position("OMAKE"));
    EXPECT_LT(position("OMAKE"), position("TMPPIC"));
    EXPECT_LT(position("TMPPIC"), position("BUFFERPIC"));
    for (const char* front : {"HScroll1", "VScroll1", "BTNNUL"}) {
        EXPECT_LT(position("BUFFERPIC"), position(front)) << front;
    }
}

} // namespace
} // namespace tavo::test
