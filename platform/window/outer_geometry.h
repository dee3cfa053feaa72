#pragma once

#include "platform/window/twips.h"

#include <QMargins>

#include <functional>

class QWidget;

namespace tavo::window {

// A window's outer rectangle is a TwipsRect: frame, title bar and menu bar included, the way a
// window's top, left, height and width are measured throughout the program.

// The outer rectangle of a top-level window as the window manager framed it. Until the frame
// is known (the window not yet shown, or shown but not yet framed) the rectangle last asked for
// through the functions below; where no window manager draws a frame, the window's own.
TwipsRect outerGeometry(const QWidget& topLevel);

// The frame the window manager puts around the window, in pixels: the one it reports once it
// has framed the window; until then the one of the windows framed before, and before any, an
// estimate from the style's title bar and border. None where no window manager draws frames.
QMargins expectedFrame(const QWidget& topLevel);

// Places the window so that its outer rectangle is twips. The window manager reports the
// frame only once the window is mapped, so until then the frame is guessed from the windows
// framed before; as soon as the real frame is known the window is placed and sized again.
void setOuterGeometry(QWidget& topLevel, const TwipsRect& twips);

// The outer size, the outer top-left corner kept.
void setOuterSize(QWidget& topLevel, int widthTwips, int heightTwips);

// For a dialog that keeps its size: the outer size, grown where the client area would be
// smaller than smallestClient (pixels), and fixed, so that the window manager neither resizes
// the dialog nor makes it fill the screen. The outer top-left corner is kept.
void setFixedOuterSize(QWidget& dialog, int widthTwips, int heightTwips,
                       const QSize& smallestClient);

// For a window that is minimized, maximized or full screen: asks for its normal state and
// runs then once the window manager has put it there (its first move or resize after the
// request; at once where no window manager draws frames), since until then its frame is the
// one of the other state. True when it did so; false, and nothing done, for a window in its
// normal state already.
bool leaveMaximizedThen(QWidget& topLevel, std::function<void()> then);

// The outer top-left corner, the window's size kept.
void moveOuterTo(QWidget& topLevel, int leftTwips, int topTwips);

// Centres the outer rectangle on the screen's work area: left = work area's left + its width / 2
// - width / 2, and the same for the top. Done again once the frame is known, since the frame is
// part of the width.
void centreOnScreen(QWidget& topLevel);

// The same with the centre at the given fractions of the work area's width and height
// (left = its left + its width x across - width / 2; the same for the top with down).
void centreOnScreenAt(QWidget& topLevel, double across, double down);

} // namespace tavo::window
