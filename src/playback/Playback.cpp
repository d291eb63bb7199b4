#include "playback/Playback.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "playback/EntrySource.h"
#include "playback/MediaPlayerControl.h"

Playback::Playback(EntryList &lstPlayList, DocumentState &state, MediaPlayerControl &mpPlayer)
    : m_list(lstPlayList), m_state(state), m_player(mpPlayer)
{
}

void Playback::PlayFile(int intIndex)
{
    // Whoever plays an entry starts a new round: the entries that failed
    // before get their chance again.
    m_failuresInRow = 0;
    playEntry(intIndex);
}

void Playback::playEntry(int intIndex)
{
    if (intIndex < 0 || intIndex >= m_list.count())
        return;

    // With several entries selected every one is deselected; with exactly
    // one, only the current entry is, so a selected entry other than the
    // focused one stays selected.
    if (m_list.markedCount() > 1) {
        m_list.unmarkAll();
    } else if (m_list.markedCount() == 1) {
        if (m_list.current() >= 0)
            m_list.setMarked(m_list.current(), false);
    }

    // The source is set before the entry is selected.
    m_player.setSource(entrySource(m_list.text(intIndex), entryBaseFolder(m_state)));
    m_list.setMarked(intIndex, true);
}

void Playback::lstPlayList_DblClick()
{
    m_state.intPlayIndex = m_list.current();
    PlayFile(m_state.intPlayIndex);
}

void Playback::mpPlayer_EndOfStream()
{
    if (m_list.count() <= 0) {
        m_player.setSource(QString());
        return;
    }
    m_state.intPlayIndex = m_state.intPlayIndex + 1;
    if (m_state.intPlayIndex >= m_list.count())
        m_state.intPlayIndex = 0;
    PlayFile(m_state.intPlayIndex);
}

void Playback::mpPlayer_Started()
{
    m_failuresInRow = 0;
}

void Playback::mpPlayer_Error()
{
    ++m_failuresInRow;
    // A full round of failures: nothing in the list plays now, and trying
    // again would only go round for ever.
    if (m_list.count() <= 0 || m_failuresInRow >= m_list.count())
        return;
    m_state.intPlayIndex = m_state.intPlayIndex + 1;
    if (m_state.intPlayIndex >= m_list.count())
        m_state.intPlayIndex = 0;
    playEntry(m_state.intPlayIndex);
}
