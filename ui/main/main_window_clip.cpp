// Clip mode: the work surface shows the picture as loaded, and a drag on it marks the
// selection with a dotted frame (main_window_drawing.cpp).
#include "ui/main/main_window.h"

#include "ui/main/menu_state.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/work_surface.h"

#include <QAction>

namespace tavo {

void MainWindow::toggleClipMode() {
    if (!m_menu.BIDCUT->isChecked()) {
        // The frame is drawn on the work surface's pixels: without memory for them clip mode
        // stays off.
        beginWorkOnPicture();
        menu_state::clipModeOn(m_menu);
        m_bufferPic->move(0, 0);
        m_image1->hide();
        m_bufferPic->show();
        return;
    }
    menu_state::clipModeOff(m_menu);
    m_image1->show();
    hideWorkSurface();
}

} // namespace tavo
