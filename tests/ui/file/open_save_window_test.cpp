/*
 * Runs the open and save choosers as real modal windows and checks their layout, the path they
 * choose, the messages they show and the folder they leave behind. The chooser call blocks until
 * its window closes, so a test hands over its steps beforehand and a ModalScript plays one for
 * each modal window that appears: usually the chooser first, then a message. The chosen path
 * travels through the shared BidFileName to the hooks, which convert the picture in a real main
 * window or merely record a save. The process's current folder is shared state: the chooser starts
 * in it and changes it.
 */
#include "modal_script.h"
#include "tests/support/temp_dir.h"
#include "ui/file/file_chooser.h"
#include "ui/file/folder_listing.h"
#include "ui/file/open_save_window.h"
#include "ui/file/volumes.h"
#include "ui/main/main_window.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <optional>
#include <unistd.h>

namespace tavo {
namespace {

using test::ModalScript;
using Step = ModalScript::Step;

// A header for 8 by 2 pixels followed by two rows of one byte each, at one bit per pixel.
const std::string kBid = test::bidFile("    8   2 Bit Image Data", "\x0F\xF0");

// What a message box showed, copied while it was up. The box is gone when the test checks it, and
// the chooser may have emptied BidFileName by then.
struct MessageSeen {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    std::string bidFileName; // BidFileName while the message was up
};

// Finds a child by type and object name. A reference has no empty value, so a missing element is
// reported with its name and then thrown.
template <class T> T& element(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found) {
        ADD_FAILURE() << "no element " << name;
        throw std::runtime_error(name);
    }
    return *found;
}

// Spaces around a text do not count, here and in itemNamed(), so the comparisons do not depend on
// any indentation in the lists.
QStringList itemTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.item(i)->text().trimmed();
    }
    return texts;
}

// Returns the first match. Null comes together with a recorded failure.
QListWidgetItem* itemNamed(QListWidget& list, const QString& text) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text().trimmed() == text) {
            return list.item(i);
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

void pressOk(QWidget& window) {
    element<QPushButton>(window, "cmdOpenSave_0").click();
}
void pressCancel(QWidget& window) {
    element<QPushButton>(window, "cmdOpenSave_1").click();
}

void doubleClickFile(QWidget& window, const QString& name) {
    auto& files = element<QListWidget>(window, "filOpenSave");
    const QPoint at = files.visualItemRect(itemNamed(files, name)).center();
    // A plain click goes before the double-click, as with a real mouse. The events go to the
    // viewport because visualItemRect() gives viewport coordinates.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, at);
}

// Gives a test a folder of its own as the process's current folder, a main window to open pictures
// in, and hooks that count what was opened and record what would be saved. Tests call open() or
// save() with one step for each modal window they expect.
class ChooserTest : public ::testing::Test {
protected:
    test::TempDir browse;  // the chooser starts here
    test::TempDir temp;    // holds the temporary picture
    MainWindow mainWindow; // opens what the chooser picks
    // Refers into mainWindow, which therefore has to be declared before it.
    SharedValues& values = mainWindow.values();
    FileChooserHooks hooks;
    // Counts successful conversions only; a file that is refused leaves it unchanged.
    int presented = 0;
    std::vector<std::pair<std::string, SaveSource>> saved;
    // What the save hook answers; false plays a save that failed.
    bool saveSucceeds = true;

    void SetUp() override {
        // The current folder belongs to the whole process, so it is remembered before the change
        // and put back in TearDown().
        m_oldFolder = currentFolder();
        ASSERT_EQ(::chdir(browse.path().c_str()), 0);
        m_folder = currentFolder();
        // pic.bid and OTHER.BID match *.BID in either letter case. notes.txt and README appear
        // only under *.*, and .hidden.bid is expected under neither pattern.
        test::writeBytes(browse.file("pic.bid"), kBid);
        test::writeBytes(browse.file("OTHER.BID"), kBid);
        test::writeBytes(browse.file("notes.txt"), "not a picture");
        test::writeBytes(browse.file("README"), "no dot");
        test::writeBytes(browse.file(".hidden.bid"), kBid);
        std::filesystem::create_directory(browse.file("sub"));
        test::writeBytes(browse.file("sub/inner.bid"), kBid);
        // The temporary picture goes to a folder of its own, so it cannot turn up in the file
        // lists compared below.
        values.TempFolder = temp.path() + "/";
        values.TempFileName = "~TV1.TMP";
        hooks.openPicture = [this] {
            if (mainWindow.convertAndPresent() == ConvertOutcome::Converted) {
                ++presented;
            }
        };
        // The presentation begins with the caption.
        QObject::connect(&mainWindow, &QWidget::windowTitleChanged, [this] {
            // overrideCursor() is null while no override is set, so it is tested before its shape
            // is read. The last caption change decides the value.
            m_busyWhilePresenting = QGuiApplication::overrideCursor() &&
                                    QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        hooks.savePicture = [this](const std::string& path, SaveSource source) {
            // Nothing is written to disk, so a save adds no file to the folder.
            saved.emplace_back(path, source);
            return saveSucceeds;
        };
    }
    // Runs before the members are destroyed, so the process has left the test folder by the time
    // browse goes.
    void TearDown() override { ASSERT_EQ(::chdir(m_oldFolder.c_str()), 0); }

    // The folder as the system names it (the temporary folder may lie behind a link).
    const std::string& folder() const { return m_folder; }

    // The script is created before the blocking call, because its timers need the chooser's event
    // loop to run the steps. A step that never ran or a window closed by force fails the test. The
    // result tells a confirmed chooser from a cancelled one, not whether a picture was opened.
    bool open(std::deque<Step> steps) {
        ModalScript script(std::move(steps));
        const bool confirmed = runOpenChooser(nullptr, values, hooks);
        EXPECT_TRUE(script.finished());
        return confirmed;
    }
    // Works like open(). The chooser starts with fileName filled in, so pressing OK at once
    // chooses that name in the current folder.
    bool save(const QString& fileName, std::deque<Step> steps) {
        ModalScript script(std::move(steps));
        const bool confirmed = runSaveChooser(nullptr, values, hooks, fileName);
        EXPECT_TRUE(script.finished());
        return confirmed;
    }
    // The step keeps a reference to seen and runs later, so seen has to outlive the open() or
    // save() call.
    Step answer(MessageSeen& seen) {
        return [this, &seen](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            // If another kind of window is up, the step ends here without closing it. The script's
            // deadline then closes it, and finished() reports the failure as well.
            ASSERT_NE(box, nullptr)
                << "expected a message, got " << modal.objectName().toStdString();
            // Everything is copied before the click, since OK closes the box and lets the chooser
            // go on to change BidFileName.
            seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(),
                    values.BidFileName};
            box->button(QMessageBox::Ok)->click();
        };
    }
    static Step typeAndOk(const QString& text) {
        // Captures the text by value, because the step runs after this function has returned.
        return [text](QWidget& window) {
            element<QLineEdit>(window, "FILETEXT").setText(text);
            pressOk(window);
        };
    }
    bool busyWhilePresenting() const { return m_busyWhilePresenting; }

private:
    std::string m_oldFolder;
    std::string m_folder;
    bool m_busyWhilePresenting = false;
};

void expectNotFound(const MessageSeen& seen) {
    EXPECT_EQ(seen.text, QStringLiteral("ファイルが見つかりません！"));
    EXPECT_EQ(seen.title, QStringLiteral("TAVO"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(ChooserTest, IsLaidOutInTwipsWithoutACloseBox) {
    open({[](QWidget& window) {
        EXPECT_EQ(window.objectName(), "frmOpenSave");
        EXPECT_EQ(window.windowTitle(), QStringLiteral("ファイルオープン"));
        const int dpi = window.logicalDpiX();
        // There are 1440 twips to an inch, so at 96 dpi the window's 6000 by 3045 twips become 400
        // by 203 pixels. Position and size are rounded separately, as in the expected rectangles
        // below.
        const auto px = [dpi](int twips) { return int(std::lround(twips * dpi / 1440.0)); };
        EXPECT_EQ(window.size(), QSize(px(6000), px(3045)));
        const struct {
            const char* name;
            QRect twips;
        } layout[] = {
            {"filOpenSave", {120, 720, 2055, 1785}},    {"dirOpenSave", {2400, 360, 2295, 1830}},
            {"drvOpenSave", {2400, 2640, 3135, 315}},   {"cmdOpenSave_0", {4800, 240, 1095, 495}},
            {"cmdOpenSave_1", {4800, 1080, 1095, 435}}, {"lblOpenSave_0", {120, 120, 855, 255}},
            {"FILETEXT", {120, 360, 2055, 285}},        {"lblOpenSave_1", {2400, 120, 735, 255}},
            {"lblOpenSave_3", {2400, 2400, 615, 255}},  {"FILEMSK", {120, 2640, 2055, 300}},
        };
        for (const auto& e : layout) {
            const QRect r = element<QWidget>(window, e.name).geometry();
            EXPECT_EQ(r, QRect(px(e.twips.x()), px(e.twips.y()), px(e.twips.width()),
                               px(e.twips.height())))
                << e.name;
        }
        const Qt::WindowFlags flags = window.windowFlags();
        EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(window.isModal());
        EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Allows two pixels for the rounding when a size is odd.
        EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);

        const std::pair<const char*, QString> labels[] = {
            {"lblOpenSave_0", "ﾌｧｲﾙ名"}, {"lblOpenSave_1", "ﾃﾞｨﾚｸﾄﾘ"}, {"lblOpenSave_3", "ﾄﾞﾗｲﾌﾞ"}};
        for (const auto& [name, text] : labels) {
            const auto& label = element<QLabel>(window, name);
            EXPECT_EQ(label.text(), text);
            EXPECT_EQ(label.font().family(), QStringLiteral("標準明朝"));
            EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 9.75);
        }
        EXPECT_EQ(element<QPushButton>(window, "cmdOpenSave_0").text(), "OK");
        EXPECT_TRUE(element<QPushButton>(window, "cmdOpenSave_0").isDefault());
        EXPECT_EQ(element<QPushButton>(window, "cmdOpenSave_1").text(), QStringLiteral("ｷｬﾝｾﾙ"));

        // Tab order, and the file list holds the focus at first.
        EXPECT_EQ(QApplication::focusWidget(), &element<QWidget>(window, "filOpenSave"));
        QStringList order;
        QWidget* at = &element<QWidget>(window, "filOpenSave");
        for (int i = 0; i < 7; ++i) {
            order << at->objectName();
            // The focus chain also holds elements that take no focus and unnamed inner widgets.
            // They are skipped, so that seven rounds give the seven named elements.
            do {
                at = at->nextInFocusChain();
            } while (at->focusPolicy() == Qt::NoFocus || at->objectName().isEmpty());
        }
        EXPECT_EQ(order, QStringList({"filOpenSave", "dirOpenSave", "drvOpenSave", "cmdOpenSave_0",
                                      "cmdOpenSave_1", "FILETEXT", "FILEMSK"}));
        pressCancel(window);
    }});
}

TEST_F(ChooserTest, ShowsTheCurrentFolderItsPathAndTheVolume) {
    open({[this](QWidget& window) {
        EXPECT_EQ(itemTexts(element<QListWidget>(window, "filOpenSave")),
                  QStringList({"OTHER.BID", "pic.bid"}));
        EXPECT_TRUE(element<QLineEdit>(window, "FILETEXT").text().isEmpty());
        auto& folders = element<QListWidget>(window, "dirOpenSave");
        // The list begins at the volume that holds the folder: "/", or a mount such as a tmpfs
        // /tmp.
        const std::string volume = volumeOf(mountedVolumes(), folder());
        const auto chain = folderChain(folder(), volume);
        // The rows are the folders on the path, from the volume down to the current one, and then
        // its subfolders, here only "sub". For a folder /tmp/a on volume "/" that makes "/",
        // "tmp", "a" and "sub": four rows with row 2 current.
        ASSERT_EQ(folders.count(), int(chain.size()) + 1);
        EXPECT_EQ(folders.item(0)->text().trimmed(), QString::fromStdString(volume));
        EXPECT_EQ(folders.currentRow(), int(chain.size()) - 1);
        EXPECT_EQ(folders.item(int(chain.size()))->text().trimmed(), "sub");
        auto& drives = element<QComboBox>(window, "drvOpenSave");
        EXPECT_EQ(drives.itemData(0).toByteArray(), "/");
        EXPECT_GE(drives.currentIndex(), 0);
        auto& mask = element<QComboBox>(window, "FILEMSK");
        EXPECT_TRUE(mask.isEditable());
        EXPECT_EQ(mask.currentText(), "*.BID");
        EXPECT_EQ(mask.count(), 2);
        EXPECT_EQ(mask.itemText(0), "*.*");
        EXPECT_EQ(mask.itemText(1), "*.BID");
        pressCancel(window);
    }});
}

TEST_F(ChooserTest, OpensAFileDoubleClickedUnderTheBusyPointer) {
    EXPECT_TRUE(open({[](QWidget& window) { doubleClickFile(window, "pic.bid"); }}));
    EXPECT_EQ(values.BidFileName, folder() + "/pic.bid");
    EXPECT_EQ(presented, 1);
    // The pointer was sampled when the caption changed, in the middle of opening. Afterwards it
    // has to be gone, because an override cursor covers the whole application until it is
    // restored.
    EXPECT_TRUE(busyWhilePresenting());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(values.PictureWidth, 8);
    EXPECT_EQ(values.PictureHeight, 2);
    EXPECT_TRUE(std::filesystem::exists(values.tempPath()));
}

// Enter presses "OK" from every element that takes the focus, the directory list included
// (a folder opens there on a double-click only); each press opens once.
TEST_F(ChooserTest, EnterPressesOkOnceFromEveryElement) {
    const char* const elements[] = {"filOpenSave", "dirOpenSave", "drvOpenSave", "FILETEXT",
                                    "FILEMSK"};
    int opened = 0;
    for (const char* name : elements) {
        open({[name](QWidget& window) {
            // The name is filled in first, so that OK has a file to open whichever element
            // receives the key.
            element<QLineEdit>(window, "FILETEXT").setText("pic.bid");
            QWidget& target = element<QWidget>(window, name);
            target.setFocus();
            auto* mask = qobject_cast<QComboBox*>(&target);
            // In an editable combo box the inner line edit takes the keys. The drive list has none
            // and gets the key itself, as do the elements that are no combo box.
            QTest::keyClick(mask && mask->lineEdit() ? mask->lineEdit() : &target, Qt::Key_Return);
        }});
        EXPECT_EQ(values.BidFileName, folder() + "/pic.bid") << name;
        // Expects exactly one more than before; a key handled by both the element and the default
        // button would count twice.
        EXPECT_EQ(presented, ++opened) << name;
        EXPECT_EQ(currentFolder(), folder()) << name; // no folder was opened on the way
    }

    open({[](QWidget& window) {
        auto& files = element<QListWidget>(window, "filOpenSave");
        QTest::keyClick(&files, Qt::Key_Down); // picks the first file
        EXPECT_EQ(element<QLineEdit>(window, "FILETEXT").text(), "OTHER.BID");
        QTest::keyClick(&files, Qt::Key_Return);
    }});
    EXPECT_EQ(values.BidFileName, folder() + "/OTHER.BID");

    MessageSeen seen;
    open({[](QWidget& window) {
              auto& mask = element<QComboBox>(window, "FILEMSK");
              mask.lineEdit()->clear();
              QTest::keyClicks(mask.lineEdit(), "*.txt");
              QTest::keyClick(mask.lineEdit(), Qt::Key_Return);
          },
          answer(seen)});
    expectNotFound(seen); // "OK" with an empty name
}

// Each volume keeps the folder last shown on it for the rest of the run, and the directory
// list shows the current volume's tree from its mount point.
TEST_F(ChooserTest, VolumesKeepTheirFolderAcrossShowings) {
    test::TempDir other; // stands in for a volume mounted there
    const std::string shm = *enterFolder(other.path());
    // The chooser starts in the current folder, so the test goes back to its own after entering
    // the other one.
    ASSERT_EQ(::chdir(folder().c_str()), 0);
    const std::string made = shm + "/pictures";
    std::filesystem::create_directories(made + "/deeper");
    // The second volume stands for a mount somewhere below the first. The list outlasts this test
    // unless it is emptied, which the last line does.
    standInVolumes({{"/", {}}, {shm, {}}});
    const auto chooseVolume = [](QWidget& window, const std::string& root) {
        auto& drives = element<QComboBox>(window, "drvOpenSave");
        const int index = drives.findData(QByteArray::fromStdString(root));
        ASSERT_GE(index, 0);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so
        // the signal is sent by hand.
        drives.setCurrentIndex(index);
        emit drives.activated(index);
    };
    const auto openFolder = [](QWidget& window, const QString& name) {
        auto& folders = element<QListWidget>(window, "dirOpenSave");
        emit folders.itemDoubleClicked(itemNamed(folders, name));
    };
    // On the root volume in the test's folder; over to the other volume, into a folder there.
    open({[&](QWidget& window) {
        chooseVolume(window, shm);
        EXPECT_EQ(static_cast<OpenSaveWindow&>(window).folder(), shm);
        openFolder(window, QString::fromStdString(folderName(made)));
        openFolder(window, "deeper");
        auto& folders = element<QListWidget>(window, "dirOpenSave");
        // The rows begin at the volume's mount point, not at "/", and the folder now shown is the
        // last one.
        EXPECT_EQ(itemTexts(folders),
                  QStringList({QString::fromStdString(shm),
                               QString::fromStdString(folderName(made)), "deeper"}));
        pressCancel(window);
    }});
    // The next showing starts there; the root volume takes us back to the test's folder, and
    // the other volume back to the folder left on it.
    open({[&](QWidget& window) {
        auto& chooser = static_cast<OpenSaveWindow&>(window);
        EXPECT_EQ(chooser.folder(), made + "/deeper");
        chooseVolume(window, "/");
        EXPECT_EQ(chooser.folder(), folder());
        EXPECT_EQ(element<QListWidget>(window, "dirOpenSave").item(0)->text().trimmed(), "/");
        chooseVolume(window, shm);
        EXPECT_EQ(chooser.folder(), made + "/deeper");
        // Ends in the test's own folder, because other is destroyed when the test body ends,
        // before TearDown() changes the folder.
        chooseVolume(window, "/");
        pressCancel(window);
    }});
    standInVolumes({});
}

TEST_F(ChooserTest, EveryFailureShowsNotFoundAndEmptiesTheName) {
    test::TempDir elsewhere;
    test::writeBytes(elsewhere.file("X.BID"), kBid);
    // What is typed and the path that must come out of it. The name is always appended to the
    // folder, even an absolute one: with folder /a, typing /b/X.BID gives /a//b/X.BID, which is
    // not found although /b/X.BID exists.
    const struct {
        QString typed;
        std::string chosen;
    } cases[] = {
        {"", folder() + "/"}, // the folder itself
        {QString::fromStdString(elsewhere.file("X.BID")), folder() + "/" + elsewhere.file("X.BID")},
        {" pic.bid", folder() + "/ pic.bid"}, // not trimmed
        {"missing.bid", folder() + "/missing.bid"},
    };
    for (const auto& c : cases) {
        // Neither the chosen path nor empty, so both checks below prove that the value was
        // changed.
        values.BidFileName = "before";
        MessageSeen seen;
        open({typeAndOk(c.typed), answer(seen)});
        expectNotFound(seen);
        // While the message is up the name is still the chosen path; it is emptied after the
        // message.
        EXPECT_EQ(seen.bidFileName, c.chosen) << c.typed.toStdString();
        EXPECT_EQ(values.BidFileName, "");
    }
    EXPECT_EQ(presented, 0);
}

TEST_F(ChooserTest, TheRootFolderGetsNoSecondSlash) {
    ASSERT_EQ(::chdir("/"), 0);
    MessageSeen seen;
    open({typeAndOk("tavo-no-such-file.BID"), answer(seen)});
    EXPECT_EQ(seen.bidFileName, "/tavo-no-such-file.BID");
    expectNotFound(seen);
}

TEST_F(ChooserTest, AllFilesPatternListsEverythingAndANonBidFileGetsTheConversionMessage) {
    MessageSeen seen;
    open({[](QWidget& window) {
              auto& mask = element<QComboBox>(window, "FILEMSK");
              auto& files = element<QListWidget>(window, "filOpenSave");
              mask.setEditText("*.txt"); // typing alone changes nothing
              EXPECT_EQ(itemTexts(files), QStringList({"OTHER.BID", "pic.bid"}));
              mask.setCurrentIndex(0);
              // Choosing an entry applies the pattern, while typed text is not applied on its own.
              emit mask.activated(0);
              // Letter case does not count in the order: by byte values OTHER.BID and README would
              // come before notes.txt.
              EXPECT_EQ(itemTexts(files),
                        QStringList({"notes.txt", "OTHER.BID", "pic.bid", "README"}));
              QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                                files.visualItemRect(itemNamed(files, "notes.txt")).center());
              EXPECT_EQ(element<QLineEdit>(window, "FILETEXT").text(), "notes.txt");
              pressOk(window);
          },
          answer(seen)});
    EXPECT_EQ(seen.text, QStringLiteral("BIDﾌｧｲﾙではありません"));
    EXPECT_EQ(seen.title, "TAVO");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    // Unlike a file that is not found, a file refused by the conversion keeps its name in
    // BidFileName.
    EXPECT_EQ(values.BidFileName, folder() + "/notes.txt");
    EXPECT_EQ(presented, 0);
    EXPECT_FALSE(std::filesystem::exists(values.tempPath()));
}

TEST_F(ChooserTest, CancelChangesNothing) {
    // The button and the Escape key must behave alike, although the window has no close box.
    const std::function<void(QWidget&)> cancels[] = {
        pressCancel,
        [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); },
    };
    for (const auto& cancel : cancels) {
        values.BidFileName = "/shown/picture.bid";
        EXPECT_FALSE(open({[&cancel](QWidget& window) {
            // A valid name is waiting in the field, so an unchanged BidFileName shows that the
            // cancel discarded it.
            element<QLineEdit>(window, "FILETEXT").setText("pic.bid");
            cancel(window);
        }}));
        EXPECT_EQ(values.BidFileName, "/shown/picture.bid");
        EXPECT_EQ(presented, 0);
        EXPECT_FALSE(std::filesystem::exists(values.tempPath()));
    }
    // With this mode OK would save the zoom surface, so the empty list is due to the cancel alone.
    values.SaveMode = "CUT";
    EXPECT_FALSE(save("BIDCUT.BMP", {pressCancel}));
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(values.BidFileName, "/shown/picture.bid");
}

TEST_F(ChooserTest, TheNextShowingStartsWhereTheLastEnded) {
    open({[](QWidget& window) {
        auto& folders = element<QListWidget>(window, "dirOpenSave");
        const QPoint sub = folders.visualItemRect(itemNamed(folders, "sub")).center();
        QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, sub);
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, sub);
        EXPECT_EQ(itemTexts(element<QListWidget>(window, "filOpenSave")),
                  QStringList({"inner.bid"}));
        pressCancel(window);
    }});
    // The chooser moves the process's current folder along with its own, even when it is
    // cancelled, and the next showing starts there.
    EXPECT_EQ(currentFolder(), folder() + "/sub");
    open({[this](QWidget& window) {
        EXPECT_EQ(static_cast<OpenSaveWindow&>(window).folder(), folder() + "/sub");
        auto& folders = element<QListWidget>(window, "dirOpenSave");
        // Up again through the path shown above the folder.
        const auto parent = QString::fromStdString(folderName(folder()));
        const QPoint at = folders.visualItemRect(itemNamed(folders, parent)).center();
        QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(static_cast<OpenSaveWindow&>(window).folder(), folder());
        doubleClickFile(window, "pic.bid");
    }});
    EXPECT_EQ(values.BidFileName, folder() + "/pic.bid");
    EXPECT_EQ(currentFolder(), folder());
}

TEST_F(ChooserTest, AFolderThatCannotBeReadKeepsThePreviousOne) {
    std::filesystem::create_directory(browse.file("vanishing"));
    open({[this](QWidget& window) {
        auto& folders = element<QListWidget>(window, "dirOpenSave");
        // The item is fetched while the folder still exists. The list is not refreshed by the
        // removal, so the double-click names a folder that is gone.
        QListWidgetItem* item = itemNamed(folders, "vanishing");
        std::filesystem::remove(browse.file("vanishing"));
        emit folders.itemDoubleClicked(item);
        EXPECT_EQ(static_cast<OpenSaveWindow&>(window).folder(), folder());
        EXPECT_EQ(currentFolder(), folder());
        EXPECT_EQ(itemTexts(element<QListWidget>(window, "filOpenSave")),
                  QStringList({"OTHER.BID", "pic.bid"}));
        doubleClickFile(window, "OTHER.BID"); // still usable
    }});
    EXPECT_EQ(values.BidFileName, folder() + "/OTHER.BID");
    EXPECT_EQ(presented, 1);
}

TEST_F(ChooserTest, SavesTheSurfaceSaveModeNamesAndTheNextOpenStillOffersBid) {
    // Save mode, offered name and the surface expected to be written. Without a source the chooser
    // is still confirmed and the name is set, but the save hook must not be called.
    const struct {
        const char* mode;
        const char* fileName;
        std::optional<SaveSource> source;
    } cases[] = {
        {"CUT", "BIDCUT.BMP", SaveSource::ZoomSurface},
        {"LINE", "LINE.BMP", SaveSource::WorkSurface},
        {"BMP", "X.BMP", std::nullopt}, // nothing to write
    };
    for (const auto& c : cases) {
        values.SaveMode = c.mode;
        // Emptied for each case, so that the size check counts this case's save alone.
        saved.clear();
        EXPECT_TRUE(save(c.fileName, {[](QWidget& window) {
                             EXPECT_EQ(window.windowTitle(), QStringLiteral("ファイルセーブ"));
                             auto& mask = element<QComboBox>(window, "FILEMSK");
                             EXPECT_EQ(mask.currentText(), "*.BMP");
                             EXPECT_EQ(mask.itemText(0), "*.*");
                             EXPECT_EQ(mask.itemText(1), "*.BMP");
                             pressOk(window);
                         }}));
        const std::string path = folder() + "/" + c.fileName;
        EXPECT_EQ(values.BidFileName, path);
        if (c.source) {
            ASSERT_EQ(saved.size(), 1u) << c.mode;
            EXPECT_EQ(saved[0], std::make_pair(path, *c.source));
        } else {
            EXPECT_TRUE(saved.empty()) << c.mode;
        }
    }
    EXPECT_EQ(presented, 0);
    open({[](QWidget& window) {
        auto& mask = element<QComboBox>(window, "FILEMSK");
        // A save shows the *.BMP pattern, and it must not carry over into the next open.
        EXPECT_EQ(mask.currentText(), "*.BID");
        EXPECT_EQ(mask.itemText(1), "*.BID");
        EXPECT_EQ(itemTexts(element<QListWidget>(window, "filOpenSave")),
                  QStringList({"OTHER.BID", "pic.bid"}));
        pressCancel(window);
    }});
}

TEST_F(ChooserTest, AFailedSaveSaysSoWithTheNameAndEmptiesTheName) {
    values.SaveMode = "LINE";
    saveSucceeds = false;
    MessageSeen seen;
    // True although the save fails: the result says only that OK was pressed. The second step
    // answers the message that follows.
    EXPECT_TRUE(save("LINE.BMP", {pressOk, answer(seen)}));
    EXPECT_EQ(seen.text, QStringLiteral("ファイルを保存できません\n") +
                             QString::fromStdString(folder() + "/LINE.BMP"));
    EXPECT_EQ(seen.title, QStringLiteral("TAVO"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The name is still set while the message is up and is emptied only afterwards, as with a file
    // that cannot be opened.
    EXPECT_EQ(seen.bidFileName, folder() + "/LINE.BMP");
    EXPECT_EQ(values.BidFileName, "");
}

// Return in the chooser runs the save inside the dialog's key handler, and an open from the
// list inside its mouse handler: memory that runs out there is the memory message alone, the
// chooser closes as after a failed save, and nothing is thrown through Qt.
TEST_F(ChooserTest, MemoryThatRunsOutWhileSavingOrOpeningIsTheMessageAndTheChooserCloses) {
    hooks.savePicture = [](const std::string&, SaveSource) -> bool { throw std::bad_alloc(); };
    hooks.openPicture = [] { throw std::bad_alloc(); };
    const auto expectOutOfMemory = [](const MessageSeen& seen) {
        EXPECT_EQ(seen.text, QStringLiteral("メモリが足りません"));
        EXPECT_EQ(seen.title, QStringLiteral("TAVO"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
    };
    values.SaveMode = "LINE";
    MessageSeen seen;
    // Stays false if the call throws, since the assignment then never happens.
    bool confirmed = false;
    EXPECT_NO_THROW(confirmed = save("LINE.BMP", {[](QWidget& window) {
                                                      QTest::keyClick(&window, Qt::Key_Return);
                                                  },
                                                  answer(seen)}));
    EXPECT_TRUE(confirmed);
    expectOutOfMemory(seen);
    EXPECT_EQ(values.BidFileName, "");

    // Emptied, so that the first message cannot pass for the second.
    seen = {};
    EXPECT_NO_THROW(confirmed = open({[](QWidget& window) { doubleClickFile(window, "pic.bid"); },
                                      answer(seen)}));
    EXPECT_TRUE(confirmed);
    expectOutOfMemory(seen);
    // Neither the chooser nor a message may be left open after the exception.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace tavo
