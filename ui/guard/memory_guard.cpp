#include "ui/guard/memory_guard.h"

#include "core/texts.h"
#include "platform/window/message_box.h"

#include <QString>

#include <cstddef>
#include <new>
#include <sys/mman.h>

namespace tavo {

namespace {

// Address space held back from the start for the toolkit: the libraries under Qt (fontconfig,
// the X11 support) end the program when an allocation of theirs fails, so the program's own
// allocations are refused while this much is still left for them, and the message that says
// so is shown with it. The mapping is never touched, so it costs no memory, only its share of
// the address space.
constexpr std::size_t kMessageRoom = std::size_t(32) << 20;

class MessageRoom {
public:
    MessageRoom() { take(); }
    // Gives the room back for the message and takes it again after.
    template <typename Show> void spend(Show show) {
        if (m_room != MAP_FAILED) {
            ::munmap(m_room, kMessageRoom);
            m_room = MAP_FAILED;
        }
        show();
        take();
    }

private:
    void take() {
        m_room = ::mmap(nullptr, kMessageRoom, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    void* m_room = MAP_FAILED;
};

MessageRoom g_messageRoom;

} // namespace

bool runGuarded(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        // What the command had taken is given back as its locals unwind.
    }
    g_messageRoom.spend([parent] {
        window::showMessage(parent, QString::fromUtf8(texts::OutOfMemory),
                            QString::fromUtf8(texts::ProgramTitle),
                            window::MessageIcon::Exclamation);
    });
    return false;
}

} // namespace tavo
