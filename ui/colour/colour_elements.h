#pragma once

#include <QColor>
#include <QScrollBar>
#include <QWidget>

#include <optional>

namespace tavo::colour {

// A slider of one colour channel: 255 at the top and 0 at the bottom, so that moving the thumb
// up raises the level; an arrow moves it by 1, a click in the track by 20. (Qt's scroll bars
// keep their minimum at the top whatever their appearance says, so the level is the value
// negated.)
class ColourSlider : public QScrollBar {
    Q_OBJECT
public:
    explicit ColourSlider(QWidget* parent);
    int level() const { return -value(); }
    void setLevel(int level) { setValue(-level); }

signals:
    void levelChanged(int level);
};

// A preset box COLn_m: filled with its colour inside a single border; a click, or Space while
// it has the focus, picks it. A screen reader reads it as a button of the preset's name.
class PresetBox : public QWidget {
    Q_OBJECT
public:
    PresetBox(const QColor& colour, const QString& name, QWidget* parent);
    const QColor& colour() const { return m_colour; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_colour;
    bool m_pressed = false;
};

// The preview box Picture1 with its five outlines Shape1 ... Shape5: its background shows the
// background colour and the outlines the foreground colour. Until they are first set both
// keep the platform's colours of a picture box and of a shape's outline.
class PreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit PreviewBox(QWidget* parent);

    void setBackColour(const QColor& colour);
    void setOutlineColour(const QColor& colour);
    QColor backColour() const;
    QColor outlineColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_back;
    std::optional<QColor> m_outline;
};

} // namespace tavo::colour
