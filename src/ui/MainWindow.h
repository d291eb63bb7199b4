#pragma once

#include "commands/PlaylistSession.h"
#include "desktop/DesktopWindow.h"
#include "document/TextBox.h"
#include "platform/ProgramControl.h"
#include "playback/MediaSession.h"
#include "ui/FolderSearch.h"

#include <QList>
#include <QMainWindow>
#include <QVector>

#include <memory>

class EntryListView;
class FileDialogControl;
class MediaPlayerWidget;
class MessageBoxes;
class MprisService;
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
// that lead to the commands, and the media player. Every command is one
// QAction, named "action" and the command ("actionUp"), which its menu item
// and its button share, and which runs one command of the session. The
// desktop's media controls reach the player and the window through MPRIS
// when there is a session bus.
class MainWindow : public QMainWindow, public DesktopWindow {
    Q_OBJECT

public:
    using Services = MainWindowServices;

    explicit MainWindow(const Services &services = Services(), QWidget *parent = nullptr);
    ~MainWindow() override;

    // The open playlist and its commands.
    PlaylistSession &session() { return *m_session; }

    // The controls, by their names.
    EntryListView *lstPlayList() const { return m_lstPlayList; }
    EntryListView *lstInvisible() const { return m_lstInvisible; }
    QLineEdit *txtFileName() const { return m_txtFileName; }
    QPushButton *cmdActions(int index) const { return m_cmdActions.value(index); }
    MediaPlayerWidget *mpPlayer() const { return m_mpPlayer; }

    // DesktopWindow
    void raiseWindow() override;
    void closeProgram() override;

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
    void buildActions();
    void buildMenus();
    void connectList();
    void connectPlayer();
    void joinDesktopControls();
    QAction *action(const char *objectName) const;
    void showAbout();

    // What plays; made before its controls and the session that plays.
    MediaSession m_mediaSession;

    bool m_ending = false;

    // Controls
    QLabel *m_lblFileName = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtFileName = nullptr;
    EntryListView *m_lstPlayList = nullptr;
    EntryListView *m_lstInvisible = nullptr;
    QVector<QPushButton *> m_cmdActions;
    MediaPlayerWidget *m_mpPlayer = nullptr;
    QList<QAction *> m_actions;

    // Services
    std::unique_ptr<LineEditTextBox> m_fileNameBox;
    std::unique_ptr<MessageBoxes> m_ownMessages;
    std::unique_ptr<FileDialogControl> m_ownFileDialog;
    std::unique_ptr<ProgramControl> m_ownProgram;
    std::unique_ptr<WorkProgress> m_ownProgress;
    MessageBoxes &m_messages;
    FileDialogControl &m_fileDialog;
    ProgramControl &m_program;
    WorkProgress &m_progress;
    FolderSearch m_folderSearch;

    // Made once the controls it shows itself in are there.
    std::unique_ptr<PlaylistSession> m_session;
    // Null while there is no session bus.
    std::unique_ptr<MprisService> m_mpris;
};
