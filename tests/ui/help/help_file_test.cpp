// Where the help file is found, and what the shipped help file holds.
#include "platform/help/help_book.h"
#include "platform/help/help_file.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace tavo::test {
namespace {

using help::HelpBook;
using help::helpFileFor;

QString qs(const std::string& path) {
    return QString::fromStdString(path);
}

// The lookup takes the program's folder, here bin, and tries three states in turn: no help file in
// either place, one in share only, then one in both.
TEST(HelpFile, IsLookedUpBesideTheProgramThenInItsShareFolderNeverInTheCurrentFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("bin"));
    std::filesystem::create_directories(dir.file("share/tavo"));
    std::filesystem::create_directories(dir.file("cwd"));
    // A file of the right name in the current folder, so a lookup by relative path would find this
    // one and fail the first check.
    writeBytes(dir.file("cwd/tavo.hlp"), "decoy");
    // The current folder belongs to the whole process, so it is kept here and put back at the end.
    // The checks in between are EXPECTs, which carry on after a failure and still reach the second
    // chdir.
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(dir.file("cwd").c_str()), 0);

    EXPECT_EQ(helpFileFor(qs(dir.file("bin"))), qs(dir.file("bin/tavo.hlp")))
        << "neither exists: the expected place, for the viewer's message";
    writeBytes(dir.file("share/tavo/tavo.hlp"), "installed");
    EXPECT_EQ(helpFileFor(qs(dir.file("bin"))), qs(dir.file("share/tavo/tavo.hlp")));
    // Both places hold a file now, and the one beside the program wins.
    writeBytes(dir.file("bin/tavo.hlp"), "beside");
    EXPECT_EQ(helpFileFor(qs(dir.file("bin"))), qs(dir.file("bin/tavo.hlp")));

    ASSERT_EQ(::chdir(previous.c_str()), 0);
}

TEST(HelpBook, SplitsTheTopicsOfOnePage) {
    // One page with the awkward cases together: markup inside a title, tags in capitals, an id
    // used twice, and "%1 %2" in the text, which would be replaced if the page were built with
    // QString::arg.
    const HelpBook book = HelpBook::fromHtml(QStringLiteral(
        "<html><head><style>h1 { color: red; }</style></head><body>"
        "<section id=\"index\"><h1>目次 <b>TAVO</b></h1><a href=\"#1000\">x</a></section>"
        "<SECTION ID=\"1000\"><h1>窓</h1><p>100%1 %2</p></SECTION>"
        "<section id=\"1000\"><h1>second</h1></section>"
        "</body></html>"));
    EXPECT_TRUE(book.hasTopic(QStringLiteral("index")));
    EXPECT_EQ(book.topicTitle(QStringLiteral("index")), QStringLiteral("目次 TAVO"));
    EXPECT_EQ(book.topicTitle(QStringLiteral("1000")), QStringLiteral("窓")) << "the first wins";
    const auto page = book.topicPage(QStringLiteral("1000"));
    ASSERT_TRUE(page);
    // A topic's page carries the style of the whole file along, but not the text of other topics.
    EXPECT_TRUE(page->contains(QStringLiteral("h1 { color: red; }")));
    EXPECT_TRUE(page->contains(QStringLiteral("<p>100%1 %2</p>"))) << "text is not a format";
    EXPECT_FALSE(page->contains(QStringLiteral("目次")));
    EXPECT_FALSE(book.topicPage(QStringLiteral("4000")));
    EXPECT_TRUE(
        HelpBook::fromHtml(QStringLiteral("<html><body>no topics</body></html>")).isEmpty());
}

// The shipped file: the index and a topic for each help context number, each with a title,
// and no link that leads nowhere.
TEST(HelpBook, TheShippedFileHasEveryTopicAndNoDeadLink) {
    QFile file(QStringLiteral(TAVO_HELP_SOURCE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const HelpBook book = HelpBook::fromHtml(html);
    for (const char* topic : {"index", "1000", "4000", "5000", "6000", "7000", "8000"}) {
        EXPECT_TRUE(book.hasTopic(QString::fromLatin1(topic))) << topic;
        EXPECT_FALSE(book.topicTitle(QString::fromLatin1(topic)).isEmpty()) << topic;
    }
    // Captures what stands between the double quotes, so href="#4000" gives "#4000" and mid(1)
    // below gives the topic "4000".
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
        const QString target = it.next().captured(1);
        // An ASSERT, because mid(1) is a topic name only when the character it drops is the '#'.
        ASSERT_TRUE(target.startsWith(QLatin1Char('#'))) << target.toStdString();
        EXPECT_TRUE(book.hasTopic(target.mid(1))) << target.toStdString();
    }
    // Without a lower bound the loop would pass on a file where the pattern matches nothing.
    EXPECT_GT(links, 10);
    // Japanese punctuation follows its text directly, also after a closing parenthesis.
    static const QRegularExpression strayBlank(QStringLiteral("\\s[。、]"));
    const QRegularExpressionMatch stray = strayBlank.match(html);
    // The message is built only on failure, when capturedStart() is a real position: it shows 30
    // characters before the stray blank and 10 from it on.
    EXPECT_FALSE(stray.hasMatch()) << html.mid(stray.capturedStart() - 30, 40).toStdString();
}

} // namespace
} // namespace tavo::test
