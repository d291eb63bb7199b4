#pragma once

#include "commands/FoundFiles.h"

#include <QDialog>

#include <memory>

class DirectoryList;
class DriveList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WorkProgress;

// The folder search dialog: the user picks a drive and a folder (or types a
// folder) and a wildcard pattern, and "&Ok" finds every matching plain file
// of that one folder, each as an entry of the folder text followed by the
// file name, for the Search command to append.
//
// The dialog keeps no state beyond its controls. "&Ok" and "&Cancel" only
// hide it, so a later showing finds everything as it was left; the close box
// unloads it (see unloaded()), and whoever shows it makes a fresh one next
// time.
//
// Listing a very large folder shows its progress, and the user may stop it;
// nothing is found then.
class FolderSearchDialog : public QDialog {
    Q_OBJECT

public:
    // Without a progress of its own, the dialog shows a progress dialog over
    // itself. It starts in startFolder, or in the program's current folder
    // when none is given or it cannot be opened.
    explicit FolderSearchDialog(WorkProgress *progress = nullptr, const QString &startFolder = QString());
    ~FolderSearchDialog() override;

    // The controls, by their names.
    QLineEdit *txtDirectory() const { return m_txtDirectory; }
    DirectoryList *dirDirectory() const { return m_dirDirectory; }
    DriveList *drvDrives() const { return m_drvDrives; }
    QComboBox *cboExtensions() const { return m_cboExtensions; }
    QPushButton *cmdOk() const { return m_cmdOk; }
    QPushButton *Command1() const { return m_command1; }

    // Shows the dialog modally; each showing finds afresh.
    int exec() override;

    // The user closed the window with its close box.
    bool unloaded() const { return m_unloaded; }
    // What the last showing found, and the files it left out since a
    // playlist cannot hold their names.
    const FoundEntries &found() const { return m_found; }
    int leftOut() const { return m_found.leftOut; }

signals:
    // "&Ok" found these entries, in order, as the dialog hides.
    void entriesFound(const QStringList &entries);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls(const QString &startFolder);
    void fillControls();
    void showDriveFolders();
    void showChosenFolder();
    void searchChosenFolder();
    void cancel();
    void endDirectoryTextWithSeparator();

    std::unique_ptr<WorkProgress> m_ownProgress;
    WorkProgress &m_progress;
    bool m_unloaded = false;
    FoundEntries m_found;

    QLabel *m_lblPath = nullptr;
    QLineEdit *m_txtDirectory = nullptr;
    QLabel *m_lblDirectory = nullptr;
    DirectoryList *m_dirDirectory = nullptr;
    QLabel *m_label1 = nullptr;
    DriveList *m_drvDrives = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_cboExtensions = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_command1 = nullptr;
};
