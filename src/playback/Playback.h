#pragma once

#include <QString>
#include <QtGlobal>

class EntryList;
class MediaPlayerControl;
struct DocumentState;

// Plays entries of the playlist and keeps playback going from one entry to
// the next.
class Playback {
public:
    Playback(EntryList &list, DocumentState &state, MediaPlayerControl &player);

    // Plays entry index: clears the selection, hands the entry to the
    // player, then selects the entry. Does nothing for an index that names
    // no entry. Never changes playIndex. The entry's text stays as it
    // is; a relative path is handed on taken from the playlist's folder
    // (see entrySource).
    void play(int index);

    // Plays the list's current entry, as a double-click on the list does.
    void playCurrentEntry();

    // The player finished its item: the next entry plays, the first after
    // the last.
    void playNextAfterEnd();

    // The player's item began to play.
    void itemStarted();

    // The player could not open or play its item. Playback moves on to the
    // next entry as at the end of an item, until every entry has failed
    // since an item last began to play; then it stops there, leaving the
    // last failure on show.
    void playNextAfterFailure();

private:
    void playEntry(int index);

    EntryList &m_list;
    DocumentState &m_state;
    MediaPlayerControl &m_player;
    // Items that failed since one last began to play, or since playback was
    // started anew (Open, Add, a double-click, the end of an item).
    int m_failuresInRow = 0;
};
