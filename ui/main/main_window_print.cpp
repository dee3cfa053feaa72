// The print command: the picture element the client area shows goes to the default printer as
// one page, at its size on the screen. The window stays as it is.
#include "ui/main/main_window.h"

#include "core/texts.h"
#include "platform/print/default_printer.h"
#include "platform/print/mono_print.h"
#include "platform/window/file_names.h"
#include "platform/window/message_box.h"
#include "ui/guard/memory_guard.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/print_element.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QPrinter>

#include <new>

namespace tavo {

void MainWindow::connectPrinting() {
    connect(m_menu.BIDPRT, &QAction::triggered, this, guarded(this, [this] { printCommand(); }));
}

void MainWindow::setPrinterSource(std::function<std::unique_ptr<QPrinter>()> source) {
    m_printerSource = std::move(source);
}

// The elements lie one over the other in the order they were made: the work surface on top,
// then the zoom surface, then Image1.
print::MonoElement MainWindow::shownElement() const {
    if (const gdi::TiledSurface* drawn = m_document.drawnPixels();
        drawn && !m_bufferPic->isHidden()) {
        return printing::workSurfaceElement(m_document.workPicture(), *drawn);
    }
    if (!m_bufferPic->isHidden()) {
        return printing::pictureElement(m_document.workPicture());
    }
    if (!m_tmpPic->isHidden()) {
        return printing::zoomElement(m_tmpPic->view(), m_tmpPic->backColour(),
                                     m_tmpPic->foreColour());
    }
    return printing::pictureElement(m_document.picture());
}

void MainWindow::printCommand() {
    if (m_values.BidFileName.empty()) {
        return;
    }
    if (!window::askOkCancel(this,
                             window::fileNameText(m_values.BidFileName) +
                                 QString::fromUtf8(texts::PrintPhrase),
                             QString::fromUtf8(texts::PrintTitle))) {
        return;
    }
    std::unique_ptr<QPrinter> printer =
        m_printerSource ? m_printerSource() : print::defaultPrinter();
    if (!printer) {
        window::showMessage(this, QString::fromUtf8(texts::NoPrinter),
                            QString::fromUtf8(texts::ProgramTitle),
                            window::MessageIcon::Exclamation);
        return;
    }
    switch (print::printMono(*printer, shownElement(), m_printMemory)) {
    case print::PrintResult::Printed:
        break;
    case print::PrintResult::NoMemory:
        throw std::bad_alloc(); // the command's guard says so
    case print::PrintResult::Failed:
        window::showMessage(this, QString::fromUtf8(texts::PrintFailed),
                            QString::fromUtf8(texts::ProgramTitle),
                            window::MessageIcon::Exclamation);
        break;
    }
}

} // namespace tavo
