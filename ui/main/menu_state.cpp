/*
 * Keeps the menu in step with the window's view and modes by setting fixed groups of items.
 * ZoomPicture and showStandardView each call their rule as the last step. Nothing is stored here:
 * the marks on the actions are the state, and other commands read them back. The groups overlap,
 * with BIDPRT and FILOpen in the zoom, clip and edit rules alike, so the latest call decides.
 */
#include "ui/main/menu_state.h"

#include <QAction>
#include <QMenu>

#include <initializer_list>

namespace tavo::menu_state {
namespace {

void setEnabled(std::initializer_list<QAction*> actions, bool enabled) {
    for (QAction* action : actions) {
        action->setEnabled(enabled);
    }
}

void setChecked(std::initializer_list<QAction*> actions, bool checked) {
    for (QAction* action : actions) {
        action->setChecked(checked);
    }
}

} // namespace

void windowCreated(const MainMenu& menu) {
    menu.MNUPTN->menuAction()->setVisible(false);
}

void zoomApplied(const MainMenu& menu) {
    setEnabled({menu.VIEWMODE->menuAction(), menu.BIDPRT, menu.FILOpen, menu.BMPSAVE}, false);
}

void standardViewShown(const MainMenu& menu) {
    setEnabled({menu.VIEWMODE->menuAction(), menu.BIDPRT, menu.FILOpen, menu.BMPSAVE}, true);
}

void clipModeOn(const MainMenu& menu) {
    setChecked({menu.BIDCUT}, true);
    setEnabled({menu.BIDPRT, menu.MNUCOLOR, menu.FILOpen, menu.MENUETC->menuAction()}, false);
}

void clipModeOff(const MainMenu& menu) {
    setChecked({menu.BIDCUT}, false);
    setEnabled({menu.BIDPRT, menu.MNUCOLOR, menu.FILOpen, menu.MENUETC->menuAction()}, true);
}

void editModeOn(const MainMenu& menu) {
    setChecked({menu.PAINT}, true);
    setEnabled({menu.BIDPRT, menu.MNUCOLOR, menu.FILOpen, menu.BIDCUT, menu.BIDBAI->menuAction()},
               false);
    menu.MNUPTN->menuAction()->setVisible(true);
}

void editModeOff(const MainMenu& menu) {
    // The tool marks go too, because copyCommand and saveCommand choose their source by the mark
    // on MNULINE.
    setChecked({menu.PAINT, menu.MNULINE, menu.MNUBOX, menu.MNUPNT}, false);
    setEnabled({menu.BIDPRT, menu.MNUCOLOR, menu.FILOpen, menu.MENUETC->menuAction(), menu.BIDCUT,
                menu.BIDBAI->menuAction()},
               true);
    menu.MNUPTN->menuAction()->setVisible(false);
}

void toolChosen(const MainMenu& menu, QAction& tool) {
    if (tool.isChecked()) {
        tool.setChecked(false);
        return;
    }
    for (QAction* other : {menu.MNULINE, menu.MNUBOX, menu.MNUPNT}) {
        // One pass sets the new mark and clears the old: with MNULINE marked, choosing MNUBOX
        // gives false, true, false.
        other->setChecked(other == &tool);
    }
}

} // namespace tavo::menu_state
