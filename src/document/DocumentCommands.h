#pragma once

#include <QString>

class EntryList;
class FileDialogControl;
class MessageBoxes;
class Playback;
class PlaylistStore;
class ProgramControl;
class TextBox;
struct DocumentState;

// The commands that act on the playlist as a whole: New, Open, Save,
// Save As, Close, and the closing of the main window.
class DocumentCommands {
public:
    DocumentCommands(DocumentState &state, EntryList &lstPlayList, TextBox &txtFileName,
                     FileDialogControl &fdlgOpenBox, MessageBoxes &messages, PlaylistStore &file,
                     Playback &playback, ProgramControl &program);

    void FileNew();
    void MenuFileOpen();
    void OpenFile(const QString &strFile);
    void FileSave();
    void FileSaveAs();
    void CloseProg();
    // The user closes the main window. Returns false when the window must
    // stay open.
    bool UnloadMain();

private:
    DocumentState &m_state;
    EntryList &m_list;
    TextBox &m_txtFileName;
    FileDialogControl &m_dialog;
    MessageBoxes &m_messages;
    PlaylistStore &m_file;
    Playback &m_playback;
    ProgramControl &m_program;
};
