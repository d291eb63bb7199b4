#pragma once

#include <QStringList>

class EntryList;
class FolderSearchPrompt;
class ListEditing;
class ListHistory;
class MessageBoxes;
class WorkProgress;
struct DocumentState;

// The commands of the Edit menu as the user runs them: each does its work,
// then updates the document state as it must after that command, and
// records what it did in the list's history so that it can be undone.
// Dropping files or the marked entries on the list are commands of the
// same kind.
class EditCommands {
public:
    EditCommands(DocumentState &state, EntryList &lstPlayList, ListEditing &editing, FolderSearchPrompt &search,
                 MessageBoxes &messages, ListHistory &history, WorkProgress &progress);

    void Up();
    void Down();
    // Add updates the state itself, as the file dialog's outcome decides.
    void Add();
    void Remove();
    void Search();
    // Empties the list without a question. The player plays on.
    void Clear();
    void Undo();
    void Redo();

    // Files dropped on the list: added as Add adds the chosen ones; a folder
    // stands for its plain files, as the folder search finds them with "*.*".
    // Listing very large folders shows its progress, and when the user
    // stops it nothing is added.
    void Drop(const QStringList &paths);
    // The marked entries dragged to the place in front of entry row. A drop
    // that leaves every entry where it was changes nothing.
    void MoveTo(int row);

private:
    DocumentState &m_state;
    EntryList &m_list;
    ListEditing &m_editing;
    FolderSearchPrompt &m_search;
    MessageBoxes &m_messages;
    ListHistory &m_history;
    WorkProgress &m_progress;
};
