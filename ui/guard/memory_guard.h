#pragma once

#include <functional>
#include <type_traits>

class QWidget;

namespace tavo {

// Runs code of ours that Qt calls: a command, a button, a key, a timer. Picture-sized memory
// is asked for with std::bad_alloc as the answer when there is none; here that becomes the
// message "メモリが足りません" (with the exclamation icon) instead of an exception thrown
// through Qt, which Qt cannot survive: every handler that does more than set a value runs
// inside it, also in the modal windows, whose event loops run inside a guarded command. The
// commands ask for their memory before they change anything, so a command refused this way
// leaves every mode, menu and picture as it was. Returns whether the command ran to its end.
bool runGuarded(QWidget* parent, const std::function<void()>& command);

// The same as a slot: a callable that runs command guarded, for connecting to signals. The
// signal's arguments are passed on when command takes them (a menu item's "checked" is not).
template <typename Command> auto guarded(QWidget* parent, Command command) {
    return [parent, command](auto&&... args) {
        runGuarded(parent, [&] {
            if constexpr (std::is_invocable_v<const Command&, decltype(args)...>) {
                command(args...);
            } else {
                command();
            }
        });
    };
}

} // namespace tavo
