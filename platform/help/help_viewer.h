#pragma once

#include "platform/help/help_book.h"

#include <QString>
#include <QWidget>

class QAction;
class QTextBrowser;
class QUrl;

namespace tavo::help {

// The help window: one topic of the help file at a time in a text browser, with back,
// forward and the index in its tool bar. Links to "#NAME" lead to the topic NAME.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Reads the help file afresh; false (and the book left as it was) when it cannot be read
    // or holds no topic.
    bool load(const QString& helpFile);
    // Shows a topic, recorded in the history; an unknown topic shows the index instead.
    void showTopic(const QString& name);

    const QString& helpFile() const { return m_helpFile; }
    // The name of the topic on display; empty before the first.
    const QString& currentTopic() const { return m_topic; }

private:
    void followLink(const QUrl& link);
    void topicShown(const QUrl& source);
    void nameForReaders(QWidget& tools);

    HelpBook m_book;
    QString m_helpFile;
    QString m_topic;
    QTextBrowser* m_browser = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};

} // namespace tavo::help
