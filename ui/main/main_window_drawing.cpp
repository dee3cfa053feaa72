// The drawing tools: edit mode, the tool commands and the mouse on the work surface, which
// the drawing machine handles. The modes are the check marks of PAINT, BIDCUT and the three
// tool items.
#include "ui/main/main_window.h"

#include "ui/guard/memory_guard.h"

#include "ui/main/drawing_machine.h"
#include "ui/main/menu_state.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QKeyEvent>

namespace tavo {
namespace {

// Runs a drawing command; its drawings make one step of the history, which ends with it
// whatever happens.
template <typename Command> void asOneStep(PictureDocument& document, Command command) {
    try {
        command();
    } catch (...) {
        document.closeStep();
        throw;
    }
    document.closeStep();
}

} // namespace

void MainWindow::connectDrawing() {
    m_drawing = std::make_unique<drawing::DrawingMachine>(m_values, m_document);
    connect(m_menu.PAINT, &QAction::triggered, this, guarded(this, [this] { toggleEditMode(); }));
    for (QAction* tool : {m_menu.MNULINE, m_menu.MNUBOX, m_menu.MNUPNT}) {
        connect(tool, &QAction::triggered, this,
                guarded(this, [this, tool] { chooseTool(*tool); }));
    }
    connect(m_menu.BIDCUT, &QAction::triggered, this, guarded(this, [this] { toggleClipMode(); }));
    connect(
        m_bufferPic, &WorkSurface::mousePressed, this,
        guarded(this, [this](int button, float x, float y) { pressOnWorkSurface(button, x, y); }));
    connect(
        m_bufferPic, &WorkSurface::mouseMoved, this,
        guarded(this, [this](int button, float x, float y) { dragOnWorkSurface(button, x, y); }));
    connect(m_bufferPic, &WorkSurface::mouseReleased, this,
            guarded(this,
                    [this](int button, float x, float y) { releaseOnWorkSurface(button, x, y); }));
    connect(m_bufferPic, &WorkSurface::doubleClicked, this,
            guarded(this, [this] { doubleClickOnWorkSurface(); }));
}

drawing::Tool MainWindow::checkedTool() const {
    if (m_menu.MNULINE->isChecked()) {
        return drawing::Tool::Line;
    }
    if (m_menu.MNUBOX->isChecked()) {
        return drawing::Tool::Box;
    }
    if (m_menu.MNUPNT->isChecked()) {
        return drawing::Tool::FilledBox;
    }
    return drawing::Tool::None;
}

drawing::Modes MainWindow::drawingModes() const {
    return {checkedTool(), m_menu.BIDCUT->isChecked()};
}

void MainWindow::toggleEditMode() {
    if (m_menu.PAINT->isChecked()) {
        editModeOff();
    } else {
        editModeOn();
    }
}

void MainWindow::beginWorkOnPicture() {
    m_bufferPic->setPicture(m_document.picture());
    m_document.beginEditing(m_document.picture(), m_bufferPic->blankPixels());
}

void MainWindow::hideWorkSurface() {
    m_bufferPic->hide();
    if (!m_menu.PAINT->isChecked()) {
        m_document.endEditing();
    }
}

void MainWindow::editModeOn() {
    // The pixels to draw on first: without memory for them edit mode stays off.
    beginWorkOnPicture();
    menu_state::editModeOn(m_menu);
    // The scroll bars keep their values: the surface falls back in step at their next change.
    m_bufferPic->move(0, 0);
    m_bufferPic->show();
    // Clip frames drawn in edit mode entered from clip mode are no drawings to take back.
    m_document.setKeepsHistory(!m_menu.BIDCUT->isChecked());
    m_image1->hide();
    m_drawing->setForeColour(toScreen(m_values.PaletteForeColor));
}

void MainWindow::editModeOff() {
    menu_state::editModeOff(m_menu);
    m_document.setKeepsHistory(false);
    hideWorkSurface();
    m_image1->show();
}

void MainWindow::chooseTool(QAction& tool) {
    menu_state::toolChosen(m_menu, tool);
}

void MainWindow::pressOnWorkSurface(int button, float x, float y) {
    m_drawing->press(button, x, y);
}

void MainWindow::dragOnWorkSurface(int button, float x, float y) {
    m_drawing->drag(button, x, y, drawingModes());
}

void MainWindow::releaseOnWorkSurface(int, float x, float y) {
    asOneStep(m_document, [&] { m_drawing->release(x, y, checkedTool()); });
}

void MainWindow::doubleClickOnWorkSurface() {
    drawing::DoubleClickCommand command = drawing::DoubleClickCommand::None;
    asOneStep(m_document, [&] { command = m_drawing->doubleClick(drawingModes()); });
    switch (command) {
    case drawing::DoubleClickCommand::None:
        break;
    case drawing::DoubleClickCommand::EndLineTool:
        chooseTool(*m_menu.MNULINE);
        break;
    case drawing::DoubleClickCommand::EndBoxTool:
        chooseTool(*m_menu.MNUBOX);
        break;
    case drawing::DoubleClickCommand::LeaveClipMode:
        toggleClipMode();
        break;
    }
}

bool MainWindow::historyKey(const QKeyEvent& event) {
    const QKeyCombination key = event.keyCombination();
    const bool undo = key == (Qt::CTRL | Qt::Key_Z);
    const bool redo = key == (Qt::CTRL | Qt::Key_Y) || key == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    if ((!undo && !redo) || !m_menu.PAINT->isChecked()) {
        return false;
    }
    runGuarded(this, [&] { undo ? m_document.undo() : m_document.redo(); });
    return true;
}

} // namespace tavo
