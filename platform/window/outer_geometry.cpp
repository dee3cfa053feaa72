#include "platform/window/outer_geometry.h"

#include "platform/window/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavo::window {

namespace {

// The frames most recently reported for our windows: the best guess for a window that has not
// been framed yet. One window manager frames the windows of one program alike, except that a
// window of fixed size may get no resize handle, so the two kinds are kept apart.
struct FrameGuesses {
    std::optional<QMargins> sizable, fixed;
};
FrameGuesses g_frames;

bool hasFixedSize(const QWidget& topLevel) {
    return topLevel.minimumSize() == topLevel.maximumSize();
}

QMargins guessedFrame(const QWidget& topLevel) {
    const auto& same = hasFixedSize(topLevel) ? g_frames.fixed : g_frames.sizable;
    const auto& other = hasFixedSize(topLevel) ? g_frames.sizable : g_frames.fixed;
    return same.value_or(other.value_or(QMargins()));
}

// Before any window has been framed: a title bar and a border as the style draws them for a
// window inside a window, which is what a desktop's frame is like.
QMargins estimatedFrame(const QWidget& topLevel) {
    const QStyle* style = topLevel.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &topLevel);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &topLevel);
    return {border, title + border, border, border};
}

void rememberFrame(const QWidget& topLevel, const QMargins& frame) {
    (hasFixedSize(topLevel) ? g_frames.fixed : g_frames.sizable) = frame;
}

bool platformDrawsFrames() {
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// Qt's offscreen platform makes up a frame of its own; without a window manager there is none.
QMargins reportedFrame(const QWidget& topLevel) {
    if (!platformDrawsFrames()) {
        return {};
    }
    const QWindow* window = topLevel.windowHandle();
    return window && window->handle() ? window->frameMargins() : QMargins();
}

// Whether the window manager has framed the window, so that its frame is what it reports.
bool frameIsKnown(const QWidget& topLevel) {
    if (!platformDrawsFrames()) {
        return true;
    }
    const QWindow* window = topLevel.windowHandle();
    if (!topLevel.isVisible() || !window || !window->handle()) {
        return false;
    }
    return window->isExposed() || !window->frameMargins().isNull();
}

QRect pixelsOf(const QWidget& widget, const TwipsRect& twips) {
    return {twipsToPixelsX(widget, twips.left), twipsToPixelsY(widget, twips.top),
            twipsToPixelsX(widget, twips.width), twipsToPixelsY(widget, twips.height)};
}

TwipsRect twipsOf(const QWidget& widget, const QRect& pixels) {
    return {pixelsToTwipsX(widget, pixels.x()), pixelsToTwipsY(widget, pixels.y()),
            pixelsToTwipsX(widget, pixels.width()), pixelsToTwipsY(widget, pixels.height())};
}

// The outer rectangle in pixels as it stands, the frame taken as margins.
QRect outerPixels(const QWidget& topLevel, const QMargins& frame) {
    const QRect client = topLevel.geometry();
    if (!topLevel.testAttribute(Qt::WA_WState_Created) || !topLevel.isVisible()) {
        // Not on screen: the position asked for is the frame's corner already.
        return {topLevel.pos(), client.size().grownBy(frame)};
    }
    return client.marginsAdded(frame);
}

// Holds what was asked of a window's outer rectangle until the window manager has framed it,
// and asks again with the real frame as soon as that is known (the window framed, or first
// shown on the screen).
class OuterPlacement : public QObject {
public:
    explicit OuterPlacement(QWidget& topLevel) : QObject(&topLevel), m_widget(&topLevel) {
        setObjectName(QStringLiteral("tavo-outer-placement"));
        topLevel.installEventFilter(this);
        watchWindow();
    }

    static OuterPlacement* of(const QWidget& topLevel) {
        auto* found = topLevel.findChild<OuterPlacement*>(QStringLiteral("tavo-outer-placement"),
                                                          Qt::FindDirectChildrenOnly);
        return found && !found->m_done ? found : nullptr;
    }

    void setLeftTop(int left, int top) {
        m_left = left;
        m_top = top;
        m_centred = false;
    }
    void setSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void keepFixedSize(const QSize& smallestClient) {
        m_fixed = true;
        m_smallest = smallestClient.expandedTo(QSize(1, 1));
    }
    void setCentred(double across, double down) {
        m_centred = true;
        m_across = across;
        m_down = down;
    }

    // What has been asked for, in twips, the parts not asked for as they stand.
    TwipsRect asked() const {
        const TwipsRect now = twipsOf(*m_widget, outerPixels(*m_widget, m_frame));
        TwipsRect rect{m_left.value_or(now.left), m_top.value_or(now.top),
                       m_width.value_or(now.width), m_height.value_or(now.height)};
        const QSize smallest = m_smallest.grownBy(m_frame);
        rect.width = std::max(rect.width, pixelsToTwipsX(*m_widget, smallest.width()));
        rect.height = std::max(rect.height, pixelsToTwipsY(*m_widget, smallest.height()));
        if (m_centred) {
            const QPoint corner = centredCorner(pixelsOf(*m_widget, rect).size());
            rect.left = pixelsToTwipsX(*m_widget, corner.x());
            rect.top = pixelsToTwipsY(*m_widget, corner.y());
        }
        return rect;
    }

    void apply() {
        QWidget& widget = *m_widget;
        const bool known = frameIsKnown(widget);
        m_frame = known ? reportedFrame(widget) : expectedFrame(widget);
        const QRect target = pixelsOf(widget, asked());
        QSize client = widget.size();
        if (m_width) {
            client.setWidth(target.width() - m_frame.left() - m_frame.right());
        }
        if (m_height) {
            client.setHeight(target.height() - m_frame.top() - m_frame.bottom());
        }
        client = client.expandedTo(m_smallest);
        if (m_fixed) {
            widget.setFixedSize(client);
        }
        const QPoint corner = m_centred ? centredCorner(client.grownBy(m_frame)) : target.topLeft();
        if (known) {
            widget.setGeometry(QRect(corner + QPoint(m_frame.left(), m_frame.top()), client));
            if (!m_frame.isNull()) {
                rememberFrame(widget, m_frame);
            }
            finish();
        } else {
            // Not framed yet: the position is taken as the frame's corner whatever the frame
            // turns out to be; the size is corrected once the frame is known.
            widget.resize(client);
            widget.move(corner);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_done) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            watchWindow();
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            if (frameIsKnown(*m_widget) && !m_applying) {
                m_applying = true;
                apply();
                m_applying = false;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchWindow() {
        QWindow* window = m_widget->windowHandle();
        if (window && window != m_window) {
            if (m_window) {
                m_window->removeEventFilter(this);
            }
            m_window = window;
            window->installEventFilter(this);
        }
    }

    QPoint centredCorner(const QSize& outer) const {
        const QRect area = workAreaPixels(m_widget);
        if (area.isEmpty()) {
            return outerPixels(*m_widget, m_frame).topLeft();
        }
        return {area.x() + int(std::lround(area.width() * m_across - outer.width() / 2.0)),
                area.y() + int(std::lround(area.height() * m_down - outer.height() / 2.0))};
    }

    void finish() {
        m_done = true;
        m_widget->removeEventFilter(this);
        if (m_window) {
            m_window->removeEventFilter(this);
        }
        deleteLater();
    }

    QWidget* m_widget;
    QPointer<QWindow> m_window;
    std::optional<int> m_left, m_top, m_width, m_height;
    QSize m_smallest{1, 1};
    bool m_fixed = false;
    bool m_centred = false;
    double m_across = 0.5;
    double m_down = 0.5;
    QMargins m_frame;
    bool m_applying = false;
    bool m_done = false;
};

OuterPlacement& placementOf(QWidget& topLevel) {
    OuterPlacement* placement = OuterPlacement::of(topLevel);
    return placement ? *placement : *new OuterPlacement(topLevel);
}

// Runs a step once the window manager has given the window its normal state back: at its
// first resize, or at a move once its frame is no longer the one of the state it left (a
// window manager moves the window before it tells its new frame).
class AfterStateChange : public QObject {
public:
    AfterStateChange(QWidget& topLevel, std::function<void()> then)
        : QObject(&topLevel), m_then(std::move(then)), m_leftFrame(reportedFrame(topLevel)) {
        topLevel.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool resized = event->type() == QEvent::Resize;
        if (resized || (event->type() == QEvent::Move &&
                        reportedFrame(*static_cast<QWidget*>(watched)) != m_leftFrame)) {
            watched->removeEventFilter(this);
            deleteLater();
            // After the event, so that the window's geometry is the one it reports.
            QMetaObject::invokeMethod(watched, std::move(m_then), Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
    QMargins m_leftFrame;
};

} // namespace

bool leaveMaximizedThen(QWidget& topLevel, std::function<void()> then) {
    constexpr Qt::WindowStates kOther =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(topLevel.windowState() & kOther)) {
        return false;
    }
    if (platformDrawsFrames() && topLevel.isVisible()) {
        new AfterStateChange(topLevel, std::move(then));
        topLevel.setWindowState(topLevel.windowState() & ~kOther);
    } else {
        topLevel.setWindowState(topLevel.windowState() & ~kOther);
        then();
    }
    return true;
}

QMargins expectedFrame(const QWidget& topLevel) {
    if (frameIsKnown(topLevel)) {
        return reportedFrame(topLevel);
    }
    if (g_frames.sizable || g_frames.fixed) {
        return guessedFrame(topLevel);
    }
    return estimatedFrame(topLevel);
}

TwipsRect outerGeometry(const QWidget& topLevel) {
    if (const OuterPlacement* pending = OuterPlacement::of(topLevel)) {
        return pending->asked();
    }
    const QMargins frame = frameIsKnown(topLevel) ? reportedFrame(topLevel) : QMargins();
    return twipsOf(topLevel, outerPixels(topLevel, frame));
}

void setOuterGeometry(QWidget& topLevel, const TwipsRect& twips) {
    OuterPlacement& placement = placementOf(topLevel);
    placement.setLeftTop(twips.left, twips.top);
    placement.setSize(twips.width, twips.height);
    placement.apply();
}

void setOuterSize(QWidget& topLevel, int widthTwips, int heightTwips) {
    const TwipsRect now = outerGeometry(topLevel);
    OuterPlacement& placement = placementOf(topLevel);
    placement.setLeftTop(now.left, now.top);
    placement.setSize(widthTwips, heightTwips);
    placement.apply();
}

void setFixedOuterSize(QWidget& dialog, int widthTwips, int heightTwips,
                       const QSize& smallestClient) {
    dialog.setFixedSize(smallestClient); // a window of fixed size from the first guess of its frame
    OuterPlacement& placement = placementOf(dialog);
    placement.keepFixedSize(smallestClient);
    const TwipsRect now = outerGeometry(dialog);
    placement.setLeftTop(now.left, now.top);
    placement.setSize(widthTwips, heightTwips);
    placement.apply();
}

void moveOuterTo(QWidget& topLevel, int leftTwips, int topTwips) {
    OuterPlacement& placement = placementOf(topLevel);
    placement.setLeftTop(leftTwips, topTwips);
    placement.apply();
}

void centreOnScreen(QWidget& topLevel) {
    centreOnScreenAt(topLevel, 0.5, 0.5);
}

void centreOnScreenAt(QWidget& topLevel, double across, double down) {
    OuterPlacement& placement = placementOf(topLevel);
    placement.setCentred(across, down);
    placement.apply();
}

} // namespace tavo::window
