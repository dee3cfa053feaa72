#pragma once

#include "ui/main/main_menu.h"

// The rules by which commands mark, enable and show menu items. Each rule sets exactly the
// items it names and leaves every other item alone; the rules never look at each other's
// effects. Clip mode, edit mode and the drawing tool are the check marks of BIDCUT, PAINT
// and MNULINE / MNUBOX / MNUPNT: there is no other record of them.
namespace tavo::menu_state {

// The window has been created: the pattern menu MNUPTN is hidden.
void windowCreated(const MainMenu& menu);

// A zoom factor is applied: the edit menu VIEWMODE (whole), BIDPRT, FILOpen and BMPSAVE
// are disabled.
void zoomApplied(const MainMenu& menu);

// The standard view is shown: VIEWMODE, BIDPRT, FILOpen and BMPSAVE are enabled.
void standardViewShown(const MainMenu& menu);

// Clip mode on: BIDCUT checked; BIDPRT, MNUCOLOR, FILOpen and the menu MENUETC disabled.
void clipModeOn(const MainMenu& menu);
// Clip mode off: BIDCUT unchecked; BIDPRT, MNUCOLOR, FILOpen and MENUETC enabled.
void clipModeOff(const MainMenu& menu);

// Edit mode on: PAINT checked; BIDPRT, MNUCOLOR, FILOpen, BIDCUT and the menu BIDBAI
// disabled; MNUPTN shown.
void editModeOn(const MainMenu& menu);
// Edit mode off: PAINT, MNULINE, MNUBOX and MNUPNT unchecked; BIDPRT, MNUCOLOR, FILOpen,
// MENUETC, BIDCUT and BIDBAI enabled; MNUPTN hidden.
void editModeOff(const MainMenu& menu);

// A drawing tool (MNULINE, MNUBOX or MNUPNT) is chosen: without a check mark it takes the
// mark from the other two; with one it loses it, leaving no tool chosen.
void toolChosen(const MainMenu& menu, QAction& tool);

} // namespace tavo::menu_state
