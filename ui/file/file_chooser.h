#pragma once

#include "core/shared_values.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace tavo {

// The picture a save through the chooser writes: SaveMode "CUT" saves the zoom surface TMPPIC,
// "LINE" the work surface BUFFERPIC.
enum class SaveSource { ZoomSurface, WorkSurface };

// What the chooser needs from the main window.
struct FileChooserHooks {
    // Opens BidFileName: converts it, presents the picture and tells the user when it could
    // not be opened (then BidFileName is emptied). The main window's convertAndPresent.
    std::function<void()> openPicture;
    // Writes the surface's picture as a BMP file to path; false when it could not be written.
    std::function<bool(const std::string& path, SaveSource source)> savePicture;
};

// Tells the user that the picture could not be saved as path (exclamation icon).
void showCannotSave(QWidget* parent, const std::string& path);

// Titles by which the chooser knows what to do on "OK".
QString openChooserTitle(); // "ファイルオープン"
QString saveChooserTitle(); // "ファイルセーブ"

// The open command's chooser: shows it modally over parent for "*.BID" files and returns when it
// has closed. On "OK" it has set BidFileName, hidden itself and opened the file through
// hooks.openPicture. On cancel nothing has changed.
// Returns whether the user confirmed.
bool runOpenChooser(QWidget* parent, SharedValues& values, const FileChooserHooks& hooks);

// The save command's chooser, for "*.BMP" files, with fileName ("BIDCUT.BMP", "LINE.BMP") in
// the name box. On "OK" BidFileName holds the chosen path and, for SaveMode "CUT" or "LINE",
// the picture has been written there (emptied after a failure). The caller restores
// BidFileName afterwards.
bool runSaveChooser(QWidget* parent, SharedValues& values, const FileChooserHooks& hooks,
                    const QString& fileName);

} // namespace tavo
