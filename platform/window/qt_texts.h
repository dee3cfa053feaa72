#pragma once

namespace tavo::window {

// Makes the texts that Qt itself supplies (the buttons of message boxes, the context menus of
// text boxes and the like) Japanese like every other text of the program, whatever the locale:
// Qt's own Japanese translations, read from the folder this Qt keeps its translations in, with
// no search by locale. False, and Qt's texts stay as they are, where they are not installed.
// Call once the application object exists.
bool installQtJapaneseTexts();

} // namespace tavo::window
