#pragma once

class QAction;
class QMenu;
class QMenuBar;

namespace tavo {

// The menu tree of the main window, built once by buildMainMenu. The members bear the
// names of the items; a top-level menu is enabled, disabled, shown and hidden through its
// menuAction().
//
// Choosing an item that carries a check mark (BIDCUT, PAINT, MNULINE, MNUBOX, MNUPNT) never
// changes the mark by itself: a command connected to triggered() sees the mark as it was
// before the choice, and only the menu state rules (menu_state.h) set and clear marks.
struct MainMenu {
    QMenu* Fail = nullptr;
    QAction* FILOpen = nullptr;
    QAction* BMPSAVE = nullptr;
    QAction* BIDPRT = nullptr;
    QAction* BAA = nullptr;
    QAction* End = nullptr;

    QMenu* VIEWMODE = nullptr;
    QAction* MNUCOLOR = nullptr;
    QAction* BIDCOPY = nullptr;
    QAction* BIDCUT = nullptr;
    QAction* PAINT = nullptr;

    QMenu* BIDBAI = nullptr;
    QAction* BIEWSTD = nullptr;
    QAction* BIDPICSIZE = nullptr;
    QAction* BAI1_4 = nullptr;
    QAction* BAI1_3 = nullptr;
    QAction* BAI1_2 = nullptr;
    QAction* BAI1_15 = nullptr;
    QAction* BAI2 = nullptr;

    QMenu* MNUPTN = nullptr;
    QAction* MNULINE = nullptr;
    QAction* MNUBOX = nullptr;
    QAction* MNUPNT = nullptr;

    QMenu* MENUETC = nullptr;
    QAction* TAVOHELP = nullptr;
    QAction* TAVOINFO = nullptr;
};

// Fills bar with the five menus and their items: captions, access keys, shortcuts, help
// context numbers (on each menu and each of its items) and object names. Every item starts
// enabled, shown and without check mark.
MainMenu buildMainMenu(QMenuBar& bar);

} // namespace tavo
