#pragma once

#include "document/PlaylistStore.h"

class EntryList;
class TextBox;
struct DocumentState;

// Reads the playlist file named by strCurrentFile into the entry list, and
// writes the entry list back to it, in the format the path chooses. It tells
// the user nothing and changes no document state: the result says how it
// went.
class PlaylistFile : public PlaylistStore {
public:
    PlaylistFile(EntryList &lstPlayList, const DocumentState &state, TextBox &txtFileName);

    // Replaces the entry list with the file's entries and shows the path.
    // When reading fails part of the way, the entries read before stay. When
    // progress asks to stop, nothing changes.
    PlaylistFileResult ReadFile(const PlaylistReadProgress &progress = {}) override;
    // Writes every entry to the file. When that fails, the file that was
    // there is left as it was.
    PlaylistFileResult WriteFile() override;

private:
    EntryList &m_list;
    const DocumentState &m_state;
    TextBox &m_txtFileName;
};
