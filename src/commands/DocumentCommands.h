#pragma once

#include <QString>

class EntryList;
class FileDialogControl;
class ListHistory;
class MessageBoxes;
class Playback;
class PlaylistStore;
class ProgramControl;
class TextBox;
class WorkProgress;
struct DocumentState;
struct PlaylistFileResult;

// The commands that act on the playlist as a whole: New, Open, Save,
// Save As, Close, and the closing of the main window, with the question
// asked before unsaved changes would be discarded.
class DocumentCommands {
public:
    DocumentCommands(DocumentState &state, EntryList &lstPlayList, TextBox &txtFileName,
                     FileDialogControl &fdlgOpenBox, MessageBoxes &messages, PlaylistStore &file,
                     Playback &playback, ProgramControl &program, ListHistory &history,
                     WorkProgress &progress);

    // The file types the save dialogs offer.
    static QString playlistFilter();
    // The file types the open dialog offers: all playlists at once, then
    // those of the save dialogs.
    static QString openFilter();

    void FileNew();
    void MenuFileOpen();
    // Reads the playlist and plays its first entry. A long read shows its
    // progress; when the user stops it, nothing has changed.
    void OpenFile(const QString &strFile);
    void FileSave();
    void FileSaveAs();
    void CloseProg();
    // The user closes the main window. Returns false when the window must
    // stay open: a save the user asked for could not write the file.
    bool UnloadMain();

private:
    enum class SaveOutcome {
        Refused,      // the list is empty; the user was told
        Cancelled,    // the user closed the save dialog
        Written,
        WriteFailed,  // the user was told why
    };

    // Whether the command may go on and discard the list.
    enum class Proceed { Yes, No };

    Proceed askToSave(int buttons);
    void tellReadFailure(const PlaylistFileResult &read);
    SaveOutcome save(bool askForName);

    DocumentState &m_state;
    EntryList &m_list;
    TextBox &m_txtFileName;
    FileDialogControl &m_dialog;
    MessageBoxes &m_messages;
    PlaylistStore &m_file;
    Playback &m_playback;
    ProgramControl &m_program;
    ListHistory &m_history;
    WorkProgress &m_progress;
};
