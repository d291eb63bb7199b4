#pragma once

#include "document/PlaylistStore.h"

class EntryList;
class MessageBoxes;
class TextBox;
struct DocumentState;

// Reads the playlist file named by strCurrentFile into the entry list, and
// writes the entry list back to it, in the format the path chooses.
class PlaylistFile : public PlaylistStore {
public:
    PlaylistFile(EntryList &lstPlayList, DocumentState &state, TextBox &txtFileName, MessageBoxes &messages);

    // Replaces the entry list with the file's entries and shows the path.
    void ReadFile() override;
    // Writes every entry to the file. Returns false when the file could not
    // be written; the user has then been told why.
    bool WriteFile() override;

private:
    EntryList &m_list;
    DocumentState &m_state;
    TextBox &m_txtFileName;
    MessageBoxes &m_messages;
};
