#pragma once

#include <memory>

class QWidget;

namespace tavo::window {

// Makes the pages of a top-level window's backing store before its first paint writes them.
// Each page of a new store costs a fault the first time it is written, a few milliseconds for
// a screen-sized window, and the first paint writes every pixel. Once the window manager has
// sized the shown window, the store is made at that size and an idle-priority thread makes its
// pages while the display server maps the window; the paint then finds them made. Nothing of
// what is painted changes.
class BackingStoreWarmUp {
public:
    BackingStoreWarmUp();
    ~BackingStoreWarmUp();
    BackingStoreWarmUp(const BackingStoreWarmUp&) = delete;
    BackingStoreWarmUp& operator=(const BackingStoreWarmUp&) = delete;

    // Call from the window's resize event. The first resize of the shown window starts the
    // thread; a later one stops it before the toolkit replaces the store it works on.
    void resized(QWidget& topLevel);

    struct Filler;

private:
    void stop();

    std::unique_ptr<Filler> m_filler;
    bool m_done = false;
};

} // namespace tavo::window
