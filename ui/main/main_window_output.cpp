// The output commands: save as BMP, copy and fit the window to the picture, and the taking of
// the clip selection that save and copy share. Printing is in main_window_print.cpp.
#include "ui/main/main_window.h"

#include "core/placement.h"

#include "core/output_file.h"
#include "core/texts.h"
#include "platform/clipboard/picture_mime_data.h"
#include "platform/picture/bmp_write.h"
#include "platform/posix/unique_fd.h"
#include "platform/window/file_names.h"
#include "platform/window/message_box.h"
#include "platform/window/outer_geometry.h"
#include "platform/window/twips.h"
#include "ui/file/file_chooser.h"
#include "ui/guard/memory_guard.h"
#include "ui/main/client_area.h"
#include "ui/main/output_rules.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/work_surface.h"

#include <QAction>

#include <fcntl.h>

namespace tavo {

namespace {

// A surface's palette keeps the picture's background and foreground in entries 0 and 1.
std::vector<std::uint32_t> pictureColours(const picture::MonoPicture* shown) {
    if (!shown) {
        return {};
    }
    return {toScreen(shown->backColour).value, toScreen(shown->foreColour).value};
}

} // namespace

void MainWindow::connectOutput() {
    connect(m_menu.BMPSAVE, &QAction::triggered, this, guarded(this, [this] { saveCommand(); }));
    connect(m_menu.BIDCOPY, &QAction::triggered, this, guarded(this, [this] { copyCommand(); }));
    connect(m_menu.BIDPICSIZE, &QAction::triggered, this,
            guarded(this, [this] { fitWindowToPicture(); }));
}

void MainWindow::takeSelection() {
    const gdi::IntRect rect =
        output::selectionRect(m_values.StartX, m_values.StartY, m_values.EndX, m_values.EndY,
                              m_bufferPic->width(), m_bufferPic->height());
    // The memory first: a selection that cannot be had changes nothing.
    gdi::Surface selection = rect.empty() ? gdi::Surface{} : gdi::Surface(rect.w, rect.h);
    // Only the frames that are on the surface now are drawn once more, which takes them away:
    // a zoom, the standard view or a change of mode gives the surface fresh pixels without them.
    m_drawing->removeClipFrames();
    // Only the tiles the selection covers are read.
    const gdi::TiledSurface* pixels = m_document.drawnPixels();
    const auto& shown = m_document.workPicture();
    if (!rect.empty() && pixels) {
        pixels->read(rect, selection.row(0), std::size_t(rect.w));
    } else if (!rect.empty() && shown && !shown->bitmap.empty()) {
        const std::vector<std::uint32_t> colours = pictureColours(shown.get());
        selection = gdi::Surface{};
        selection = gdi::Surface::fromMono(shown->bitmap, rect, colours[0], colours[1]);
    } else {
        selection = gdi::Surface{};
    }
    m_document.setSelection(std::move(selection));
    m_tmpPic->resize(std::max(rect.w, 0), std::max(rect.h, 0));
}

void MainWindow::copyCommand() {
    const auto& shown = m_document.picture();
    const std::vector<std::uint32_t> colours = pictureColours(shown.get());
    if (m_menu.BIDCUT->isChecked()) {
        takeSelection();
        if (!m_document.selection().isNull()) {
            clipboard::putOnClipboard(
                std::make_unique<clipboard::PictureMimeData>(m_document.selection(), colours));
        }
        toggleClipMode();
        return;
    }
    if (m_menu.MNULINE->isChecked()) {
        // A snapshot sharing the picture and the drawn tiles; encoded when a paste asks.
        if (const gdi::TiledSurface* drawn = m_document.drawnPixels()) {
            clipboard::putOnClipboard(
                std::make_unique<clipboard::PictureMimeData>(*drawn, colours));
            return;
        }
    }
    if (shown && !shown->bitmap.empty()) {
        clipboard::putOnClipboard(std::make_unique<clipboard::PictureMimeData>(shown));
    }
}

void MainWindow::saveCommand() {
    if (m_values.BidFileName.empty()) {
        return;
    }
    m_rememberedFileName = m_values.BidFileName;
    FileChooserHooks hooks;
    hooks.savePicture = [this](const std::string& path, SaveSource source) {
        return saveSurface(path, source);
    };
    if (m_menu.BIDCUT->isChecked()) {
        takeSelection();
        m_values.SaveMode = "CUT";
        runSaveChooser(this, m_values, hooks, QString::fromUtf8(texts::SelectionFileName));
        toggleClipMode();
        m_values.BidFileName = m_rememberedFileName;
        return;
    }
    if (m_menu.MNULINE->isChecked()) {
        m_values.SaveMode = "LINE";
        runSaveChooser(this, m_values, hooks, QString::fromUtf8(texts::DrawingFileName));
        m_values.BidFileName = m_rememberedFileName;
        return;
    }
    m_values.SaveMode = "BMP";
    const std::string target = output::bmpTargetName(m_values.BidFileName);
    if (!window::askOkCancel(this,
                             window::fileNameText(target) + QString::fromUtf8(texts::SaveBmpPhrase),
                             QString::fromUtf8(texts::SaveBmpTitle))) {
        return;
    }
    const std::string temporary = m_values.tempPath();
    const SaveResult result = saveOutputFile(
        target, m_values.BidFileName, [&temporary](int fd) { return copyFileInto(temporary, fd); });
    if (result != SaveResult::Saved) {
        showCannotSave(this, target);
    }
}

bool MainWindow::saveSurface(const std::string& path, SaveSource source) {
    // The drawn-on surface is written a row at a time from its tiles and its picture.
    const gdi::TiledSurface* drawn = m_document.drawnPixels();
    if (source == SaveSource::ZoomSurface ? m_document.selection().isNull() : !drawn) {
        return false;
    }
    const gdi::RowSpans rows =
        source == SaveSource::ZoomSurface ? gdi::rowSpansOf(m_document.selection()) : drawn->rows();
    const std::vector<std::uint32_t> colours = pictureColours(m_document.picture().get());
    // The temporary picture holds the rows of the picture drawn on: the rows without drawings
    // are copied from it.
    const UniqueFd temporary(source == SaveSource::ZoomSurface
                                 ? -1
                                 : ::open(m_values.tempPath().c_str(), O_RDONLY | O_CLOEXEC));
    const auto writeBmp = [&rows, &colours, &temporary](int fd) {
        const picture::RowsFile rowsFile{
            [&temporary](std::uint64_t offset, std::size_t size, std::uint8_t* out) {
                return preadFully(temporary.get(), out, size, off_t(offset));
            },
            [&temporary, fd](std::uint64_t offset, std::uint64_t size) {
                return copyRange(temporary.get(), off_t(offset), std::size_t(size), fd);
            }};
        return picture::writeRowsBmp(
            rows,
            [fd](const std::uint8_t* bytes, std::size_t size) {
                return writeFully(fd, bytes, size);
            },
            colours, temporary ? &rowsFile : nullptr);
    };
    return saveOutputFile(path, m_rememberedFileName, writeBmp) == SaveResult::Saved;
}

void MainWindow::fitWindowToPicture() {
    // A maximized window's frame is not its normal one: it is placed with the normal frame
    // once the window manager has given the window its normal state back.
    if (window::leaveMaximizedThen(*this, guarded(this, [this] { fitWindowToPicture(); }))) {
        return;
    }
    const window::TwipsRect area = window::workAreaTwips(this);
    window::moveOuterTo(*this, area.left, area.top);
    const window::TwipsRect outer = window::outerGeometry(*this);
    const SmallestWindow smallest = smallestUsableWindow();
    const output::OuterSize fitted = output::fittedOuterSize(
        {window::twipsToPixelsX(*this, outer.width), window::twipsToPixelsY(*this, outer.height)},
        m_client->width(), m_client->height(), m_values.PictureWidth, m_values.PictureHeight,
        {window::twipsToPixelsX(*this, area.width), window::twipsToPixelsY(*this, area.height)},
        {window::twipsToPixelsX(*this, smallest.width),
         window::twipsToPixelsY(*this, smallest.height)});
    window::setOuterSize(*this, window::pixelsToTwipsX(*this, fitted.width),
                         window::pixelsToTwipsY(*this, fitted.height));
    showStandardView();
}

} // namespace tavo
