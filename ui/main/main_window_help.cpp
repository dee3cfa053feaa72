// The help and about commands, and F1: the topic of the highlighted menu item, or of the
// main window anywhere else in it.
#include "ui/main/main_window.h"

#include "core/texts.h"
#include "platform/help/help_service.h"
#include "platform/window/help_context.h"
#include "ui/about/about_window.h"
#include "ui/guard/memory_guard.h"
#include "ui/main/program_icon.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace tavo {
namespace {

constexpr std::uint32_t kHelpMenuData = 1000; // passed with the index request, which ignores it

bool belongsTo(const QWidget* widget, const QWidget* window) {
    for (; widget; widget = widget->parentWidget()) {
        if (widget == window) {
            return true;
        }
    }
    return false;
}

// The help context number of the item a menu or the menu bar highlights, else of the menu.
int highlightedContext(const QWidget& widget) {
    QAction* active = nullptr;
    if (const auto* menu = qobject_cast<const QMenu*>(&widget)) {
        active = menu->activeAction();
    } else if (const auto* bar = qobject_cast<const QMenuBar*>(&widget)) {
        active = bar->activeAction();
    }
    return active ? window::helpContext(*active) : 0;
}

// The nearest help context number from the widget up to its window: a menu's own, or the
// main window's for its elements.
int ownContext(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (const int context = window::helpContext(*widget)) {
            return context;
        }
        if (widget->isWindow()) {
            break;
        }
    }
    return 0;
}

} // namespace

void MainWindow::connectHelpCommands() {
    help::setHelpTexts({QString::fromUtf8(texts::HelpTitle), QString::fromUtf8(texts::HelpBack),
                        QString::fromUtf8(texts::HelpForward), QString::fromUtf8(texts::HelpIndex),
                        QString::fromUtf8(texts::HelpMissingFile),
                        QString::fromUtf8(texts::HelpToolBar), QString::fromUtf8(texts::HelpBody),
                        QString::fromUtf8(texts::VerticalScrollBar),
                        QString::fromUtf8(texts::HorizontalScrollBar)});
    connect(m_menu.TAVOHELP, &QAction::triggered, this, guarded(this, [this] {
                help::WinHelp(this, m_helpFileName, help::HelpCommand::Index, kHelpMenuData);
            }));
    connect(m_menu.TAVOINFO, &QAction::triggered, this, guarded(this, [this] {
                giveProgramIconNow(*this); // the about window shows it
                showAboutWindow(this);
            }));
}

bool MainWindow::contextHelpKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (!belongsTo(widget, this)) {
        return false; // the secondary windows carry no help context number
    }
    int context = highlightedContext(*widget);
    if (!context) {
        context = ownContext(widget);
    }
    if (!context) {
        return false;
    }
    // The menus let go first, so that the help window can take the keyboard.
    for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open) {
        QApplication::activePopupWidget()->close();
    }
    help::WinHelp(this, m_helpFileName, help::HelpCommand::Context, std::uint32_t(context));
    return true;
}

} // namespace tavo
