/*
 * Builds the menu bar from one static table, whose row order is the order on screen. buildMainMenu
 * makes a menu for each MenuRow and addItem an action for each ItemRow; the pointer to member in
 * the row says which field of MainMenu receives the result. A new item therefore needs both a
 * field in MainMenu and a row here.
 */
#include "ui/main/main_menu.h"

#include "platform/window/help_context.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <initializer_list>

namespace tavo {
namespace {

enum class Kind { Command, Checkable, Separator };

struct ItemRow {
    const char* name;
    const char* caption; // with "&" before the access key
    QKeyCombination shortcut;
    Kind kind;
    // The MainMenu field that receives the action; separators have one too.
    QAction* MainMenu::*slot;
};

struct MenuRow {
    const char* name;
    const char* caption;
    int helpContext;
    QMenu* MainMenu::*slot;
    // The list only refers to its rows. They last as long as the static table because it is
    // initialised in place with braces; a copied MenuRow would still point at the same rows.
    std::initializer_list<ItemRow> items;
};

// A default QKeyCombination holds Qt::Key_unknown, so addItem compares with this and sets no
// shortcut.
constexpr QKeyCombination kNone{};

const std::array<MenuRow, 5>& menuTable() {
    // The size must match the number of menus: a row left without initialisers would have a null
    // slot, which buildMainMenu writes through.
    static const std::array<MenuRow, 5> table{{
        {"Fail",
         "ﾌｧｲﾙ(&F)",
         4000,
         &MainMenu::Fail,
         {
             {"FILOpen", "開く(&O)", Qt::CTRL | Qt::Key_O, Kind::Command, &MainMenu::FILOpen},
             {"BMPSAVE", "BMP保存(&S)", Qt::CTRL | Qt::Key_S, Kind::Command, &MainMenu::BMPSAVE},
             {"BIDPRT", "印刷(&P)", Qt::CTRL | Qt::Key_P, Kind::Command, &MainMenu::BIDPRT},
             {"BAA", "", kNone, Kind::Separator, &MainMenu::BAA},
             {"End", "終了(&X)", kNone, Kind::Command, &MainMenu::End},
         }},
        {"VIEWMODE",
         "編集(&E)",
         5000,
         &MainMenu::VIEWMODE,
         {
             {"MNUCOLOR", "表示色(&C)", Qt::CTRL | Qt::Key_C, Kind::Command, &MainMenu::MNUCOLOR},
             {"BIDCOPY", "コピー(&X)", Qt::CTRL | Qt::Key_Insert, Kind::Command,
              &MainMenu::BIDCOPY},
             {"BIDCUT", "クリップ(&K)", Qt::CTRL | Qt::Key_K, Kind::Checkable, &MainMenu::BIDCUT},
             {"PAINT", "修正(&E)", Qt::CTRL | Qt::Key_E, Kind::Checkable, &MainMenu::PAINT},
         }},
        {"BIDBAI",
         "拡大縮小(&B)",
         6000,
         &MainMenu::BIDBAI,
         {
             {"BIEWSTD", "標準(&S)", Qt::CTRL | Qt::Key_A, Kind::Command, &MainMenu::BIEWSTD},
             {"BIDPICSIZE", "画像ｻｲｽﾞ(&G)", Qt::CTRL | Qt::Key_G, Kind::Command,
              &MainMenu::BIDPICSIZE},
             {"BAI1_4", "1/4", QKeyCombination(Qt::Key_F4), Kind::Command, &MainMenu::BAI1_4},
             {"BAI1_3", "1/3", QKeyCombination(Qt::Key_F3), Kind::Command, &MainMenu::BAI1_3},
             {"BAI1_2", "1/2", QKeyCombination(Qt::Key_F2), Kind::Command, &MainMenu::BAI1_2},
             {"BAI1_15", "1/1.5", QKeyCombination(Qt::Key_F5), Kind::Command, &MainMenu::BAI1_15},
             {"BAI2", "2/1", QKeyCombination(Qt::Key_F6), Kind::Command, &MainMenu::BAI2},
         }},
        {"MNUPTN",
         "パターン(&P)",
         7000,
         &MainMenu::MNUPTN,
         {
             {"MNULINE", "ライン(&L)", Qt::CTRL | Qt::Key_L, Kind::Checkable, &MainMenu::MNULINE},
             {"MNUBOX", "ボックス(&B)", kNone, Kind::Checkable, &MainMenu::MNUBOX},
             {"MNUPNT", "ボックス塗りつぶし(&P)", kNone, Kind::Checkable, &MainMenu::MNUPNT},
         }},
        {"MENUETC",
         "その他(&H)",
         8000,
         &MainMenu::MENUETC,
         {
             {"TAVOHELP", "Help(&H)", kNone, Kind::Command, &MainMenu::TAVOHELP},
             {"TAVOINFO", "TAVOについて", kNone, Kind::Command, &MainMenu::TAVOINFO},
         }},
    }};
    return table;
}

// Qt flips a checkable action's mark before triggered() reaches anyone. This first
// connection flips it back, so the mark stays what the commands and rules make it.
void keepCheckMarkToCommands(QAction& action) {
    // setChecked emits toggled() but not triggered(), so this does not call itself. Slots
    // connected later still receive the flipped value as their argument; isChecked() gives the
    // mark before the choice. Choosing an unchecked item passes true while isChecked() is false.
    QObject::connect(&action, &QAction::triggered, &action,
                     [&action](bool checked) { action.setChecked(!checked); });
}

QAction* addItem(QMenu& menu, const ItemRow& row, int helpContext) {
    QAction* action = nullptr;
    if (row.kind == Kind::Separator) {
        action = menu.addSeparator();
    } else {
        action = menu.addAction(QString::fromUtf8(row.caption));
        if (row.shortcut != kNone) {
            action->setShortcut(QKeySequence(row.shortcut));
        }
        if (row.kind == Kind::Checkable) {
            action->setCheckable(true);
            // Connected before the action is handed out, because Qt calls slots in the order they
            // were connected.
            keepCheckMarkToCommands(*action);
        }
    }
    action->setObjectName(QString::fromLatin1(row.name));
    window::setHelpContext(*action, helpContext);
    return action;
}

} // namespace

MainMenu buildMainMenu(QMenuBar& bar) {
    MainMenu menu;
    for (const MenuRow& row : menuTable()) {
        // The bar is made the parent because addMenu does not take ownership of a QMenu. The
        // actions belong to their menu, so the pointers in MainMenu are valid only while the bar
        // lives.
        auto* topLevel = new QMenu(QString::fromUtf8(row.caption), &bar);
        topLevel->setObjectName(QString::fromLatin1(row.name));
        // What a screen reader calls the open menu: its caption, as its item in the bar.
        topLevel->setAccessibleName(QString::fromUtf8(row.caption).remove(QLatin1Char('&')));
        window::setHelpContext(*topLevel, row.helpContext);
        // The entry in the bar is an action separate from the menu it opens, so each needs the
        // number.
        window::setHelpContext(*topLevel->menuAction(), row.helpContext);
        bar.addMenu(topLevel);
        menu.*row.slot = topLevel;
        for (const ItemRow& item : row.items) {
            // Items take the number of their menu: BIDCOPY gets 5000 from VIEWMODE.
            menu.*item.slot = addItem(*topLevel, item, row.helpContext);
        }
    }
    return menu;
}

} // namespace tavo
