#pragma once

#include <QProxyStyle>

namespace tavo::window {

// The platform's style with menu check marks as the old menus drew them: an item that can
// carry a check mark shows nothing beside its text until it carries one (Qt's styles draw an
// empty box or circle there). Everything else is the platform's style unchanged.
class MenuCheckStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace tavo::window
