#include "ui/colour/colour_elements.h"

#include "platform/window/accessibility.h"
#include "platform/window/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavo::colour {
namespace {

// The outlines in twips inside the preview box's border.
enum class Outline { Rectangle, Circle, RoundedSquare, Oval };
struct ShapeDesign {
    Outline kind;
    int left, top, width, height;
};
constexpr ShapeDesign kShapes[] = {
    {Outline::Rectangle, 120, 120, 495, 375},      // Shape1
    {Outline::Rectangle, 360, 720, 495, 495},      // Shape2
    {Outline::Circle, 600, 480, 615, 495},         // Shape3
    {Outline::RoundedSquare, 120, 1080, 495, 495}, // Shape4
    {Outline::Oval, 960, 1200, 255, 375},          // Shape5
};

// The single border of a box: one dark line around its edge.
void drawSingleBorder(QPainter& painter, const QWidget& widget) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
}

QRect shapeRect(const QWidget& widget, const ShapeDesign& shape) {
    // Inside the border, whose line is the box's first pixel.
    return QRect(1 + window::twipsToPixelsX(widget, shape.left),
                 1 + window::twipsToPixelsY(widget, shape.top),
                 window::twipsToPixelsX(widget, shape.width) - 1,
                 window::twipsToPixelsY(widget, shape.height) - 1);
}

void drawOutline(QPainter& painter, const QRect& box, Outline kind) {
    switch (kind) {
    case Outline::Rectangle:
        painter.drawRect(box);
        break;
    case Outline::Circle: {
        // A circle as large as the shorter side, centred in the shape's box.
        const int side = std::min(box.width(), box.height());
        QRect circle(0, 0, side, side);
        circle.moveCenter(box.center());
        painter.drawEllipse(circle);
        break;
    }
    case Outline::RoundedSquare: {
        const int side = std::min(box.width(), box.height());
        QRect square(0, 0, side, side);
        square.moveCenter(box.center());
        painter.drawRoundedRect(square, side / 4.0, side / 4.0);
        break;
    }
    case Outline::Oval:
        painter.drawEllipse(box);
        break;
    }
}

} // namespace

ColourSlider::ColourSlider(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    window::readAsLevels(*this);
    setRange(-255, 0);
    setSingleStep(1);
    setPageStep(20);
    connect(this, &QScrollBar::valueChanged, this,
            [this](int value) { emit levelChanged(-value); });
}

PresetBox::PresetBox(const QColor& colour, const QString& name, QWidget* parent)
    : QWidget(parent), m_colour(colour) {
    window::setAccessible(*this, QAccessible::Button, name);
    setAccessibleDescription(
        QStringLiteral("R %1 G %2 B %3").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
    setFocusPolicy(Qt::StrongFocus);
}

// The focus shows as a dotted line inside the border, dark on a light colour and light on a
// dark one; the middle of the box keeps its colour.
void PresetBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    drawSingleBorder(painter, *this);
    if (hasFocus()) {
        painter.setPen(QPen(m_colour.lightness() < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

// Space picks the focused box, as a click does; every other key goes on to the window (Enter
// to ＯＫ, Esc to 取消).
void PresetBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            emit clicked();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresetBox::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

// A click is a press and a release of the left button on the box.
void PresetBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        emit clicked();
    }
}

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void PreviewBox::setBackColour(const QColor& colour) {
    m_back = colour;
    update();
}

void PreviewBox::setOutlineColour(const QColor& colour) {
    m_outline = colour;
    update();
}

QColor PreviewBox::backColour() const {
    return m_back.value_or(palette().color(QPalette::Base));
}

QColor PreviewBox::outlineColour() const {
    return m_outline.value_or(palette().color(QPalette::Text));
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColour());
    drawSingleBorder(painter, *this);
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    painter.setPen(QPen(outlineColour(), 1));
    for (const ShapeDesign& shape : kShapes) {
        drawOutline(painter, shapeRect(*this, shape), shape.kind);
    }
}

} // namespace tavo::colour
