#include "ui/main/program_icon.h"

#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace tavo {

namespace {

// Right after the first frame the X server copies it to the screen and the window manager is
// still busy mapping the window; the icon (some 360 KB that the window manager reads too)
// comes a moment later, when they are done.
constexpr int kAfterFrameMilliseconds = 100;
constexpr int kLatestMilliseconds = 1000;
// Qt's X11 window icon converts every size without checking that it got the memory for it,
// and then writes through what it did not get: with the address space all but used up, the
// window goes without its icon instead.
constexpr std::size_t kIconRoom = std::size_t(4) << 20;

bool roomForIcon() {
    void* block = std::malloc(kIconRoom);
    std::free(block);
    return block != nullptr;
}

// Waits for the first frame of one window and gives it the icon; gone once it has.
class IconAfterFirstFrame : public QObject {
public:
    explicit IconAfterFirstFrame(QWidget& window) : QObject(&window), m_widget(&window) {
        setObjectName(QStringLiteral("tavo-icon-after-first-frame"));
        QTimer::singleShot(0, this, [this] { loopStarted(); });
        QTimer::singleShot(kLatestMilliseconds, this, [this] { give(); });
    }

    static IconAfterFirstFrame* of(const QWidget& window) {
        return window.findChild<IconAfterFirstFrame*>(QStringLiteral("tavo-icon-after-first-frame"),
                                                      Qt::FindDirectChildrenOnly);
    }

    void give() {
        if (m_given) {
            return;
        }
        m_given = true;
        if (m_window) {
            m_window->removeEventFilter(this);
        }
        if (roomForIcon()) {
            m_widget->setWindowIcon(programIcon());
        }
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The expose is painted and flushed before the event loop takes up the next event.
        if (event->type() == QEvent::Expose && m_window && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(kAfterFrameMilliseconds, this, [this] { give(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void loopStarted() {
        QWindow* window = m_widget->windowHandle();
        if (!m_widget->isVisible() || !window || window->isExposed()) {
            give();
            return;
        }
        m_window = window;
        window->installEventFilter(this);
    }

    QWidget* m_widget;
    QPointer<QWindow> m_window;
    bool m_given = false;
};

} // namespace

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Read as PNG by name: no image reader is asked to recognise the file, none is loaded.
        QImageReader reader(QStringLiteral(":/tavo/icons/%1.png").arg(size), "png");
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

void giveProgramIconAfterFirstFrame(QWidget& window) {
    if (!IconAfterFirstFrame::of(window)) {
        new IconAfterFirstFrame(window);
    }
}

void giveProgramIconNow(QWidget& window) {
    if (IconAfterFirstFrame* pending = IconAfterFirstFrame::of(window)) {
        pending->give();
    }
}

} // namespace tavo
