/*
 * Gives Qt's accessibility layer its own interfaces for marked widgets. The two setters leave
 * dynamic properties on a widget, and a shared factory reads them when Qt first asks for that
 * widget's interface. Qt caches the answer, so a mark set after that does not change the role or
 * the values read.
 */
#include "platform/window/accessibility.h"

#include <QAbstractSlider>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QWidget>

namespace tavo::window {
namespace {

constexpr char kRoleProperty[] = "tavo-accessible-role";
constexpr char kLevelsProperty[] = "tavo-accessible-levels";

// A slider read as the levels it shows: the negated values, from 0 to the largest level.
class LevelSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LevelSlider(QAbstractSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    // The cast moves the pointer to the second base; a bare this, passed through void*, would be
    // read as the wrong base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return -slider().value(); }
    void setCurrentValue(const QVariant& value) override { slider().setValue(-value.toInt()); }
    // Negation swaps the ends: a slider from -15 to 0 reads as 0 to 15, and its value -12 as 12.
    QVariant maximumValue() const override { return -slider().minimum(); }
    QVariant minimumValue() const override { return -slider().maximum(); }
    QVariant minimumStepSize() const override { return slider().singleStep(); }

private:
    QAbstractSlider& slider() const { return *static_cast<QAbstractSlider*>(widget()); }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    // Tested before the role, so a slider carrying both marks stays a LevelSlider.
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget);
        slider && slider->property(kLevelsProperty).toBool()) {
        return new LevelSlider(slider);
    }
    // Without a role the result is null, which leaves the widget to Qt's other factories.
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? new QAccessibleWidget(widget, QAccessible::Role(role.toInt()))
                          : nullptr;
}

void installFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void setAccessible(QWidget& widget, QAccessible::Role role, const QString& name) {
    installFactoryOnce();
    widget.setProperty(kRoleProperty, int(role));
    widget.setAccessibleName(name);
}

void readAsLevels(QAbstractSlider& slider) {
    installFactoryOnce();
    slider.setProperty(kLevelsProperty, true);
}

} // namespace tavo::window
