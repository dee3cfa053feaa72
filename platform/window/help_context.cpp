/*
 * Keeps the number as a dynamic property; an unset one reads as an invalid QVariant, which toInt()
 * turns into 0.
 */
#include "platform/window/help_context.h"

#include <QObject>
#include <QVariant>

namespace tavo::window {

void setHelpContext(QObject& object, int context) {
    object.setProperty(kHelpContextProperty, context);
}

int helpContext(const QObject& object) {
    return object.property(kHelpContextProperty).toInt();
}

} // namespace tavo::window
