// The about window: its layout and colours, Enter closing it and Esc not, and the command that
// shows it.
#include "platform/window/fonts.h"
#include "tests/ui/file/modal_script.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/about/about_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tavo::test {
namespace {

// These tests check the about window in two ways: built directly, for its layout and for what
// closes it, and opened by the main window's command. A modal dialog holds its caller until it
// closes, so a ModalScript is set up beforehand and acts on the dialog from inside that wait. What
// the script sees is copied into local variables and checked once the call has returned.
QColor textColour(const QLabel& label) {
    return label.palette().color(QPalette::WindowText);
}
QColor background(const QWidget& widget) {
    return widget.palette().color(QPalette::Window);
}

TEST(AboutWindow, LayoutTextsAndColours) {
    window::installFontSubstitutions();
    AboutWindow about{QIcon()};
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("ＴＡＶＯについて"));
    EXPECT_EQ(about.size(), QSize(270, 95));
    EXPECT_EQ(background(about), QColor(255, 255, 128));
    EXPECT_TRUE(about.autoFillBackground());

    auto* label1 = about.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(textColour(*label1), QColor(0, 0, 255));
    EXPECT_EQ(background(*label1), QColor(255, 255, 255));
    EXPECT_EQ(label1->font().pointSizeF(), 12);
    EXPECT_TRUE(label1->alignment() & Qt::AlignHCenter);
    EXPECT_LE(label1->sizeHint().width(), label1->width()) << "the description fits its line";

    auto* version = about.findChild<QLabel*>(QStringLiteral("Label2"));
    EXPECT_EQ(version->text(), QStringLiteral("Ver 1.5b"));
    EXPECT_EQ(textColour(*version), QColor(255, 0, 0));
    auto* button = about.findChild<QPushButton*>(QStringLiteral("Command1"));
    EXPECT_EQ(button->text(), QStringLiteral("Dadi Zuri Veru "));
    EXPECT_TRUE(button->isDefault());
    EXPECT_EQ(about.focusWidget(), button);
    EXPECT_EQ(button->font().pointSizeF(), 9.75);

    auto* maker = about.findChild<QLabel*>(QStringLiteral("Label4"));
    // QRect::bottom() is top + height - 1, so 1 is added to get the true lower edge. At 15 twips
    // to the pixel, the 30 twips are the 2 pixels by which the label reaches past the window.
    EXPECT_EQ(maker->geometry().bottom() + 1 - about.height(), 2) << "30 twips cut off";
    EXPECT_EQ(maker->font().pointSizeF(), 12);
    // The search takes in nested children too. With the button as the one widget that accepts
    // focus, Tab cannot move the focus away from it.
    for (QWidget* child : about.findChildren<QWidget*>()) {
        if (child != button) {
            EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
        }
    }
    // The centre at one third of the screen's width and half its height.
    const QRect screen = about.screen()->geometry();
    // The screen's own offset is not added, so this counts on a screen that starts at (0, 0). The
    // tolerance of 1 takes up the rounding of the whole-number divisions and of QRect::center().
    EXPECT_NEAR(about.frameGeometry().center().x(), screen.width() / 3, 1);
    EXPECT_NEAR(about.frameGeometry().center().y(), screen.height() / 2, 1);
}

TEST(AboutWindow, EnterClosesItAndEscDoesNot) {
    // Starts as false, so a script that never ran fails the test as well.
    bool escapeKeptIt = false;
    ModalScript script({[&](QWidget& modal) {
        QTest::keyClick(&modal, Qt::Key_Escape);
        modal.close(); // a close it did not ask for itself
        escapeKeptIt = modal.isVisible();
        // The key goes to the dialog itself and not to the focused button. It must also end
        // exec(), which would otherwise not return.
        QTest::keyClick(&modal, Qt::Key_Return);
    }});
    AboutWindow about{QIcon()};
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(escapeKeptIt);
}

using AboutCommandTest = WindowTest;

TEST_F(AboutCommandTest, TheAboutCommandShowsItModallyWithTheProgramsIcon) {
    startOn(blankBid(16, 8));
    QImage shownIcon;
    ModalScript script({[&](QWidget& modal) {
        EXPECT_EQ(modal.objectName(), QStringLiteral("FRMINFO"));
        EXPECT_EQ(modal.parentWidget(), window.get());
        // Copied out here because the dialog is closed by the time trigger() returns.
        shownIcon = modal.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage();
        modal.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    }});
    trigger("TAVOINFO");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(shownIcon.size(), QSize(32, 32));
    // QImage's comparison also looks at the pixel format, so both sides are brought to the same
    // one first.
    EXPECT_EQ(shownIcon.convertToFormat(QImage::Format_ARGB32),
              window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
}

} // namespace
} // namespace tavo::test
