/*
 * Runs the open and save choosers through one shared routine that differs by purpose, title, file
 * pattern and suggested name. The calls block until the window closes and report whether it was
 * accepted; the window itself works on the shared values and hooks passed to it.
 */
#include "ui/file/file_chooser.h"

#include "ui/file/open_save_window.h"

#include "core/texts.h"
#include "platform/window/file_names.h"
#include "platform/window/message_box.h"

#include <QPointer>

namespace tavo {

namespace {

bool runChooser(QWidget* parent, SharedValues& values, const FileChooserHooks& hooks,
                ChooserPurpose purpose, const QString& title, const QString& pattern,
                const QString& fileName) {
    // On the heap and guarded: should the parent go while the window is up, it takes the
    // window with it.
    QPointer<OpenSaveWindow> window = new OpenSaveWindow(values, hooks, purpose, parent);
    window->setWindowTitle(title);
    window->setFilePattern(pattern);
    window->setFileName(fileName);
    const bool confirmed = window->exec() == QDialog::Accepted;
    // If the parent has already destroyed the window, the guarded pointer is null and the delete
    // does nothing; exec() has then returned Rejected.
    delete window.data();
    return confirmed;
}

} // namespace

void showCannotSave(QWidget* parent, const std::string& path) {
    window::showMessage(parent,
                        QString::fromUtf8(texts::CannotSave) + QLatin1Char('\n') +
                            window::fileNameText(path),
                        QString::fromUtf8(texts::ProgramTitle), window::MessageIcon::Exclamation);
}

bool runOpenChooser(QWidget* parent, SharedValues& values, const FileChooserHooks& hooks) {
    // An open starts with an empty name box, unlike a save, which suggests a name.
    return runChooser(parent, values, hooks, ChooserPurpose::Open, openChooserTitle(),
                      QStringLiteral("*.BID"), QString());
}

bool runSaveChooser(QWidget* parent, SharedValues& values, const FileChooserHooks& hooks,
                    const QString& fileName) {
    return runChooser(parent, values, hooks, ChooserPurpose::Save, saveChooserTitle(),
                      QStringLiteral("*.BMP"), fileName);
}

} // namespace tavo
