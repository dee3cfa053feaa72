// Viewing: the zoom, the standard view, the layout on size changes, scrolling by bar, key
// and wheel, and the corner button. The arithmetic is in viewport.h.
#include "ui/main/main_window.h"

#include "platform/gdi/zoom.h"
#include "platform/posix/start_times.h"
#include "ui/guard/memory_guard.h"
#include "ui/main/client_area.h"
#include "ui/main/menu_state.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/viewport.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <optional>

namespace tavo {
namespace {

// Page Up and Page Down are left out on purpose: keyPreview lets them pass, so a focused scroll
// bar can act on them first and pageKey gets what remains. A key without a match gives nullopt.
std::optional<view::ScrollKey> scrollKeyOf(int key) {
    switch (key) {
    case Qt::Key_End:
        return view::ScrollKey::End;
    case Qt::Key_Home:
        return view::ScrollKey::Home;
    case Qt::Key_Up:
        return view::ScrollKey::Up;
    case Qt::Key_Down:
        return view::ScrollKey::Down;
    case Qt::Key_Right:
        return view::ScrollKey::Right;
    case Qt::Key_Left:
        return view::ScrollKey::Left;
    default:
        return std::nullopt;
    }
}

} // namespace

int MainWindow::clientWidth() const {
    return m_client->width();
}

int MainWindow::clientHeight() const {
    return m_client->height();
}

// Sets how far each bar can go, from the content size and the client area as it is now. The bars'
// values are not touched, so callers that need the origin set it themselves. The ranges go stale
// when the client area or the content changes size, and the rule has to be applied again.
void MainWindow::applyRangeRule(double contentWidth, double contentHeight) {
    m_hScroll1->setRuleMaximum(view::scrollMaximum(contentWidth, clientWidth()));
    m_vScroll1->setRuleMaximum(view::scrollMaximum(contentHeight, clientHeight()));
}

void MainWindow::scrollFromOrigin(double contentWidth, double contentHeight) {
    applyRangeRule(contentWidth, contentHeight);
    m_hScroll1->setValue(0);
    m_vScroll1->setValue(0);
}

// Each axis is judged by itself against the full client size: a bar that appears on one axis is
// not deducted from the other.
void MainWindow::applyVisibilityRule(double contentWidth, double contentHeight) {
    m_vScroll1->setVisible(view::barShown(contentHeight, clientHeight()));
    m_hScroll1->setVisible(view::barShown(contentWidth, clientWidth()));
}

// Reads the bars' own hidden flags, so it has to run after applyVisibilityRule. isHidden is used
// rather than isVisible because it holds even while the window itself is not shown. Unchanged
// leaves the button as the previous layout had it.
void MainWindow::applyCornerButtonRule() {
    switch (view::cornerButtonRule(!m_hScroll1->isHidden(), !m_vScroll1->isHidden())) {
    case view::CornerButton::Show:
        m_btnNul->show();
        break;
    case view::CornerButton::Hide:
        m_btnNul->hide();
        break;
    case view::CornerButton::Unchanged:
        break;
    }
}

void MainWindow::moveSurfacesTo(int left, int top) {
    m_image1->move(left, top);
    m_bufferPic->move(left, top);
    m_tmpPic->move(left, top);
}

// A bar value of 30 puts the surfaces at x = -30 and leaves their y alone, so the two axes scroll
// independently. Hidden surfaces move along, which keeps them in step with the one on show.
void MainWindow::scrollHorizontally(int value) {
    for (QWidget* surface : {static_cast<QWidget*>(m_image1), static_cast<QWidget*>(m_bufferPic),
                             static_cast<QWidget*>(m_tmpPic)}) {
        surface->move(-value, surface->y());
    }
}

void MainWindow::scrollVertically(int value) {
    for (QWidget* surface : {static_cast<QWidget*>(m_image1), static_cast<QWidget*>(m_bufferPic),
                             static_cast<QWidget*>(m_tmpPic)}) {
        surface->move(surface->x(), -value);
    }
}

// Applies a zoom factor to the current picture. The factor itself is not stored: layoutPictureArea
// and shownZoomLevel later work from the size given to m_tmpPic here.
void MainWindow::ZoomPicture(float zoom) {
    const std::int32_t width = m_values.PictureWidth;
    const std::int32_t height = m_values.PictureHeight;
    const double zoomedWidth = view::zoomedExtent(width, zoom);
    const double zoomedHeight = view::zoomedExtent(height, zoom);
    // What takes memory comes first: a zoom refused for want of it changes nothing.
    const auto& picture = m_document.picture();
    std::shared_ptr<const gdi::MonoBitmap> bitmap;
    if (picture) {
        // This shared pointer points at the bitmap inside the picture but owns the whole picture.
        // The zoom view can thus outlive a change of document picture, and no pixels are copied.
        bitmap = std::shared_ptr<const gdi::MonoBitmap>(picture, &picture->bitmap);
    }
    gdi::ZoomView zoomView(std::move(bitmap), clientWidth(), clientHeight(), zoom);

    m_bufferPic->setPicture(m_document.picture());
    m_image1->hide();
    const gdi::ZoomPlan plan = gdi::zoomPlan(width, height, clientWidth(), clientHeight(), zoom);
    m_tmpPic->resize(plan.width, plan.height);
    m_bufferPic->show();
    // The copies of all tiles are made in one pass, with every destination pixel taken from
    // the copy that writes it last; the work surface is left where the last tile brought it.
    const gdi::ZoomTile last = gdi::zoomTile(plan, width, height, zoom, plan.columns, plan.rows);
    m_bufferPic->move(-last.src.x, -last.src.y);
    m_tmpPic->setView(std::move(zoomView), picture ? picture->backColour.value : 0x00FFFFFFu,
                      picture ? picture->foreColour.value : 0u);
    m_tmpPic->show();
    hideWorkSurface();

    // The order counts: ranges and origin first, then which bars show, then the corner button,
    // which depends on the bars.
    scrollFromOrigin(zoomedWidth, zoomedHeight);
    applyVisibilityRule(zoomedWidth, zoomedHeight);
    applyCornerButtonRule();
    menu_state::zoomApplied(m_menu);
}

// Undoes what ZoomPicture set up, including the menu items it disabled. Start-up calls it after a
// failed conversion too, so the picture size may be 0 x 0 here.
void MainWindow::showStandardView() {
    const double width = m_values.PictureWidth;
    const double height = m_values.PictureHeight;
    scrollFromOrigin(width, height);
    // Image1 always shows its picture at natural size: there is no stretching to turn off.
    m_image1->move(0, 0);
    applyVisibilityRule(width, height);
    applyCornerButtonRule();
    m_image1->show();
    hideWorkSurface();
    m_tmpPic->hide();
    // The zoomed picture is not needed again (a zoom starts afresh from Image1).
    m_tmpPic->releaseImage();
    menu_state::standardViewShown(m_menu);
}

// Places the bars and the corner button for the present client size and returns the scrolling to
// the origin, whatever was in view before.
void MainWindow::layoutPictureArea() {
    const view::BarLayout bars = view::layoutBars(
        clientWidth(), clientHeight(),
        {m_hScroll1->x(), m_hScroll1->y(), m_hScroll1->width(), m_hScroll1->height()},
        {m_vScroll1->x(), m_vScroll1->y(), m_vScroll1->width(), m_vScroll1->height()});
    m_hScroll1->setGeometry(bars.horizontal.x, bars.horizontal.y, bars.horizontal.width,
                            bars.horizontal.height);
    m_vScroll1->setGeometry(bars.vertical.x, bars.vertical.y, bars.vertical.width,
                            bars.vertical.height);
    m_btnNul->move(bars.buttonX, bars.buttonY);

    const double width = m_values.PictureWidth;
    const double height = m_values.PictureHeight;
    // Later rules override earlier ones: the picture's size is the default, a visible work surface
    // replaces the ranges, and a visible zoom surface further down replaces both ranges and bar
    // visibility.
    applyRangeRule(width, height);
    if (!m_bufferPic->isHidden()) {
        applyRangeRule(m_bufferPic->width(), m_bufferPic->height());
    }
    m_hScroll1->setValue(0);
    m_vScroll1->setValue(0);
    // Moved directly as well, because a Qt slider set to the value it already has signals no
    // change.
    moveSurfacesTo(0, 0);
    applyVisibilityRule(width, height);
    if (!m_tmpPic->isHidden()) {
        applyRangeRule(m_tmpPic->width(), m_tmpPic->height());
        applyVisibilityRule(m_tmpPic->width(), m_tmpPic->height());
    }
    applyCornerButtonRule();
}

// Scrolls vertically by one page. Returns true for both page keys even if the bar could not move,
// so the key counts as used.
bool MainWindow::pageKey(int key) {
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown) {
        return false;
    }
    // A visible horizontal bar covers the bottom of the client area, so its thickness does not
    // count towards the page.
    const int visible = clientHeight() - (m_hScroll1->isHidden() ? 0 : view::kBarThickness);
    const int page = view::pageStep(visible, m_vScroll1->singleStep());
    m_vScroll1->setValue(view::wheelScroll(m_vScroll1->value(), m_vScroll1->ruleMaximum(),
                                           key == Qt::Key_PageDown ? 1 : -1, page));
    return true;
}

bool MainWindow::keyPreview(const QKeyEvent& event) {
    const std::optional<view::ScrollKey> scrollKey = scrollKeyOf(event.key());
    if (!scrollKey) {
        return false;
    }
    // Both new values are worked out from the old pair before either bar is set. The key counts as
    // taken even when neither value changes.
    const view::ScrollPair moved =
        view::keyScroll(*scrollKey, {m_hScroll1->value(), m_vScroll1->value()},
                        {m_hScroll1->ruleMaximum(), m_vScroll1->ruleMaximum()});
    m_vScroll1->setValue(moved.vertical);
    m_hScroll1->setValue(moved.horizontal);
    return true;
}

// The keys beyond the preview's come here only when the control with the focus (the corner
// button takes Space, a scroll bar the page keys) has not acted on them.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    // The first handler that takes the key ends the chain, so the page keys are tried last.
    if (folderKey(*event) || historyKey(*event) || pageKey(event->key())) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_storeWarmUp.resized(*this);
}

// Returning true keeps the event from the watched object; all other events go on as usual.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        start_times::note("first paint begins");
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // The keys open pictures and undo drawings: guarded as the commands, and taken also
        // when their memory could not be had.
        bool taken = false;
        const bool ran = runGuarded(this, [&] {
            auto* widget = static_cast<QWidget*>(watched);
            // The menu bar's own keyboard navigation (after Alt) keeps its arrow keys.
            taken = contextHelpKey(watched, event) ||
                    (widget->window() == this && !qobject_cast<QMenuBar*>(widget) &&
                     keyPreview(*static_cast<QKeyEvent*>(event)));
        });
        if (!ran || taken) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Positive notches lower the value, towards the top or left. With three lines per notch, one notch
// is a step of -3 lines of kWheelLinePixels each.
void MainWindow::turnWheel(int notches, bool horizontal) {
    PictureScrollBar* bar = horizontal ? m_hScroll1 : m_vScroll1;
    bar->setValue(view::wheelScroll(bar->value(), bar->ruleMaximum(),
                                    -notches * QApplication::wheelScrollLines(),
                                    view::kWheelLinePixels));
}

// The level is recovered from the sizes: a 100 x 50 surface for a 200 x 100 picture gives (0.5 +
// 0.5) / 2 = 0.5. Whole-pixel sizes can make the two ratios differ slightly, hence the average and
// the nearest level. The first test also prevents a division by zero.
int MainWindow::shownZoomLevel() const {
    if (m_tmpPic->isHidden() || m_values.PictureWidth <= 0 || m_values.PictureHeight <= 0) {
        return view::kStandardLevel;
    }
    return view::nearestZoomLevel((double(m_tmpPic->width()) / m_values.PictureWidth +
                                   double(m_tmpPic->height()) / m_values.PictureHeight) /
                                  2);
}

void MainWindow::turnZoomWheel(int notches) {
    // Through the menu's own commands, and only while the menu offers them.
    if (!m_menu.BIDBAI->menuAction()->isEnabled()) {
        return;
    }
    // Indexed by level number, so the order here must match the numbering that nearestZoomLevel
    // and zoomLevelAfter use.
    QAction* const levels[view::kZoomLevels] = {m_menu.BAI1_4,  m_menu.BAI1_3,  m_menu.BAI1_2,
                                                m_menu.BAI1_15, m_menu.BIEWSTD, m_menu.BAI2};
    const int shown = shownZoomLevel();
    const int next = view::zoomLevelAfter(shown, notches);
    // A step that leads back to the same level triggers nothing, which spares a needless rebuild
    // of the view.
    if (next != shown) {
        levels[next]->trigger();
    }
}

void MainWindow::toggleHiddenPicture() {
    m_omake->setVisible(m_omake->isHidden());
}

} // namespace tavo
