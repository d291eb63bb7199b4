#include "commands/EditCommands.h"

#include "commands/FolderSearchDialog.h"
#include "commands/ListEditing.h"
#include "commands/PlaylistNames.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"

EditCommands::EditCommands(DocumentState &state, EntryList &lstPlayList, ListEditing &editing,
                           FolderSearchDialog &search, MessageBoxes &messages)
    : m_state(state), m_list(lstPlayList), m_editing(editing), m_search(search), m_messages(messages)
{
}

void EditCommands::Up()
{
    m_editing.MoveSelectedUp();
    m_state.blnModified = true;
}

void EditCommands::Down()
{
    m_editing.MoveSelectedDown();
    m_state.blnModified = true;
}

void EditCommands::Add()
{
    m_editing.AddFile();
}

void EditCommands::Remove()
{
    m_editing.RemoveSelected();
    m_state.blnModified = true;
}

void EditCommands::Search()
{
    const int leftOut = m_search.DoSearch();
    // Also when the user cancelled: the search may have been run before.
    m_state.blnModified = true;
    if (m_list.count() > 0)
        m_state.blnListEmpty = false;
    tellFilesLeftOut(m_messages, leftOut);
}

void EditCommands::Clear()
{
    m_list.clear();
    m_state.blnModified = true;
    m_state.blnListEmpty = true;
}
