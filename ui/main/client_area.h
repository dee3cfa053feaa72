#pragma once

#include <QWidget>

namespace tavo {

// The client area of the main window: the pale yellow ground under the picture elements,
// which it reports size changes and wheel turns of.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent = nullptr);

signals:
    void resized();
    // Whole notches turned (positive away from the user), and whether they ask for the
    // horizontal direction (Shift held, or a sideways wheel).
    void wheelTurned(int notches, bool horizontal);
    // Whole notches turned with Ctrl held (positive away from the user).
    void zoomWheelTurned(int notches);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_verticalEighths = 0; // the part of a notch not yet reported
    int m_horizontalEighths = 0;
    int m_zoomEighths = 0;
};

} // namespace tavo
