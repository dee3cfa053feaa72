#pragma once

#include "core/shared_values.h"
#include "platform/picture/colour.h"

#include <QDialog>

#include <array>
#include <functional>

class QRadioButton;

namespace tavo {

namespace colour {
class ColourSlider;
class PreviewBox;
} // namespace colour

// What the colour window needs of the main window.
struct ColourWindowHooks {
    // Loads the temporary picture again into the viewing image; false when it cannot be read.
    std::function<bool()> reloadPicture;
};

// The colour settings window FRMCOLOR: BACK / FORE, 39 preset boxes, three sliders for each of
// the two colours and a preview. ＯＫ writes the palette colours into the temporary picture
// and reloads it; 記憶 does the same and stores the colours in the profile; 取消 puts the
// palette colours back. Opening resets the palette colours to white and black. Created for one
// showing; only its three buttons close it (Enter is ＯＫ, Esc is 取消).
class ColourWindow : public QDialog {
    Q_OBJECT
public:
    ColourWindow(SharedValues& values, ColourWindowHooks hooks, QWidget* parent = nullptr);

    // The common step of the preset boxes.
    void PickPreset(int red, int green, int blue);

public slots:
    void reject() override; // Esc: 取消

private:
    enum Group { Back = 0, Fore = 1 };
    enum Channel { Red = 0, Green = 1, Blue = 2 };

    void buildLayout();
    void buildPresets();
    void buildSliders();
    void buildButtons();
    void setFocusOrder();
    QSize layoutExtent() const;
    void placeOnScreen();

    void sliderChanged(Group group);
    ScreenColour sliderColour(Group group) const;

    // The buttons Command1 to Command3: apply the colours and close, close without them,
    // store them in the profile.
    void okCommand();
    void cancelCommand();
    void storeCommand();
    bool applyToPicture();

    SharedValues& m_values;
    ColourWindowHooks m_hooks;
    PaletteColour m_savedBack;
    PaletteColour m_savedFore;

    QRadioButton* m_btnBack = nullptr;
    QRadioButton* m_btnFore = nullptr;
    std::array<std::array<colour::ColourSlider*, 3>, 2> m_sliders{}; // [group][channel]
    colour::PreviewBox* m_picture1 = nullptr;
    std::vector<QWidget*> m_presetBoxes; // row by row
    QWidget* m_command1 = nullptr;
    QWidget* m_command2 = nullptr;
    QWidget* m_command3 = nullptr;
};

// Shows the colour window modally over the owner.
void showColourWindow(QWidget* owner, SharedValues& values, ColourWindowHooks hooks);

} // namespace tavo
