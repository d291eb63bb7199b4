#pragma once

#include <QString>

class EntryList;
class FileDialogControl;
class Playback;
struct DocumentState;

// The commands that change the entry list by picking files or by the marks:
// Add, Remove, Up and Down.
class ListEditing {
public:
    ListEditing(EntryList &lstPlayList, EntryList &lstInvisible, DocumentState &state,
                FileDialogControl &fdlgOpenBox, Playback &playback);

    void AddFile();
    void AddToList(const QString &strSongFileNames);
    void RemoveSelected();
    void MoveSelectedUp();
    void MoveSelectedDown();

private:
    EntryList &m_list;
    EntryList &m_scratch;
    DocumentState &m_state;
    FileDialogControl &m_dialog;
    Playback &m_playback;
};
