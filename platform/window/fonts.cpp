#include "platform/window/fonts.h"

#include <QFont>
#include <QStringList>

namespace tavo::window {

void installFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("標準明朝"),
                               {QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP"),
                                QStringLiteral("serif")});
}

} // namespace tavo::window
