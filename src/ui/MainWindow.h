#pragma once

#include "commands/DocumentCommands.h"
#include "commands/EditCommands.h"
#include "commands/ListEditing.h"
#include "commands/ListHistory.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "document/TextBox.h"
#include "platform/ProgramControl.h"
#include "playback/MediaSession.h"
#include "playback/Playback.h"
#include "ui/CommandRouter.h"
#include "ui/FolderSearch.h"

#include <QMainWindow>
#include <QVector>

#include <memory>

class EntryListView;
class FileDialogControl;
class MediaPlayerWidget;
class MessageBoxes;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class WorkProgress;

// What a test may put in place of the main window's real message boxes,
// file dialog, program end and progress dialog; null means the real one.
struct MainWindowServices {
    MessageBoxes *messages = nullptr;
    FileDialogControl *fileDialog = nullptr;
    ProgramControl *program = nullptr;
    WorkProgress *progress = nullptr;
};

// The main window: the playlist's path, its entries, the buttons and menus
// that lead to the commands, and the media player.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    using Services = MainWindowServices;

    explicit MainWindow(const Services &services = Services(), QWidget *parent = nullptr);
    ~MainWindow() override;

    // The document, as the commands see it.
    DocumentState &state() { return m_state; }
    EntryList &playList() { return m_lstPlayList; }
    EntryList &scratchList() { return m_lstInvisible; }

    // The controls, by their names.
    EntryListView *lstPlayList() const { return m_lstPlayListView; }
    EntryListView *lstInvisible() const { return m_lstInvisibleView; }
    QLineEdit *txtFileName() const { return m_txtFileName; }
    QPushButton *cmdActions(int index) const { return m_cmdActions.value(index); }
    QAction *mnuFileComponents(int index) const;
    QAction *mnuEditComponents(int index) const;
    QAction *mnuHelpComponents(int index) const;
    MediaPlayerWidget *mpPlayer() const { return m_mpPlayer; }

    // The routing.
    void cmdActions_Click(int Index) { m_router.cmdActions_Click(Index); }
    void mnuFileComponents_Click(int Index) { m_router.mnuFileComponents_Click(Index); }
    void mnuEditComponents_Click(int Index) { m_router.mnuEditComponents_Click(Index); }
    void mnuHelpComponents_Click(int Index) { m_router.mnuHelpComponents_Click(Index); }

    // Opens a playlist as the Open command does once its file is chosen.
    void OpenFile(const QString &strFile) { m_documentCommands.OpenFile(strFile); }
    // Closes as the Close command does.
    void CloseProg() { m_documentCommands.CloseProg(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class LineEditTextBox;
    class ApplicationEnd;

    void buildControls();
    void layOut(QWidget *client);
    void openAtDesignSize();
    void buildMenus();
    CommandRouter::Commands commands();
    void Form_Load();
    void ShowAbout();

    // Document
    EntryList m_lstPlayList;
    EntryList m_lstInvisible;
    DocumentState m_state;
    // What plays; made before its controls and the procedures that play.
    MediaSession m_mediaSession;

    bool m_ending = false;

    // Controls
    QLabel *m_lblFileName = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtFileName = nullptr;
    EntryListView *m_lstPlayListView = nullptr;
    EntryListView *m_lstInvisibleView = nullptr;
    QVector<QPushButton *> m_cmdActions;
    QVector<QAction *> m_fileActions;
    QVector<QAction *> m_editActions;
    QVector<QAction *> m_helpActions;
    // Made first, so the procedures can hold it; placed with the others.
    MediaPlayerWidget *m_mpPlayer;

    // Services
    std::unique_ptr<TextBox> m_txtFileNameBox;
    std::unique_ptr<MessageBoxes> m_ownMessages;
    std::unique_ptr<FileDialogControl> m_ownFileDialog;
    std::unique_ptr<ProgramControl> m_ownProgram;
    std::unique_ptr<WorkProgress> m_ownProgress;
    MessageBoxes &m_messages;
    FileDialogControl &m_fdlgOpenBox;
    ProgramControl &m_program;
    WorkProgress &m_progress;

    // Procedures
    PlaylistFile m_playlistFile;
    Playback m_playback;
    ListHistory m_listHistory;
    DocumentCommands m_documentCommands;
    ListEditing m_listEditing;
    FolderSearch m_folderSearch;
    EditCommands m_editCommands;
    CommandRouter m_router;
};
