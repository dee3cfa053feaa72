// The life of a run up to the first picture: start-up from the command line, the
// conversion of a BID file and the presentation of the converted picture.
#include "ui/main/main_window.h"

#include "core/temp_location.h"
#include "core/temp_lock.h"
#include "core/texts.h"
#include "platform/help/help_file.h"
#include "platform/picture/mono_bmp.h"
#include "platform/posix/start_times.h"
#include "platform/window/busy_cursor.h"
#include "platform/window/file_names.h"
#include "platform/window/message_box.h"
#include "platform/window/termination_signals.h"
#include "ui/main/command_line.h"
#include "ui/main/menu_state.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/picture_widgets.h"

#include <memory>

namespace tavo {

void MainWindow::startUp(const QString& argument) {
    startUp(window::fileNameBytes(argument));
}

void MainWindow::startUp(const std::string& commandLine) {
    m_values.TempFolder = tempFolderFromEnvironment();
    removeStaleTempFiles(m_values.TempFolder); // left behind by programs that were killed
    m_values.TempFileName = reserveTempFile(m_values.TempFolder, secondsSinceMidnight()).name;
    window::removeOnForcedEnd(m_values.TempFileName.empty() ? std::string() : m_values.tempPath());
    m_helpFileName = help::programHelpFile();
    start_times::note("temporary file");
    restoreWindowSettings();
    start_times::note("profile");
    moveSurfacesTo(0, 0);
    menu_state::windowCreated(m_menu);
    show();
    start_times::note("shown");
    if (!namesAFile(commandLine)) {
        openCommand();
        return;
    }
    m_values.BidFileName = bidFileNameFromArgument(commandLine);
    convertAndPresent();
    start_times::note("converted and presented");
    showStandardView();
    start_times::note("standard view");
}

ConvertOutcome MainWindow::convertAndPresent() {
    const BidCheck check = acceptBidFile(m_values);
    ConvertOutcome outcome = check.outcome;
    bool presented = false;
    if (outcome == ConvertOutcome::Accepted) {
        const window::BusyCursor busy; // from the acceptance to the end of the presentation
        // The conversion hands over the rows it wrote, so the picture need not be read back.
        auto converted = std::make_shared<picture::MonoPicture>();
        outcome = writeTemporaryPicture(m_values, check.bid, converted.get());
        presented = outcome == ConvertOutcome::Converted && presentPicture(std::move(converted));
    }
    const auto tell = [this](const char* text, window::MessageIcon icon) {
        window::showMessage(this, QString::fromUtf8(text), QString::fromUtf8(texts::ProgramTitle),
                            icon);
    };
    switch (outcome) {
    case ConvertOutcome::Converted:
        if (!presented) {
            tell(texts::FileNotFound, window::MessageIcon::Exclamation);
        }
        break;
    case ConvertOutcome::NotBidFile:
        tell(texts::NotBidFile, window::MessageIcon::None);
        break;
    case ConvertOutcome::OutOfMemory:
        tell(texts::OutOfMemory, window::MessageIcon::Exclamation);
        break;
    case ConvertOutcome::Unreadable:
        tell(texts::FileNotFound, window::MessageIcon::Exclamation);
        m_values.BidFileName.clear();
        break;
    case ConvertOutcome::Accepted:
    case ConvertOutcome::NoFile:
        break;
    }
    return outcome;
}

bool MainWindow::presentPicture(std::shared_ptr<picture::MonoPicture> converted) {
    // Put together piece by piece: a name may itself contain "%1".
    setWindowTitle(QString::fromUtf8(texts::PictureTitlePrefix) +
                   window::fileNameText(m_values.BidFileName) + QStringLiteral(" (") +
                   QString::number(m_values.PictureWidth) + QStringLiteral(" x ") +
                   QString::number(m_values.PictureHeight) + QStringLiteral(")"));
    if (converted && !converted->bitmap.empty()) {
        setLoadedPicture(std::move(converted));
        return true;
    }
    if (loadTemporaryPicture()) {
        return true;
    }
    // The temporary picture was just written, so this is a lack of memory or a file removed
    // behind our back: show no picture rather than a stale one.
    m_values.PictureWidth = 0;
    m_values.PictureHeight = 0;
    setWindowTitle(QString::fromUtf8(texts::InitialTitle));
    return false;
}

bool MainWindow::loadTemporaryPicture() {
    auto picture = std::make_shared<picture::MonoPicture>();
    if (picture::loadMonoBmp(m_values.tempPath(), *picture) != picture::LoadResult::Loaded) {
        setLoadedPicture(nullptr);
        return false;
    }
    setLoadedPicture(std::move(picture));
    return true;
}

void MainWindow::setLoadedPicture(std::shared_ptr<const picture::MonoPicture> picture) {
    m_document.setPicture(std::move(picture));
    m_image1->setPicture(m_document.picture());
}

} // namespace tavo
