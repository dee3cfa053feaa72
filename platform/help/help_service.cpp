#include "platform/help/help_service.h"

#include "platform/help/help_viewer.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include <utility>

namespace tavo::help {
namespace {

HelpTexts& texts() {
    static HelpTexts instance;
    return instance;
}

std::function<void(const HelpRequest&)>& observer() {
    static std::function<void(const HelpRequest&)> instance;
    return instance;
}

// The one viewer of the run; gone again when it is closed or the program quits.
QPointer<HelpViewer>& viewer() {
    static QPointer<HelpViewer> instance;
    return instance;
}

HelpViewer& ensureViewer() {
    if (!viewer()) {
        viewer() = new HelpViewer;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, viewer(), &QObject::deleteLater);
    }
    return *viewer();
}

// The viewer's own message, as a window of its own that does not hold up the program.
void reportMissingFile(HelpViewer& owner, const QString& helpFile) {
    auto* box = new QMessageBox(QMessageBox::Warning, texts().title,
                                texts().missingFile.arg(helpFile), QMessageBox::Ok, &owner);
    box->setObjectName(QStringLiteral("HelpMissingFile"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

bool show(const QString& helpFile, const QString& topic) {
    HelpViewer& shown = ensureViewer();
    if (!shown.load(helpFile)) {
        shown.hide();
        reportMissingFile(shown, helpFile);
        return false;
    }
    // The file is there now: what was said of it before no longer holds.
    for (QMessageBox* said : shown.findChildren<QMessageBox*>(QStringLiteral("HelpMissingFile"))) {
        said->close();
    }
    shown.showTopic(topic);
    shown.show();
    shown.raise();
    shown.activateWindow();
    return true;
}

} // namespace

void setHelpTexts(HelpTexts newTexts) {
    texts() = std::move(newTexts);
}

const HelpTexts& helpTexts() {
    return texts();
}

bool WinHelp(const QWidget* owner, const QString& helpFile, HelpCommand command,
             std::uint32_t data) {
    if (observer()) {
        observer()(HelpRequest{owner, helpFile, command, data});
    }
    switch (command) {
    case HelpCommand::Quit:
        delete viewer().data(); // its messages go with it
        return true;
    case HelpCommand::Index:
        return show(helpFile, QString::fromLatin1(kIndexTopic));
    case HelpCommand::Context:
        return show(helpFile, QString::number(data));
    }
    return false;
}

HelpViewer* currentViewer() {
    return viewer().data();
}

void setHelpObserver(std::function<void(const HelpRequest&)> newObserver) {
    observer() = std::move(newObserver);
}

} // namespace tavo::help
