/*
 * Paints a plain background and turns resize and wheel events into signals. Wheel movement is
 * summed separately for vertical, horizontal and zoom turning, so fine steps add up to whole
 * notches and the rest of one does not leak into another.
 */
#include "ui/main/client_area.h"

#include <QPalette>
#include <QWheelEvent>

namespace tavo {
namespace {

// &H00E0FFFF: red 255, green 255, blue 224.
const QColor kClientBackground(255, 255, 224);
constexpr int kEighthsPerNotch = 120;

} // namespace

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kClientBackground);
    setPalette(colours);
    setAutoFillBackground(true);
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void ClientArea::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    event->accept();
    // Ctrl is tested first, so Ctrl together with Shift zooms.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        m_zoomEighths += delta.y() != 0 ? delta.y() : delta.x();
        const int notches = m_zoomEighths / kEighthsPerNotch;
        m_zoomEighths -= notches * kEighthsPerNotch;
        if (notches != 0) {
            emit zoomWheelTurned(notches);
        }
        return;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool sideways = delta.y() == 0 && delta.x() != 0;
    const bool horizontal = shift || sideways;
    int& pending = horizontal ? m_horizontalEighths : m_verticalEighths;
    pending += delta.y() != 0 ? delta.y() : delta.x();
    // Division cuts toward zero and the rest keeps its sign: steps of 100 and 50 give one notch
    // and leave 30, while -150 gives -1 and leaves -30.
    const int notches = pending / kEighthsPerNotch;
    pending -= notches * kEighthsPerNotch;
    if (notches != 0) {
        emit wheelTurned(notches, horizontal);
    }
}

} // namespace tavo
