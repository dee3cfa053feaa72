#pragma once

#include <thread>

namespace tavo::window {

// Loads the system's font configuration and font list (fontconfig) on a thread of its own
// while the toolkit starts, which mostly waits on the display server meanwhile; the first
// text the toolkit lays out then finds them loaded. Create it first thing; wait() before the
// first use of a font.
class FontPreload {
public:
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace tavo::window
