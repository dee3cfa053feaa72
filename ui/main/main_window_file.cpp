// Opening through the file chooser or by dropping a file, the window settings kept between
// runs, and the end of a run (by the menu or by closing the window).
#include "ui/main/main_window.h"

#include "core/placement.h"
#include "core/settings.h"
#include "core/texts.h"
#include "platform/help/help_service.h"
#include "platform/window/file_names.h"
#include "platform/window/message_box.h"
#include "platform/window/outer_geometry.h"
#include "platform/window/twips.h"
#include "ui/file/file_chooser.h"
#include "ui/guard/memory_guard.h"
#include "ui/main/command_line.h"
#include "ui/main/folder_steps.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace tavo {

void MainWindow::connectFileCommands() {
    connect(m_menu.FILOpen, &QAction::triggered, this, guarded(this, [this] { openCommand(); }));
    connect(m_menu.End, &QAction::triggered, this, guarded(this, [this] { exitByMenu(); }));
    setAcceptDrops(true);
}

void MainWindow::openCommand() {
    FileChooserHooks hooks;
    hooks.openPicture = [this] { convertAndPresent(); };
    runOpenChooser(this, m_values, hooks);
    showStandardView();
}

bool MainWindow::folderKey(const QKeyEvent& event) {
    const QKeyCombination key = event.keyCombination();
    // While the open command is unavailable the keys go on to the control with the focus.
    if ((key != QKeyCombination(Qt::Key_Space) && key != QKeyCombination(Qt::Key_Backspace)) ||
        !m_menu.FILOpen->isEnabled()) {
        return false;
    }
    // A file that failed to open empties BidFileName; its name still marks the place.
    const std::string& place = m_values.BidFileName.empty() ? m_folderPlace : m_values.BidFileName;
    if (place.empty()) {
        return true;
    }
    const auto step = key.key() == Qt::Key_Space ? FolderStep::Next : FolderStep::Previous;
    std::optional<std::string> next = steppedFile(place, step);
    if (!next) {
        return true;
    }
    m_folderPlace = *next;
    m_values.BidFileName = std::move(*next);
    convertAndPresent();
    showStandardView();
    return true;
}

// The frame and the menu bar, wide enough for the menu bar's four captions (the pattern menu
// is hidden until edit mode), in twips.
SmallestWindow MainWindow::smallestUsableWindow() const {
    const QMenuBar& bar = *menuBar();
    QSize client = bar.sizeHint();
    QAction* pattern = m_menu.MNUPTN->menuAction();
    if (pattern->isVisible()) {
        client.rwidth() -= bar.actionGeometry(pattern).width();
    }
    const QSize outer = client.grownBy(window::expectedFrame(*this));
    return {window::pixelsToTwipsX(*this, outer.width()),
            window::pixelsToTwipsY(*this, outer.height())};
}

void MainWindow::restoreWindowSettings() {
    const window::TwipsRect screen = window::workAreaTwips(this);
    std::vector<profile::ProfileEntry> grown; // one rewrite of the profile, not one a key
    const WindowPlacement placement = restoreStartUpSettings(
        profileSettingsWritingInto(grown), {screen.left, screen.top, screen.width, screen.height},
        smallestUsableWindow(), m_values);
    WriteSettings(grown);
    window::setOuterGeometry(*this,
                             {placement.left, placement.top, placement.width, placement.height});
    m_bufferPic->setBackColour(m_values.DrawBackColor);
    m_drawing->setForeColour(m_values.DrawForeColor);
    m_drawing->setFillColour(m_values.DrawForeColor);
}

void MainWindow::exitByMenu() {
    endRun();
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    endRun();
    help::WinHelp(this, m_helpFileName, help::HelpCommand::Quit, 0);
    event->accept();
}

void MainWindow::endRunOnce() {
    if (!m_runEnded) {
        endRun();
    }
}

void MainWindow::endRun() {
    m_runEnded = true;
    if (!m_values.TempFileName.empty()) {
        ::unlink(m_values.tempPath().c_str()); // gone already is as good
    }
    const window::TwipsRect outer = window::outerGeometry(*this);
    savePlacement(profileSettings(), {outer.top, outer.left, outer.height, outer.width});
}

std::optional<std::string> MainWindow::droppedFile(const QMimeData* mime) const {
    if (!m_menu.FILOpen->isEnabled() || !mime || !mime->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    // Any file is taken, so that one that is not a BID file can be told as such.
    std::string path = window::fileNameBytes(urls.front().toLocalFile());
    if (lookUpPath(path) != PathKind::RegularFile) {
        return std::nullopt;
    }
    return path;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    auto path = droppedFile(event->mimeData());
    if (!path) {
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop is over, so that the program the file came from is not held up by
    // the conversion or by a message.
    QTimer::singleShot(0, this, guarded(this, [this, chosen = std::move(*path)] {
                           if (!m_menu.FILOpen->isEnabled()) {
                               return;
                           }
                           if (openBidFile(chosen).outcome == ConvertOutcome::NotBidFile) {
                               window::showMessage(this, QString::fromUtf8(texts::NotBidFile),
                                                   QString::fromUtf8(texts::ProgramTitle));
                               return;
                           }
                           m_values.BidFileName = chosen;
                           convertAndPresent();
                           showStandardView();
                       }));
}

} // namespace tavo
