#pragma once

class EntryList;
class FolderSearchDialog;
class ListEditing;
class MessageBoxes;
struct DocumentState;

// The commands of the Edit menu as the user runs them: each does its work,
// then updates the document state as it must after that command.
class EditCommands {
public:
    EditCommands(DocumentState &state, EntryList &lstPlayList, ListEditing &editing, FolderSearchDialog &search,
                 MessageBoxes &messages);

    void Up();
    void Down();
    // Add updates the state itself, as the file dialog's outcome decides.
    void Add();
    void Remove();
    void Search();
    // Empties the list without a question. The player plays on.
    void Clear();

private:
    DocumentState &m_state;
    EntryList &m_list;
    ListEditing &m_editing;
    FolderSearchDialog &m_search;
    MessageBoxes &m_messages;
};
