#include "ui/file/open_save_window.h"

#include "core/texts.h"
#include "platform/window/file_names.h"
#include "platform/window/frame_hints.h"
#include "platform/window/message_box.h"
#include "platform/window/outer_geometry.h"
#include "platform/window/twips.h"
#include "ui/file/file_pattern.h"
#include "ui/guard/memory_guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cstdlib>

namespace tavo {

namespace {

// Item data under this role holds bytes: a full path in the directory list, a bare name in the
// file list. The drive list keeps its mount points under the same role, the combo box's default.
constexpr int kRawPathRole = Qt::UserRole;

// The layout in twips: client size and the elements' rectangles.
constexpr int kClientWidth = 6000;
constexpr int kClientHeight = 3045;

struct TwipsRect {
    int x, y, width, height;
};

std::string storedPath(const QVariant& data) {
    return data.toByteArray().toStdString();
}

// The indentation is part of the displayed text, two blanks a level, so the path must be read from
// the item data and not from the label. The list owns the new item.
QListWidgetItem* addPathItem(QListWidget* list, const QIcon& icon, int depth,
                             const std::string& label, const std::string& path) {
    auto* item = new QListWidgetItem(
        icon, QString(depth * 2, QLatin1Char(' ')) + window::fileNameText(label), list);
    item->setData(kRawPathRole, QByteArray::fromStdString(path));
    return item;
}

} // namespace

QString openChooserTitle() {
    return QString::fromUtf8(texts::OpenChooserTitle);
}
QString saveChooserTitle() {
    return QString::fromUtf8(texts::SaveChooserTitle);
}

OpenSaveWindow::OpenSaveWindow(SharedValues& values, FileChooserHooks hooks, ChooserPurpose purpose,
                               QWidget* parent)
    : QDialog(parent), m_values(values), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("frmOpenSave"));
    setWindowTitle(QString::fromUtf8(texts::ChooserTitle));
    window::useTitleOnlyFrame(*this);
    setModal(true);

    buildLayout(purpose);
    connectElements();

    // The volumes and the drive list must be filled before the first changeFolder(), which looks
    // up the folder's volume in both.
    m_volumes = mountedVolumes();
    for (const Volume& volume : m_volumes) {
        QString text = window::fileNameText(volume.root);
        if (!volume.label.isEmpty() && volume.label != text) {
            text += QStringLiteral(" [%1]").arg(volume.label);
        }
        m_driveList->addItem(text, QByteArray::fromStdString(volume.root));
    }
    const char* home = std::getenv("HOME");
    const std::string start = currentFolder();
    // Tried in turn: the current folder, the home folder, the root. The first that can be entered
    // and read is shown.
    if (!changeFolder(start) && !(home && changeFolder(home)) && !changeFolder("/")) {
        m_folder = start; // nothing readable at all: the lists stay empty, the window usable
        showDirectoryList();
        selectDriveOf(m_folder);
    }
    placeOnScreen();
}

void OpenSaveWindow::buildLayout(ChooserPurpose purpose) {
    const auto place = [this](QWidget* widget, const char* name, TwipsRect r) {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(window::twipsToPixelsX(*this, r.x), window::twipsToPixelsY(*this, r.y),
                            window::twipsToPixelsX(*this, r.width),
                            window::twipsToPixelsY(*this, r.height));
    };
    setFixedSize(window::twipsToPixelsX(*this, kClientWidth),
                 window::twipsToPixelsY(*this, kClientHeight));

    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // &H00C0C0C0
    setPalette(background);
    setAutoFillBackground(true);

    m_fileList = new QListWidget(this);
    place(m_fileList, "filOpenSave", {120, 720, 2055, 1785});
    m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_directoryList = new QListWidget(this);
    place(m_directoryList, "dirOpenSave", {2400, 360, 2295, 1830});
    m_driveList = new QComboBox(this);
    place(m_driveList, "drvOpenSave", {2400, 2640, 3135, 315});
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    place(m_okButton, "cmdOpenSave_0", {4800, 240, 1095, 495});
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    place(m_cancelButton, "cmdOpenSave_1", {4800, 1080, 1095, 435});
    m_fileText = new QLineEdit(this);
    place(m_fileText, "FILETEXT", {120, 360, 2055, 285});
    m_fileMask = new QComboBox(this);
    place(m_fileMask, "FILEMSK", {120, 2640, 2055, 300});
    m_fileMask->setEditable(true);
    m_fileMask->setInsertPolicy(QComboBox::NoInsert);
    m_fileMask->setCompleter(nullptr); // typed text must stay as typed
    const QString ownPattern =
        purpose == ChooserPurpose::Open ? QStringLiteral("*.BID") : QStringLiteral("*.BMP");
    m_fileMask->addItems({QStringLiteral("*.*"), ownPattern});
    m_fileMask->setEditText(ownPattern);

    QFont labelFont(QStringLiteral("標準明朝"));
    labelFont.setPointSizeF(9.75);
    const struct {
        const char* name;
        const char* text;
        TwipsRect rect;
        QWidget* field; // the element below the label, which a screen reader names by it
    } labels[] = {
        {"lblOpenSave_0", "ﾌｧｲﾙ名", {120, 120, 855, 255}, m_fileText},
        {"lblOpenSave_1", "ﾃﾞｨﾚｸﾄﾘ", {2400, 120, 735, 255}, m_directoryList},
        {"lblOpenSave_3", "ﾄﾞﾗｲﾌﾞ", {2400, 2400, 615, 255}, m_driveList},
    };
    for (const auto& label : labels) {
        auto* widget = new QLabel(QString::fromUtf8(label.text), this);
        place(widget, label.name, label.rect);
        widget->setFont(labelFont);
        widget->setBuddy(label.field);
        label.field->setAccessibleName(widget->text());
    }
    nameForReaders();

    setTabOrder(m_fileList, m_directoryList);
    setTabOrder(m_directoryList, m_driveList);
    setTabOrder(m_driveList, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_fileText);
    setTabOrder(m_fileText, m_fileMask);
}

// The lists without a label of their own, and the parts of the two drop-down lists.
void OpenSaveWindow::nameForReaders() {
    m_fileList->setAccessibleName(QStringLiteral("ﾌｧｲﾙ一覧"));
    m_fileMask->setAccessibleName(QStringLiteral("ﾌｧｲﾙﾏｽｸ"));
    m_fileMask->lineEdit()->setAccessibleName(m_fileMask->accessibleName());
    for (QComboBox* box : {m_driveList, m_fileMask}) {
        box->view()->setAccessibleName(box->accessibleName() + QStringLiteral("の一覧"));
    }
}

void OpenSaveWindow::connectElements() {
    // Listing a folder and saving ask for memory: each runs guarded.
    connect(m_okButton, &QPushButton::clicked, this, guarded(this, [this] { confirm(); }));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fileList, &QListWidget::itemSelectionChanged, this,
            guarded(this, [this] { takeSelectedFileName(); }));
    connect(m_fileList, &QListWidget::itemClicked, this,
            guarded(this, [this] { takeSelectedFileName(); }));
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, guarded(this, [this] {
                takeSelectedFileName();
                confirm();
            }));
    // A folder opens on a double-click only: Enter presses "OK" here as everywhere.
    connect(m_directoryList, &QListWidget::itemDoubleClicked, this,
            guarded(this, [this](QListWidgetItem* item) { openFolderItem(item); }));
    connect(m_driveList, &QComboBox::activated, this, guarded(this, [this] { chooseDrive(); }));
    connect(m_fileMask, &QComboBox::activated, this,
            guarded(this, [this](int index) { setFilePattern(m_fileMask->itemText(index)); }));
    m_fileList->installEventFilter(this);
    m_driveList->installEventFilter(this);
}

void OpenSaveWindow::placeOnScreen() {
    window::centreOnScreen(*this);
}

void OpenSaveWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_fileList->setFocus(Qt::OtherFocusReason);
    }
}

bool OpenSaveWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fileList && event->type() == QEvent::KeyPress &&
        m_fileList->selectedItems().isEmpty() && m_fileList->currentItem()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With nothing picked yet the first arrow key picks the entry that shows the focus
        // (the first one) instead of moving past it.
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            m_fileList->setCurrentItem(m_fileList->currentItem(),
                                       QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    if (watched == m_driveList && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        runGuarded(this, [this] { chooseDrive(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Filters the names already read into m_listing; the disk is not read again.
void OpenSaveWindow::setFilePattern(const QString& pattern) {
    m_pattern = pattern;
    showFileList();
    selectDriveOf(m_folder);
}

void OpenSaveWindow::setFileName(const QString& name) {
    m_fileText->setText(name);
}

// Enters the folder before reading it, because the listing is taken from the resolved path.
// Members change once both steps have worked; if reading fails, the process goes back to m_folder,
// so that its current folder and the window stay together. During the constructor's first tries
// m_folder is empty and there is nothing to go back to.
bool OpenSaveWindow::changeFolder(const std::string& folder) {
    const auto entered = enterFolder(folder);
    if (!entered) {
        return false;
    }
    auto listing = listFolder(*entered);
    if (!listing) {
        if (!m_folder.empty()) {
            enterFolder(m_folder);
        }
        return false;
    }
    m_folder = *entered;
    m_listing = std::move(*listing);
    rememberFolderOn(volumeOf(m_volumes, m_folder), m_folder);
    showDirectoryList();
    showFileList();
    selectDriveOf(m_folder);
    return true;
}

void OpenSaveWindow::chooseDrive() {
    const std::string root = storedPath(m_driveList->currentData());
    // root is empty when the drive list has no current entry. Without a new volume the box is just
    // set back to the volume of m_folder.
    if (root.empty() || root == volumeOf(m_volumes, m_folder)) {
        selectDriveOf(m_folder);
        return;
    }
    // The remembered folder may be gone or unreadable by now; then the volume's mount point is
    // tried.
    const std::string remembered = folderLastShownOn(root);
    const bool changed = (!remembered.empty() && changeFolder(remembered)) || changeFolder(root);
    if (!changed) {
        QApplication::beep(); // a volume that cannot be read: stay where we were
        selectDriveOf(m_folder);
    }
}

void OpenSaveWindow::openFolderItem(QListWidgetItem* item) {
    if (!item) {
        return;
    }
    // Copied before changeFolder(), which rebuilds the directory list and so deletes item.
    const std::string folder = storedPath(item->data(kRawPathRole));
    if (folder != m_folder && !changeFolder(folder)) {
        QApplication::beep(); // a folder that cannot be read: stay where we were
        showDirectoryList();
    }
}

// Shows the chain of open folders down to m_folder, then its subfolders one level deeper. With the
// volume "/mnt" and the folder "/mnt/a", "/mnt" has depth 0, "a" depth 1 and each subfolder depth
// 2, that is four blanks. The chain has at least one entry, so current ends as the item of
// m_folder.
void OpenSaveWindow::showDirectoryList() {
    m_directoryList->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The tree of the current volume, from its mount point (named in full) down.
    const auto chain = folderChain(m_folder, volumeOf(m_volumes, m_folder));
    QListWidgetItem* current = nullptr;
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        const std::string label = depth == 0 ? chain[0] : folderName(chain[depth]);
        current = addPathItem(m_directoryList, openIcon, int(depth), label, chain[depth]);
    }
    for (const std::string& name : m_listing.folders) {
        addPathItem(m_directoryList, closedIcon, int(chain.size()), name,
                    childPath(m_folder, name));
    }
    m_directoryList->setCurrentItem(current);
}

void OpenSaveWindow::showFileList() {
    // Clearing a list with a picked file would report a changed selection; with signals blocked,
    // the text box keeps its name.
    const QSignalBlocker quiet(m_fileList);
    m_fileList->clear();
    const std::string pattern = window::fileNameBytes(m_pattern);
    for (const std::string& name : m_listing.files) {
        if (matchesFilePattern(name, pattern)) {
            auto* item = new QListWidgetItem(window::fileNameText(name), m_fileList);
            item->setData(kRawPathRole, QByteArray::fromStdString(name));
        }
    }
}

void OpenSaveWindow::selectDriveOf(const std::string& folder) {
    // findData() gives -1 when the volume is not listed; the box then shows no drive, and
    // chooseDrive() reads an empty root.
    const int index = m_driveList->findData(QByteArray::fromStdString(volumeOf(m_volumes, folder)));
    const QSignalBlocker quiet(m_driveList);
    m_driveList->setCurrentIndex(index);
}

void OpenSaveWindow::takeSelectedFileName() {
    const auto selected = m_fileList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // The text and the bytes are kept as a pair, for typedFileName() to tell whether the box still
    // shows the picked file.
    m_pickedText = selected.front()->text();
    m_pickedName = storedPath(selected.front()->data(kRawPathRole));
    m_fileText->setText(m_pickedText);
}

std::string OpenSaveWindow::typedFileName() const {
    const QString text = m_fileText->text();
    if (!m_pickedName.empty() && text == m_pickedText) {
        return m_pickedName;
    }
    return window::fileNameBytes(text);
}

void OpenSaveWindow::confirm() {
    if (m_confirming) {
        return;
    }
    m_confirming = true;
    m_values.BidFileName = withTrailingSlash(m_folder) + typedFileName();
    if (windowTitle() == openChooserTitle()) {
        hide();
        if (m_hooks.openPicture) {
            runGuarded(parentWidget(), m_hooks.openPicture);
        }
    } else {
        bool saved = false;
        // Without the memory for the writing, its message alone is said.
        if (runGuarded(this, [this, &saved] { saved = saveChosenFile(); }) && !saved) {
            // Said as it is: the name could be found, it could not be written.
            showCannotSave(this, m_values.BidFileName);
        }
        if (!saved) {
            m_values.BidFileName.clear();
        }
    }
    accept();
}

// SaveMode picks the surface to write. Another value writes nothing and still counts as success,
// so BidFileName keeps the name; with "CUT" or "LINE" an unset hook counts as failure.
bool OpenSaveWindow::saveChosenFile() {
    SaveSource source;
    if (m_values.SaveMode == "CUT") {
        source = SaveSource::ZoomSurface;
    } else if (m_values.SaveMode == "LINE") {
        source = SaveSource::WorkSurface;
    } else {
        return true; // nothing to write
    }
    return m_hooks.savePicture && m_hooks.savePicture(m_values.BidFileName, source);
}

} // namespace tavo
