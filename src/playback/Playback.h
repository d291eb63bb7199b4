#pragma once

#include <QtGlobal>

class EntryList;
class MediaPlayerControl;
struct DocumentState;

// Plays entries of the playlist and keeps playback going from one entry to
// the next.
class Playback {
public:
    Playback(EntryList &lstPlayList, DocumentState &state, MediaPlayerControl &mpPlayer);

    // Plays entry intIndex: clears the selection, hands the entry to the
    // player, then selects the entry. Does nothing for an index that names
    // no entry. Never changes intPlayIndex. The entry's text stays as it
    // is; a relative path is handed on taken from the playlist's folder
    // (see entrySource).
    void PlayFile(int intIndex);

    // The user double-clicked the entry list.
    void lstPlayList_DblClick();

    // The player finished its item.
    void mpPlayer_EndOfStream(qint32 result);

private:
    EntryList &m_list;
    DocumentState &m_state;
    MediaPlayerControl &m_player;
};
