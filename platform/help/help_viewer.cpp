/*
 * Shows the topics of one help file in a window, reading pages from memory and not from disk. load
 * fills m_book; showTopic then turns a topic name into a URL, which the browser hands back to
 * TopicBrowser::loadResource to fetch the page from that same book. Tool bar steps and followed
 * links also change the browser's source, so its sourceChanged signal keeps m_topic and the
 * caption in step. load alone does not refresh the display, so showTopic has to follow it.
 */
#include "platform/help/help_viewer.h"

#include "platform/help/help_service.h"

#include "platform/window/accessibility.h"

#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace tavo::help {
namespace {

// Must stay in lower case: QUrl stores schemes that way, and loadResource compares against it.
const QString kScheme = QStringLiteral("tavo-help");

// Topic 12 becomes tavo-help:12, whose path() gives back the bare name 12.
QUrl topicUrl(const QString& name) {
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(name);
    return url;
}

// The browser asks its owner's book for each topic it shows.
class TopicBrowser : public QTextBrowser {
public:
    TopicBrowser(const HelpBook& book, QWidget* parent) : QTextBrowser(parent), m_book(book) {}

    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme() == kScheme) {
            if (auto page = m_book.topicPage(name.path())) {
                return *page;
            }
            return {};
        }
        // The help file links to nothing outside itself: no other file or address is read.
        Q_UNUSED(type);
        return {};
    }

private:
    // Refers to the viewer's m_book, so a book that load moves into that member is seen here
    // without telling the browser.
    const HelpBook& m_book;
};

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    // The texts are copied into the widgets here, so setHelpTexts has to run before the viewer is
    // made. Of this window, a later call reaches only the caption, which topicShown reads again.
    const HelpTexts& texts = helpTexts();
    setWindowTitle(texts.title);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 480);

    m_browser = new TopicBrowser(m_book, this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // The browser then only reports a click through anchorClicked, and followLink decides whether
    // to go there.
    m_browser->setOpenLinks(false);

    auto* tools = new QToolBar(this);
    m_back = tools->addAction(texts.back, m_browser, &QTextBrowser::backward);
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward = tools->addAction(texts.forward, m_browser, &QTextBrowser::forward);
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    QAction* index = tools->addAction(texts.index, this,
                                      [this] { showTopic(QString::fromLatin1(kIndexTopic)); });
    index->setObjectName(QStringLiteral("HelpIndex"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_browser);

    nameForReaders(*tools);

    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::topicShown);
}

// A top-level QWidget is no window to a screen reader, nor are the parts of the browser
// anything; the window's name is its caption.
void HelpViewer::nameForReaders(QWidget& tools) {
    const HelpTexts& texts = helpTexts();
    window::setAccessible(*this, QAccessible::Window, QString());
    tools.setAccessibleName(texts.toolBar);
    m_browser->setAccessibleName(texts.body);
    window::setAccessible(*m_browser->viewport(), QAccessible::Pane, texts.body);
    // The bar gets its name before its holder, because the holder's name is read back from the
    // bar.
    for (QScrollBar* bar : {m_browser->verticalScrollBar(), m_browser->horizontalScrollBar()}) {
        bar->setAccessibleName(bar->orientation() == Qt::Vertical ? texts.verticalBar
                                                                  : texts.horizontalBar);
        // The bar's holder, which the browser puts between the bar and itself.
        if (QWidget* holder = bar->parentWidget(); holder && holder != m_browser) {
            window::setAccessible(*holder, QAccessible::Pane, bar->accessibleName());
        }
    }
}

bool HelpViewer::load(const QString& helpFile) {
    QFile file(helpFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Parsed into a local first, so that a file without topics leaves the present book in use.
    HelpBook book = HelpBook::fromHtml(QString::fromUtf8(file.readAll()));
    if (book.isEmpty()) {
        return false;
    }
    m_book = std::move(book);
    // Old history entries name topics of another file. Reading the same file again keeps them, and
    // with them the way back.
    if (helpFile != m_helpFile) {
        m_browser->clearHistory();
    }
    m_helpFile = helpFile;
    return true;
}

void HelpViewer::showTopic(const QString& name) {
    const QString shown = m_book.hasTopic(name) ? name : QString::fromLatin1(kIndexTopic);
    const QUrl url = topicUrl(shown);
    if (m_browser->source() == url) {
        m_browser->reload(); // the file may have been read afresh
        topicShown(url);
        return;
    }
    m_browser->setSource(url, QTextDocument::HtmlResource);
}

// With the index on display, a click on #12 arrives as tavo-help:index#12: the fragment 12 is the
// target and the path only says where the click was made. A name the book lacks leaves the display
// alone, whereas showTopic would turn to the index.
void HelpViewer::followLink(const QUrl& link) {
    // A link "#NAME" arrives resolved against the topic on display.
    const QString name = link.hasFragment() ? link.fragment() : link.path();
    if (link.hasFragment() || link.scheme() == kScheme) {
        if (m_book.hasTopic(name)) {
            m_browser->setSource(topicUrl(name), QTextDocument::HtmlResource);
        }
    }
}

void HelpViewer::topicShown(const QUrl& source) {
    m_topic = source.path();
    const QString title = m_book.topicTitle(m_topic);
    const QString& own = helpTexts().title;
    // The two-argument arg fills both places in one pass, so a %2 within the program's title is
    // not replaced by the topic's.
    setWindowTitle(title.isEmpty() ? own : QStringLiteral("%1 - %2").arg(own, title));
}

} // namespace tavo::help
