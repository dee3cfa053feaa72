#pragma once

#include <QSize>

#include <optional>

namespace tavo::window {

// The size a Wayland compositor leaves free for a new window on its output (the output less
// its panels), where it offers one: the bounds it sends a toplevel (xdg-shell 4 and up), else
// the size it gives a maximized one. Asked once a run, through a connection of its own, of a
// toplevel that is never shown (no buffer is ever attached to it). Nothing when the program
// is not on Wayland or the compositor offers neither (it sends a maximized toplevel 0 x 0).
std::optional<QSize> waylandFreeSize();

} // namespace tavo::window
