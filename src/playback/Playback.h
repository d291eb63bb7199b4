#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

class EntryList;
class MediaPlayerControl;
struct DocumentState;

// Plays entries of the playlist and keeps playback going from one entry to
// the next.
//
// Where playback stands is the list's play position (EntryList::playRow()),
// which follows its entry through every edit, so the next item is always
// the one after the playing entry in the list as it now stands.
//
// Only what the user starts (play(), playCurrentEntry()) touches the
// selection; when the player moves on by itself, or by Next and Previous,
// the marks and the focus stay as the user left them.
class Playback {
public:
    Playback(EntryList &list, DocumentState &state, MediaPlayerControl &player);
    ~Playback();
    Playback(const Playback &) = delete;
    Playback &operator=(const Playback &) = delete;

    // Plays entry index, as the user starts playback: clears the selection,
    // hands the entry to the player, then selects the entry, which becomes
    // the play position. Does nothing for an index that names no entry. The
    // entry's text stays as it is; a relative path is handed on taken from
    // the playlist's folder (see entrySource).
    void play(int index);

    // Plays the list's current entry, as a double-click on the list does.
    // With no current entry nothing plays and the play position stands
    // before the first entry.
    void playCurrentEntry();

    // The player finished its item: the next entry plays, the first after
    // the last. After Clear (or with an empty list) the player is emptied
    // instead.
    void playNextAfterEnd();

    // The user's Next and Previous: the entry after or before the play
    // position plays, going round at either end, as at the end of an item.
    // With an empty list, or after Clear, they do nothing.
    void playNext();
    void playPrevious();

    // Plays the entry at the play position, or, when it was removed, the one
    // that took its place; the first when there is no position yet. The
    // selection stays as it is. Does nothing with an empty list or after
    // Clear.
    void playAtPosition();

    // There is a list and a place in it to move on from (not after Clear):
    // Next, Previous and playAtPosition() have something to play.
    bool canMoveOn() const;

    // The player's item began to play.
    void itemStarted();

    // The player could not open or play its item. Playback moves on to the
    // next entry as at the end of an item, until every entry has failed
    // since an item last began to play; then it stops there, leaving the
    // last failure on show.
    void playNextAfterFailure();

    // A pass over entries the player refuses at once is under way (see
    // below).
    bool isPassingOver() const { return m_passPending; }

private:
    // Moves step (+1 or -1) from the play position and plays what is
    // there. Entries the player refuses at once are passed over here, each
    // counted as a failure, without handing them to the player: in slices
    // of bounded time, each from the event loop, so a long run of them
    // never holds up the window. The position moves with each slice, so an
    // edit made in between is followed.
    void moveOn(int step);
    void passOver(int step);
    void scheduleSlice(int step);
    int stepFrom(int row, bool removed, int step) const;

    EntryList &m_list;
    DocumentState &m_state;
    MediaPlayerControl &m_player;
    // Items that failed since one last began to play, or since playback was
    // started anew (Open, Add, a double-click, the end of an item, Next,
    // Previous).
    int m_failuresInRow = 0;
    // Anything played anew makes a slice still waiting moot.
    quint64 m_generation = 0;
    bool m_passPending = false;
    // Owns the queued slices: they go with this.
    QObject m_context;
};
