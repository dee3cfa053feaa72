#pragma once

#include <QDialog>

class QIcon;

namespace tavo {

// The about window FRMINFO: the program's description, icon, version and makers. Its only
// button closes it (also by Enter); Esc and the window manager do not. Created for one showing.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // icon: the program's icon, as the main window shows it.
    explicit AboutWindow(const QIcon& icon, QWidget* parent = nullptr);

public slots:
    // Only the button closes the window.
    void reject() override {}

private:
    void buildLayout(const QIcon& icon);
};

// Shows the about window modally over the owner, with the owner's icon.
void showAboutWindow(QWidget* owner);

} // namespace tavo
