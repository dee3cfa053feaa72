/*
 * Lets the user choose a background and a foreground colour, writing changes straight into the
 * shared values and the preview, and on ＯＫ puts the palette into the temporary picture. The
 * constructor builds the elements first, as the focus order and the window's size are taken from
 * them, and last saves and resets the palette colours. A slider move reaches sliderChanged; a
 * preset click goes to PickPreset, which moves the sliders and so runs sliderChanged too. Because
 * the shared values change before a button is pressed, cancelling has to put the saved palette
 * colours back.
 */
#include "ui/colour/colour_window.h"

#include "core/bid_header.h"
#include "core/settings.h"
#include "core/temp_palette.h"
#include "core/texts.h"
#include "platform/window/accessibility.h"
#include "platform/window/frame_hints.h"
#include "platform/window/message_box.h"
#include "platform/window/outer_geometry.h"
#include "platform/window/twips.h"
#include "ui/colour/colour_elements.h"
#include "ui/colour/presets.h"
#include "ui/guard/memory_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <string>

namespace tavo {
namespace {

// The outer size in twips. At 96 dots per inch 15 twips make one pixel, so 5025 by 3480 is 335 by
// 232 pixels.
constexpr int kOuterWidth = 5025;
constexpr int kOuterHeight = 3480;
// Both the first row's top and the step between rows: row r, counted from 0, starts at 240 * (r +
// 1), from 240 down to 3120.
constexpr int kPresetTops = 240;
constexpr int kPresetLefts[colour::kPresetColumns] = {120, 720, 1320};

struct Design {
    int left, top, width, height;
};

// Names the element, places it in twips relative to its parent and returns the same pointer, so
// that creating and placing fit in one expression. The Qt parent given at creation owns the
// element.
template <typename Widget> Widget* placed(Widget* widget, const char* name, const Design& design) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(window::twipsToPixelsX(*widget, design.left),
                        window::twipsToPixelsY(*widget, design.top),
                        window::twipsToPixelsX(*widget, design.width),
                        window::twipsToPixelsY(*widget, design.height));
    return widget;
}

// Red is in the lowest byte, then green, then blue: 0x0080FF gives red 255, green 128, blue 0.
QColor shown(ScreenColour colour) {
    return QColor(int(colour.value & 0xFF), int((colour.value >> 8) & 0xFF),
                  int((colour.value >> 16) & 0xFF));
}

// The reverse of shown. Each level must lie in 0 to 255, or it spills into the next channel's
// byte. Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023, which is 0x0080FF.
ScreenColour screenColour(int red, int green, int blue) {
    return ScreenColour{std::uint32_t(red + green * 256 + blue * 65536)};
}

QLabel* textLabel(QWidget* parent, const char* name, const char* text, const Design& design,
                  Qt::Alignment alignment, const QColor& colour = Qt::black) {
    auto* label = placed(new QLabel(QString::fromUtf8(text), parent), name, design);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The level is set before the caller connects levelChanged. Otherwise building the window would
// run sliderChanged, which reads all three sliders of a group, while some of their pointers are
// still null.
colour::ColourSlider* slider(QWidget* parent, const char* name, const Design& design, int level) {
    auto* bar = placed(new colour::ColourSlider(parent), name, design);
    bar->setLevel(level);
    return bar;
}

} // namespace

ColourWindow::ColourWindow(SharedValues& values, ColourWindowHooks hooks, QWidget* parent)
    : QDialog(parent), m_values(values), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("FRMCOLOR"));
    setWindowTitle(QStringLiteral("表示色変更"));
    window::useTitleOnlyFrame(*this);
    setModal(true);
    buildLayout();
    setFocusOrder();
    placeOnScreen();

    // Saved before the reset below, since cancelCommand and a failed applyToPicture restore them.
    // The white and black that follow match the levels buildSliders starts with, 255 and 0, so
    // sliders and shared values agree before the first move.
    m_savedBack = m_values.PaletteBackColor;
    m_savedFore = m_values.PaletteForeColor;
    m_values.PaletteBackColor = PaletteColour{0x00FFFFFF};
    m_values.PaletteForeColor = PaletteColour{0};
}

void ColourWindow::buildLayout() {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    QFont mincho(QStringLiteral("標準明朝"));
    mincho.setPointSizeF(9.75);
    setFont(mincho);

    m_btnBack =
        placed(new QRadioButton(QStringLiteral("BACK"), this), "BTNBACK", {120, 0, 735, 255});
    m_btnFore =
        placed(new QRadioButton(QStringLiteral("FORE"), this), "BTNFORE", {1080, 0, 735, 255});
    // Radio buttons with the same parent exclude each other in Qt, so one of the two stays checked
    // and PickPreset can take an unchecked BACK as FORE.
    m_btnBack->setChecked(true);
    buildPresets();
    buildSliders();
    m_picture1 = placed(new colour::PreviewBox(this), "Picture1", {2040, 1560, 1335, 1815});
    window::setAccessible(*m_picture1, QAccessible::Graphic, QStringLiteral("見本"));
    buildButtons();
}

void ColourWindow::buildPresets() {
    for (int row = 0; row < colour::kPresetRows; ++row) {
        for (int column = 0; column < colour::kPresetColumns; ++column) {
            const colour::Rgb rgb = colour::kPresets[std::size_t(row)][std::size_t(column)];
            // Rows and columns count from 1 in the names, from COL1_1 at the top left to COL13_3
            // at the bottom right.
            const std::string name =
                "COL" + std::to_string(row + 1) + "_" + std::to_string(column + 1);
            // A box is 255 twips high while the rows are 240 apart, so neighbours overlap by 15
            // twips, one pixel at 96 dots per inch, and share a border line.
            auto* box = placed(
                new colour::PresetBox(
                    QColor(rgb.red, rgb.green, rgb.blue),
                    QString::fromUtf8(colour::kPresetNames[std::size_t(row)][std::size_t(column)]),
                    this),
                name.c_str(), {kPresetLefts[column], kPresetTops * (row + 1), 495, 255});
            // rgb is captured by value, as it lives only for this pass of the loop and the click
            // comes later.
            connect(box, &colour::PresetBox::clicked, this,
                    [this, rgb] { PickPreset(rgb.red, rgb.green, rgb.blue); });
            m_presetBoxes.push_back(box);
        }
    }
}

void ColourWindow::buildSliders() {
    auto* frame = placed(new QGroupBox(QStringLiteral("自分の責任で"), this), "Frame3",
                         {3480, 120, 1455, 3255});
    // Indexed by Group and Channel: the rows must stay in the order Back, Fore and the columns in
    // the order red, green, blue.
    const char* names[2][3] = {{"REDADJ", "GRNADJ", "BLUADJ"}, {"REDADJL", "GRNADJL", "BLUADJL"}};
    // Read by the colour they set: the option button's caption and the colour's name.
    const char* spoken[2][3] = {{"BACK 赤", "BACK 緑", "BACK 青"},
                                {"FORE 赤", "FORE 緑", "FORE 青"}};
    const int lefts[3] = {120, 600, 1080};
    for (Group group : {Back, Fore}) {
        // Counted from the frame's corner, not the window's. The foreground sliders stand above
        // the background ones, the reverse of the enum's order.
        const int top = group == Back ? 1920 : 360;
        const int start = group == Back ? 255 : 0;
        for (int channel = 0; channel < 3; ++channel) {
            colour::ColourSlider* bar =
                slider(frame, names[group][channel], {lefts[channel], top, 255, 1215}, start);
            bar->setAccessibleName(QString::fromUtf8(spoken[group][channel]));
            connect(bar, &colour::ColourSlider::levelChanged, this,
                    [this, group] { sliderChanged(group); });
            m_sliders[std::size_t(group)][std::size_t(channel)] = bar;
        }
    }
    // FO|RE across the green foreground slider, BA|CK across the green background slider.
    textLabel(frame, "Label4", "FO", {360, 840, 255, 255}, Qt::AlignRight);
    textLabel(frame, "Label6", "RE", {840, 840, 255, 255}, Qt::AlignLeft);
    textLabel(frame, "Label1", "R", {120, 1680, 255, 255}, Qt::AlignHCenter, QColor(255, 0, 0));
    textLabel(frame, "Label2", "G", {600, 1680, 255, 255}, Qt::AlignHCenter, QColor(0, 255, 0));
    textLabel(frame, "Label3", "B", {1080, 1680, 255, 255}, Qt::AlignHCenter, QColor(0, 0, 255));
    textLabel(frame, "Label5", "BA", {360, 2400, 255, 255}, Qt::AlignRight);
    textLabel(frame, "CK", "CK", {840, 2400, 255, 255}, Qt::AlignLeft);
}

void ColourWindow::buildButtons() {
    auto* ok =
        placed(new QPushButton(QStringLiteral("ＯＫ"), this), "Command1", {2040, 120, 1335, 375});
    ok->setDefault(true);
    auto* store =
        placed(new QPushButton(QStringLiteral("記憶"), this), "Command3", {2040, 600, 1335, 375});
    auto* cancel =
        placed(new QPushButton(QStringLiteral("取消"), this), "Command2", {2040, 1080, 1335, 375});
    // The picture is read again with its new colours: that asks for memory.
    connect(ok, &QPushButton::clicked, this, guarded(this, [this] { okCommand(); }));
    connect(store, &QPushButton::clicked, this, guarded(this, [this] { storeCommand(); }));
    connect(cancel, &QPushButton::clicked, this, &ColourWindow::cancelCommand);
    m_command1 = ok;
    m_command2 = cancel;
    m_command3 = store;
}

// ＯＫ, 取消, the preview, the background sliders, the foreground sliders, BACK, FORE, the
// preset boxes row by row, 記憶.
void ColourWindow::setFocusOrder() {
    std::vector<QWidget*> order{m_command1, m_command2, m_picture1};
    for (Group group : {Back, Fore}) {
        // A Qt scroll bar takes no focus by default; without this policy Tab would pass the
        // sliders by.
        for (colour::ColourSlider* bar : m_sliders[std::size_t(group)]) {
            bar->setFocusPolicy(Qt::StrongFocus);
            order.push_back(bar);
        }
    }
    order.push_back(m_btnBack);
    order.push_back(m_btnFore);
    order.insert(order.end(), m_presetBoxes.begin(), m_presetBoxes.end());
    order.push_back(m_command3);
    // setTabOrder links just two widgets, so the order is chained pair by pair from the front.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    m_command1->setFocus();
}

// The client area the layout needs: to its elements' right edge, and to their bottom edge plus
// the margin it keeps on its top. (The window's own width leaves room beyond Frame3, so no
// margin is added on the right.)
QSize ColourWindow::layoutExtent() const {
    QRect elements;
    // Direct children only: the sliders and labels inside Frame3 have positions relative to the
    // frame and would falsify the union.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        elements = elements.united(child->geometry());
    }
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 to get a size.
    return {elements.right() + 1, elements.bottom() + 1 + elements.top()};
}

// The outer size of the layout, grown where this platform's frame would leave the client area
// short of the layout; the centre at one third of the screen's width and at half its height.
void ColourWindow::placeOnScreen() {
    window::setFixedOuterSize(*this, kOuterWidth, kOuterHeight, layoutExtent());
    window::centreOnScreenAt(*this, 1.0 / 3.0, 0.5);
}

ScreenColour ColourWindow::sliderColour(Group group) const {
    const auto& bars = m_sliders[std::size_t(group)];
    return screenColour(bars[Red]->level(), bars[Green]->level(), bars[Blue]->level());
}

// Reads all three channels again instead of using the signal's level, which does not say which
// channel moved. The preview takes the screen colour, the shared value its palette form.
void ColourWindow::sliderChanged(Group group) {
    const ScreenColour colour = sliderColour(group);
    if (group == Back) {
        m_picture1->setBackColour(shown(colour));
        m_values.PaletteBackColor = toPalette(colour);
    } else {
        m_picture1->setOutlineColour(shown(colour));
        m_values.PaletteForeColor = toPalette(colour);
    }
}

// Sets the colour of the group chosen by BACK or FORE. This is where the drawing colours change; a
// slider move touches the palette colours alone.
void ColourWindow::PickPreset(int red, int green, int blue) {
    const ScreenColour colour = screenColour(red, green, blue);
    if (m_btnBack->isChecked()) {
        // Set directly because a slider already at its level sends no signal: picking white first,
        // with the background sliders at 255, would otherwise leave the preview in the platform's
        // colour.
        m_picture1->setBackColour(shown(colour));
        m_values.DrawBackColor = colour;
        const auto& bars = m_sliders[Back];
        // Each level that changes runs sliderChanged, so preview and palette colour pass through
        // mixed colours and end at the preset once the last slider is set.
        bars[Red]->setLevel(red);
        bars[Green]->setLevel(green);
        bars[Blue]->setLevel(blue);
    } else {
        m_picture1->setOutlineColour(shown(colour));
        m_values.DrawForeColor = colour;
        const auto& bars = m_sliders[Fore];
        bars[Blue]->setLevel(blue);
        bars[Red]->setLevel(red);
        bars[Green]->setLevel(green);
    }
}

// Rewrites the palette of the temporary picture and shows it again. When the file is gone or
// is not the one this program wrote, the user is told, the picture stays as it was and the
// palette colours go back to those it shows; false then.
bool ColourWindow::applyToPicture() {
    const auto layout = layoutFor(m_values.PictureWidth, m_values.PictureHeight);
    const PaletteWrite written =
        writeTempPalette(m_values.tempPath(), layout ? layout->fileSize : 0,
                         m_values.PaletteBackColor, m_values.PaletteForeColor);
    // Messages go over the owner, since okCommand has hidden this window by now.
    QWidget* owner = parentWidget();
    if (written != PaletteWrite::Written) {
        m_values.PaletteBackColor = m_savedBack;
        m_values.PaletteForeColor = m_savedFore;
        window::showMessage(
            owner,
            QString::fromUtf8(written == PaletteWrite::Missing ? texts::FileNotFound
                                                               : texts::TempPictureNotWritable),
            QString::fromUtf8(texts::ProgramTitle), window::MessageIcon::Exclamation);
        return false;
    }
    // The hook may be empty, and calling an empty std::function throws. A failed reload is
    // reported but still counts as applied, because the file already holds the new palette.
    if (m_hooks.reloadPicture && !m_hooks.reloadPicture()) {
        window::showMessage(owner, QString::fromUtf8(texts::FileNotFound),
                            QString::fromUtf8(texts::ProgramTitle),
                            window::MessageIcon::Exclamation);
    }
    return true;
}

void ColourWindow::okCommand() {
    hide();
    bool applied = true;
    // With no picture open there is nothing to rewrite; the chosen colours simply stay in the
    // shared values.
    if (!m_values.BidFileName.empty()) {
        applied = applyToPicture();
    }
    done(applied ? QDialog::Accepted : QDialog::Rejected);
}

void ColourWindow::cancelCommand() {
    m_values.PaletteBackColor = m_savedBack;
    m_values.PaletteForeColor = m_savedFore;
    // Named with its class on purpose: the overridden reject calls cancelCommand, so a plain
    // reject() would recurse without end.
    QDialog::reject();
}

// QDialog calls this on Esc; its own version would close the window with the changed palette
// colours left in place.
void ColourWindow::reject() {
    cancelCommand();
}

void ColourWindow::storeCommand() {
    okCommand();
    // done has set the result, and the window still exists after closing because showColourWindow
    // holds it until exec returns.
    if (result() != QDialog::Accepted) {
        return; // the colours did not reach the picture: the profile keeps its own
    }
    // Colours are stored as decimal text: a drawing colour of red 255, green 128, blue 0 becomes
    // "33023".
    const auto store = [](const char* key, std::uint32_t value) {
        WriteSetting(kSettingsSection, key, std::to_string(value));
    };
    store("BACK", m_values.PaletteBackColor.value);
    store("FORE", m_values.PaletteForeColor.value);
    store("BUFBACK", m_values.DrawBackColor.value);
    store("BUFFORE", m_values.DrawForeColor.value);
}

// The window keeps a reference to values, which must outlive this call; exec returns only after
// the window has closed.
void showColourWindow(QWidget* owner, SharedValues& values, ColourWindowHooks hooks) {
    ColourWindow window(values, std::move(hooks), owner);
    window.exec();
}

} // namespace tavo
