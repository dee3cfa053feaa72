// The drawing tools: edit mode, the tool commands and the mouse on the work surface. The
// modes are the check marks of PAINT, BIDCUT and the three tool items.
#include "ui/main/main_window.h"

#include "ui/main/menu_state.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/work_surface.h"

#include <QAction>

#include <optional>

namespace tavo {
namespace {

constexpr int kLeftButtonAlone = 1;
constexpr ScreenColour kBlack{0};

// The pen and shape of one drag step.
struct DragSettings {
    ScreenColour colour;
    gdi::PenStyle style;
    gdi::RasterOp op;
    drawing::Shape shape;
};

} // namespace

void MainWindow::connectDrawing() {
    connect(m_menu.PAINT, &QAction::triggered, this, &MainWindow::toggleEditMode);
    for (QAction* tool : {m_menu.MNULINE, m_menu.MNUBOX, m_menu.MNUPNT}) {
        connect(tool, &QAction::triggered, this, [this, tool] { chooseTool(*tool); });
    }
    connect(m_menu.BIDCUT, &QAction::triggered, this, &MainWindow::toggleClipMode);
    connect(m_bufferPic, &WorkSurface::mousePressed, this, &MainWindow::pressOnWorkSurface);
    connect(m_bufferPic, &WorkSurface::mouseMoved, this, &MainWindow::dragOnWorkSurface);
    connect(m_bufferPic, &WorkSurface::mouseReleased, this, &MainWindow::releaseOnWorkSurface);
    connect(m_bufferPic, &WorkSurface::doubleClicked, this, &MainWindow::doubleClickOnWorkSurface);
}

void MainWindow::toggleEditMode() {
    if (m_menu.PAINT->isChecked()) {
        editModeOff();
    } else {
        editModeOn();
    }
}

void MainWindow::editModeOn() {
    menu_state::editModeOn(m_menu);
    m_bufferPic->setPicture(m_image1->picture());
    // The scroll bars keep their values: the surface falls back in step at their next change.
    m_bufferPic->move(0, 0);
    m_bufferPic->show();
    m_bufferPic->setPersistentDrawing(true);
    m_image1->hide();
    m_bufferPic->setForeColour(toScreen(m_values.PaletteForeColor));
}

void MainWindow::editModeOff() {
    menu_state::editModeOff(m_menu);
    m_bufferPic->hide();
    m_bufferPic->setPersistentDrawing(false);
    m_image1->show();
}

void MainWindow::chooseTool(QAction& tool) {
    menu_state::toolChosen(m_menu, tool);
}

void MainWindow::pressOnWorkSurface(int button, float x, float y) {
    if (button != kLeftButtonAlone) {
        return;
    }
    m_values.StartX = x;
    m_values.StartY = y;
    m_values.EndX = x;
    m_values.EndY = y;
}

void MainWindow::dragOnWorkSurface(int button, float x, float y) {
    if (button != kLeftButtonAlone) {
        return;
    }
    const ScreenColour fore = m_values.DrawForeColor;
    std::optional<DragSettings> settings;
    if (m_menu.MNULINE->isChecked()) {
        settings = {fore, gdi::PenStyle::Solid, gdi::RasterOp::NotXorPen, drawing::Shape::Line};
    } else if (m_menu.MNUBOX->isChecked()) {
        settings = {fore, gdi::PenStyle::Solid, gdi::RasterOp::NotXorPen, drawing::Shape::Box};
    } else if (m_menu.BIDCUT->isChecked()) {
        settings = {kBlack, gdi::PenStyle::Dotted, gdi::RasterOp::Not, drawing::Shape::Box};
    } else if (m_menu.MNUPNT->isChecked()) {
        settings = {fore, gdi::PenStyle::Solid, gdi::RasterOp::NotXorPen,
                    drawing::Shape::FilledBox};
    } else {
        return;
    }
    m_bufferPic->setForeColour(settings->colour);
    m_bufferPic->setPenStyle(settings->style);
    m_bufferPic->setRasterOp(settings->op);
    // Drawn a second time in these modes, the last rubber band takes itself away.
    m_bufferPic->replaceShape(settings->shape, m_values.StartX, m_values.StartY, m_values.EndX,
                              m_values.EndY, x, y);
    m_values.EndX = x;
    m_values.EndY = y;
}

// Any button's release ends the shape. So a right button let go after the left one draws the
// shape between the last press and drag points once more, in the mode the last release left,
// and then a final shape from the press point to where it went up.
void MainWindow::releaseOnWorkSurface(int, float x, float y) {
    drawing::Shape shape;
    if (m_menu.MNULINE->isChecked()) {
        shape = drawing::Shape::Line;
    } else if (m_menu.MNUBOX->isChecked()) {
        shape = drawing::Shape::Box;
    } else if (m_menu.MNUPNT->isChecked()) {
        shape = drawing::Shape::FilledBox;
    } else {
        return;
    }
    m_bufferPic->drawShape(shape, m_values.StartX, m_values.StartY, m_values.EndX, m_values.EndY);
    m_bufferPic->setRasterOp(gdi::RasterOp::CopyPen);
    m_bufferPic->drawShape(shape, m_values.StartX, m_values.StartY, x, y);
    m_bufferPic->setRasterOp(gdi::RasterOp::XorPen);
}

void MainWindow::doubleClickOnWorkSurface() {
    if (m_menu.MNULINE->isChecked()) {
        chooseTool(*m_menu.MNULINE);
        return;
    }
    if (m_menu.MNUBOX->isChecked()) {
        chooseTool(*m_menu.MNUBOX);
        return;
    }
    if (m_menu.BIDCUT->isChecked()) {
        toggleClipMode();
    }
    if (m_menu.MNUPNT->isChecked()) {
        const ScreenColour fore = m_values.DrawForeColor;
        m_bufferPic->setRasterOp(gdi::RasterOp::XorPen);
        m_bufferPic->setFillColour(fore);
        m_bufferPic->floodFill(m_values.StartX, m_values.StartY, fore.value);
    }
}

} // namespace tavo
