/*
 * Cuts the HTML text of a help file into topics with regular expressions and builds a page for one
 * topic on request. fromHtml takes the style sheet once for the whole book, then files each
 * section under its id together with its heading as plain text. topicPage and topicTitle only look
 * up what was stored then, so the help file is not parsed again when a topic is shown.
 */
#include "platform/help/help_book.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace tavo::help {
namespace {

QString textBetween(const QString& html, const QString& open, const QString& close) {
    const qsizetype start = html.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0) {
        return {};
    }
    const qsizetype from = start + open.size();
    const qsizetype end = html.indexOf(close, from, Qt::CaseInsensitive);
    return end < 0 ? QString() : html.mid(from, end - from);
}

QString plainHeading(const QString& body) {
    static const QRegularExpression heading(QStringLiteral("<h1[^>]*>(.*?)</h1>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = heading.match(body);
    if (!match.hasMatch()) {
        return {};
    }
    return QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
}

} // namespace

HelpBook HelpBook::fromHtml(const QString& html) {
    // The id must come first in the tag and stand in double quotes, or the section is passed over.
    // The body ends at the first closing tag, so sections cannot nest.
    static const QRegularExpression section(
        QStringLiteral("<section\\s+id\\s*=\\s*\"([^\"]+)\"[^>]*>(.*?)</section>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    HelpBook book;
    book.m_style = textBetween(html, QStringLiteral("<style>"), QStringLiteral("</style>"));
    for (QRegularExpressionMatchIterator it = section.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString body = match.captured(2);
        // The first of two topics of one name wins, as a browser's anchor would.
        book.m_topics.try_emplace(match.captured(1), Topic{body, plainHeading(body)});
    }
    return book;
}

std::optional<QString> HelpBook::topicPage(const QString& name) const {
    const auto found = m_topics.find(name);
    if (found == m_topics.end()) {
        return std::nullopt;
    }
    // Both texts go in by one arg call: with two chained calls, a %2 inside the style sheet would
    // be taken for a place marker.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><style>%1</style></head>"
                          "<body>%2</body></html>")
        .arg(m_style, found->second.body);
}

QString HelpBook::topicTitle(const QString& name) const {
    const auto found = m_topics.find(name);
    return found == m_topics.end() ? QString() : found->second.title;
}

} // namespace tavo::help
