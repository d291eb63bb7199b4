#pragma once

#include <QString>

class EntryList;
class FileDialogControl;
class MessageBoxes;
class Playback;
struct DocumentState;

// The commands that change the entry list by picking files or by the marks:
// Add, Remove, Up and Down, and the dropping of files and of the marked
// entries on the list.
//
// Remove, Up and Down never edit the entry list in place: they copy it with
// its marks into the scratch list, empty it and append the entries back in
// their new order. Both lists stay in a batch meanwhile, so the views are
// told once, at the end, and the whole command costs time linear in the
// number of entries, whatever the pattern of marks.
class ListEditing {
public:
    ListEditing(EntryList &lstPlayList, EntryList &lstInvisible, DocumentState &state,
                FileDialogControl &fdlgOpenBox, MessageBoxes &messages, Playback &playback);

    // Appends the files the user picks and plays the last one. Files whose
    // names a playlist cannot hold are left out, and the user is told.
    void AddFile();
    // Appends each path as an entry, in order.
    void AddToList(const QStringList &strSongFileNames);
    // Adds the files of a drop (see droppedFiles()) as AddFile adds the
    // chosen ones.
    void AddDroppedFiles(const QStringList &files);
    void RemoveSelected();
    void MoveSelectedUp();
    void MoveSelectedDown();
    // Moves the marked entries, as one block in their order and still
    // marked, in front of entry row (row = the count: to the end), row
    // counting the entries as they stand before the move.
    void MoveSelectedTo(int row);

private:
    // Appends the files, sets the state, plays the last one and tells the
    // user of files left out.
    void addFiles(const QStringList &paths);
    // Copies every entry and its mark into the scratch list, empties the
    // entry list and returns the number of entries copied.
    int takeSnapshot();
    // Appends scratch entry k to the entry list, marked or not.
    void appendFromSnapshot(int k, bool marked = false);
    int endOfRun(int i, int n) const;

    EntryList &m_list;
    EntryList &m_scratch;
    DocumentState &m_state;
    FileDialogControl &m_dialog;
    MessageBoxes &m_messages;
    Playback &m_playback;
};
