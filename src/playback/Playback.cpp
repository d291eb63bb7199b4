#include "playback/Playback.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "playback/EntrySource.h"
#include "playback/MediaPlayerControl.h"

#include <QFileInfo>
#include <QUrl>

Playback::Playback(EntryList &list, DocumentState &state, MediaPlayerControl &player)
    : m_list(list), m_state(state), m_player(player)
{
}

void Playback::play(int index)
{
    // Whoever plays an entry starts a new round: the entries that failed
    // before get their chance again.
    m_failuresInRow = 0;
    playEntry(index);
}

void Playback::playEntry(int index)
{
    if (index < 0 || index >= m_list.count())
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
    const QString source = entrySource(m_list.text(index), entryBaseFolder(m_state));
    QString title = m_list.title(index);
    if (title.isEmpty()) {
        const QUrl url(source);
        title = QFileInfo(url.isLocalFile() ? url.toLocalFile() : source).fileName();
    }
    m_player.setItemTitle(title);
    m_player.setSource(source);
    m_list.setMarked(index, true);
}

void Playback::playCurrentEntry()
{
    m_state.playIndex = m_list.current();
    play(m_state.playIndex);
}

void Playback::playNextAfterEnd()
{
    if (m_list.count() <= 0) {
        m_player.setSource(QString());
        return;
    }
    m_state.playIndex = m_state.playIndex + 1;
    if (m_state.playIndex >= m_list.count())
        m_state.playIndex = 0;
    play(m_state.playIndex);
}

void Playback::itemStarted()
{
    m_failuresInRow = 0;
}

void Playback::playNextAfterFailure()
{
    ++m_failuresInRow;
    // A full round of failures: nothing in the list plays now, and trying
    // again would only go round for ever.
    if (m_list.count() <= 0 || m_failuresInRow >= m_list.count())
        return;
    m_state.playIndex = m_state.playIndex + 1;
    if (m_state.playIndex >= m_list.count())
        m_state.playIndex = 0;
    playEntry(m_state.playIndex);
}
