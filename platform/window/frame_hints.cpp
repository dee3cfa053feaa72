#include "platform/window/frame_hints.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tavo::window {

namespace {

// The Motif window-manager hints, which X window managers read for the decorations and the
// actions a window offers.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;

constexpr Qt::WindowStates kRefusedStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

xcb_connection_t* x11Connection() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) {
        return nullptr;
    }
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Qt derives the Motif hints from the window flags but, for a window with a title only, leaves
// every function allowed; the hints are written again here with moving as the only function.
void writeTitleOnlyHints(const QWidget& dialog) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !dialog.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const xcb_atom_t hints = atomNamed(connection, "_MOTIF_WM_HINTS");
    if (hints == xcb_atom_t(XCB_ATOM_NONE)) {
        return;
    }
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> value{kHintsFunctions | kHintsDecorations, kFunctionMove,
                                             kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(dialog.winId()), hints,
                        hints, 32, std::uint32_t(value.size()), value.data());
    xcb_flush(connection);
}

// Writes the hints before the dialog is mapped (each showing maps it afresh) and refuses what
// a window manager may offer all the same: some (openbox) never take the close, minimize and
// full-screen actions away, whatever the hints and a fixed size say. A close from outside is
// ignored; a minimize (which brings back the owner window that was minimized with the dialog),
// a maximize or a full screen is undone at once, so the dialog keeps its frame and its size.
class TitleOnlyFrame : public QObject {
public:
    explicit TitleOnlyFrame(QWidget& dialog) : QObject(&dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            writeTitleOnlyHints(*dialog);
        } else if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        } else if (event->type() == QEvent::WindowStateChange &&
                   (dialog->windowState() & kRefusedStates)) {
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->setWindowState(dialog->windowState() & ~kRefusedStates);
                dialog->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void useTitleOnlyFrame(QWidget& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.installEventFilter(new TitleOnlyFrame(dialog));
}

} // namespace tavo::window
