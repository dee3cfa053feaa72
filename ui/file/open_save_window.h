#pragma once

#include "core/shared_values.h"
#include "ui/file/file_chooser.h"
#include "ui/file/folder_listing.h"
#include "ui/file/volumes.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tavo {

enum class ChooserPurpose { Open, Save };

// The open/save window frmOpenSave: a file list, a directory list and a drive list that follow
// one another, a file-name box and a file-mask box. The process's current folder follows the
// browsing, so the next showing starts where this one ended. Created for one showing.
//
// The purpose fills the mask box; the title decides what "OK" does: it opens (converts) when
// the title is openChooserTitle() and saves otherwise.
class OpenSaveWindow : public QDialog {
    Q_OBJECT
public:
    OpenSaveWindow(SharedValues& values, FileChooserHooks hooks, ChooserPurpose purpose,
                   QWidget* parent = nullptr);

    // The pattern of the file list filOpenSave ("*.BID", "*.BMP" ...).
    void setFilePattern(const QString& pattern);
    // The text of the file-name box FILETEXT.
    void setFileName(const QString& name);

    // The folder the file list shows.
    const std::string& folder() const { return m_folder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout(ChooserPurpose purpose);
    void nameForReaders();
    void connectElements();
    void placeOnScreen();

    bool changeFolder(const std::string& folder);
    void chooseDrive();
    void openFolderItem(QListWidgetItem* item);
    void showDirectoryList();
    void showFileList();
    void selectDriveOf(const std::string& folder);
    void takeSelectedFileName();

    void confirm();
    bool saveChosenFile();
    std::string typedFileName() const;

    SharedValues& m_values;
    FileChooserHooks m_hooks;

    QListWidget* m_fileList = nullptr;
    QListWidget* m_directoryList = nullptr;
    QComboBox* m_driveList = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLineEdit* m_fileText = nullptr;
    QComboBox* m_fileMask = nullptr;

    std::string m_folder;
    FolderListing m_listing;
    QString m_pattern;
    std::vector<Volume> m_volumes;
    // The stored name of the file last picked in the list, for names that are not valid text.
    std::string m_pickedName;
    QString m_pickedText;
    bool m_confirming = false;
    bool m_shown = false;
};

} // namespace tavo
