#pragma once

#include <QString>

#include <map>
#include <optional>

namespace tavo::help {

// The name of the index topic; every other topic is named by its help context number.
inline constexpr char kIndexTopic[] = "index";

// A help file split into its topics. The file is one HTML page whose topics are the
// <section id="NAME"> ... </section> blocks of its body, so that it also reads as one page in
// any browser; the viewer shows one topic at a time, with the page's own style sheet.
class HelpBook {
public:
    // Splits the text of a help file. An empty book when the text holds no topic.
    static HelpBook fromHtml(const QString& html);

    bool isEmpty() const { return m_topics.empty(); }
    bool hasTopic(const QString& name) const { return m_topics.count(name) != 0; }
    // A whole HTML document showing the topic alone; nullopt for a topic the book lacks.
    std::optional<QString> topicPage(const QString& name) const;
    // The text of the topic's first <h1>, without markup; empty when it has none.
    QString topicTitle(const QString& name) const;

private:
    struct Topic {
        QString body;
        QString title;
    };
    QString m_style; // the contents of the page's <style> element
    std::map<QString, Topic> m_topics;
};

} // namespace tavo::help
