#include "document/PlaylistFile.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/TextBox.h"
#include "platform/MessageBoxes.h"

PlaylistFile::PlaylistFile(EntryList &lstPlayList, DocumentState &state, TextBox &txtFileName,
                           MessageBoxes &messages)
    : m_list(lstPlayList), m_state(state), m_txtFileName(txtFileName), m_messages(messages)
{
}

void PlaylistFile::ReadFile()
{
    // Not yet written: the formats come in their own change.
    m_list.clear();
    m_txtFileName.setText(m_state.strCurrentFile);
}

bool PlaylistFile::WriteFile()
{
    return false;
}
