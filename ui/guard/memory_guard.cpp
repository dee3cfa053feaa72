#include "ui/guard/memory_guard.h"

#include "core/texts.h"
#include "platform/window/message_box.h"

#include <QString>

#include <new>

namespace tavo {

bool runGuarded(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        // What the command had taken is given back as its locals unwind.
    }
    window::showMessage(parent, QString::fromUtf8(texts::OutOfMemory),
                        QString::fromUtf8(texts::ProgramTitle), window::MessageIcon::Exclamation);
    return false;
}

} // namespace tavo
