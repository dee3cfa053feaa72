#pragma once

namespace tavo::window {

// Shows the busy pointer over the whole application while it lives. Instances nest.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace tavo::window
