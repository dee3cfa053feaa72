#pragma once

#include <QAccessible>

class QAbstractSlider;
class QString;
class QWidget;

namespace tavo::window {

// What a screen reader says of an element: the role it announces and the name it speaks. For
// elements whose Qt class says nothing of what they are (a plain widget is a "filler"); call
// it when the element is made, before it is shown, since the reader keeps what it first read.
void setAccessible(QWidget& widget, QAccessible::Role role, const QString& name);

// A slider whose value is the level it shows negated, so that its largest level lies at the
// top (where a scroll bar keeps its minimum): read as a slider of those levels. Call it when
// the slider is made, before its value is first set.
void readAsLevels(QAbstractSlider& slider);

} // namespace tavo::window
