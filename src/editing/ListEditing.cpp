/*
 * Binds the editing commands to the two entry lists, the document state, the file dialog and the
 * playback; all five are held by reference and must outlive this object.
 */
#include "editing/ListEditing.h"

ListEditing::ListEditing(EntryList &lstPlayList, EntryList &lstInvisible, DocumentState &state,
                         FileDialogControl &fdlgOpenBox, Playback &playback)
    : m_list(lstPlayList), m_scratch(lstInvisible), m_state(state), m_dialog(fdlgOpenBox), m_playback(playback)
{
}

// The editing commands come in their own change.

void ListEditing::AddFile()
{
}

void ListEditing::AddToList(const QString &strSongFileNames)
{
    Q_UNUSED(strSongFileNames);
}

void ListEditing::RemoveSelected()
{
}

void ListEditing::MoveSelectedUp()
{
}

void ListEditing::MoveSelectedDown()
{
}
