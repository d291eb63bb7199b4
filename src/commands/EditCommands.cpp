/*
 * Wraps each change to the list in a pair of history calls. A command takes a snapshot first, has
 * the list, the editing object or the search do the work, and then passes the snapshot to the
 * record call that fits. The snapshot must come before the change, since it has to describe the
 * list as it was. Up, Down, Remove, Search, Clear and MoveTo set blnModified before they record;
 * Add and Drop set no flag here, and Undo and Redo only pass the call on.
 */
#include "commands/EditCommands.h"

#include "commands/FolderSearchPrompt.h"
#include "commands/FoundFiles.h"
#include "commands/ListEditing.h"
#include "commands/ListHistory.h"
#include "commands/PlaylistNames.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "platform/WorkProgress.h"

EditCommands::EditCommands(DocumentState &state, EntryList &lstPlayList, ListEditing &editing,
                           FolderSearchPrompt &search, MessageBoxes &messages, ListHistory &history,
                           WorkProgress &progress)
    : m_state(state), m_list(lstPlayList), m_editing(editing), m_search(search), m_messages(messages),
      m_history(history), m_progress(progress)
{
}

void EditCommands::Up()
{
    const ListHistory::Before before = m_history.before();
    m_editing.MoveSelectedUp();
    m_state.blnModified = true;
    m_history.recordMove(before, MoveKind::Up);
}

void EditCommands::Down()
{
    const ListHistory::Before before = m_history.before();
    m_editing.MoveSelectedDown();
    m_state.blnModified = true;
    m_history.recordMove(before, MoveKind::Down);
}

void EditCommands::Add()
{
    const ListHistory::Before before = m_history.before();
    m_editing.AddFile();
    m_history.recordAppend(before);
}

void EditCommands::Remove()
{
    const ListHistory::Before before = m_history.beforeRemove();
    m_editing.RemoveSelected();
    m_state.blnModified = true;
    m_history.recordRemove(before);
}

void EditCommands::Search()
{
    const ListHistory::Before before = m_history.before();
    const int leftOut = m_search.DoSearch();
    // Also when the user cancelled: the search may have been run before.
    m_state.blnModified = true;
    // The flag is lowered only when the list holds something, because DocumentCommands refuses to
    // save as long as it is set.
    if (m_list.count() > 0)
        m_state.blnListEmpty = false;
    m_history.recordAppend(before);
    tellFilesLeftOut(m_messages, leftOut);
}

void EditCommands::Clear()
{
    const ListHistory::Before before = m_history.beforeClear();
    m_list.clear();
    m_state.blnModified = true;
    // With both flags set, New or Open still asks about saving; a Yes is then refused because the
    // list is empty, and the command goes on.
    m_state.blnListEmpty = true;
    m_history.recordClear(before);
}

void EditCommands::Undo()
{
    m_history.undo();
}

void EditCommands::Redo()
{
    m_history.redo();
}

void EditCommands::Drop(const QStringList &paths)
{
    QStringList files;
    {
        // The inner block ends the progress display before the list is touched, so files is
        // declared outside it. A stop returns before the snapshot, leaving list and history alone.
        WorkProgressScope watch(m_progress, QStringLiteral("Listing the dropped folders..."));
        if (!droppedFiles(paths, files, [&watch](qint64 lookedAt) { return watch.advance(lookedAt, 0); }))
            return;
    }
    const ListHistory::Before before = m_history.before();
    m_editing.AddDroppedFiles(files);
    m_history.recordAppend(before);
}

void EditCommands::MoveTo(int row)
{
    const ListHistory::Before before = m_history.before();
    // The new order is worked out from the marks before anything moves. A single marked entry at
    // row 2 dropped in front of row 2 or row 3 stays put, so the document is not marked modified
    // and no undo step is recorded.
    if (keepsEveryEntryInPlace(movedOrder(before.marks, MoveKind::ToRow, row)))
        return;
    m_editing.MoveSelectedTo(row);
    m_state.blnModified = true;
    m_history.recordMove(before, MoveKind::ToRow, row);
}
