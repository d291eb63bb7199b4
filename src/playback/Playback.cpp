#include "playback/Playback.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "playback/EntrySource.h"
#include "playback/MediaPlayerControl.h"

#include <QFileInfo>
#include <QUrl>
#include <QElapsedTimer>
#include <QMetaObject>

namespace {

// How long one slice of a pass may hold the event loop, and how many
// entries it looks at between two looks at the clock.
constexpr qint64 kSliceNs = 4'000'000;
constexpr int kEntriesPerClockCheck = 64;

} // namespace

Playback::Playback(EntryList &list, DocumentState &state, MediaPlayerControl &player)
    : m_list(list), m_state(state), m_player(player)
{
}

Playback::~Playback() = default;

void Playback::play(int index)
{
    if (index < 0 || index >= m_list.count())
        return;
    // Whoever plays an entry starts a new round: the entries that failed
    // before get their chance again.
    m_failuresInRow = 0;
    ++m_generation;
    m_passPending = false;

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
    m_list.setPlayRow(index);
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
    const int current = m_list.current();
    if (current < 0) {
        ++m_generation;
        m_passPending = false;
        m_list.setPlayRow(-1);
        return;
    }
    play(current);
}

int Playback::stepFrom(int row, bool removed, int step) const
{
    const int n = m_list.count();
    // A removed entry's place is held by the entry after it: that is the
    // next one, and the one before it the previous.
    int next = removed && step > 0 ? row : row + step;
    if (next >= n)
        next = 0;
    if (next < 0)
        next = n - 1;
    return next;
}

void Playback::playNextAfterEnd()
{
    m_failuresInRow = 0;
    moveOn(+1);
}

bool Playback::canMoveOn() const
{
    return m_list.count() > 0 && !(m_list.playRow() < 0 && m_list.playRowRemoved());
}

void Playback::playAtPosition()
{
    if (!canMoveOn())
        return;
    m_failuresInRow = 0;
    const int playing = m_list.playingEntry();
    if (playing < 0 || playing >= m_list.count()) {
        // Step forward from where the entry stood, or from before the first.
        moveOn(+1);
        return;
    }
    ++m_generation;
    m_passPending = false;
    m_player.setSource(entrySource(m_list.text(playing), entryBaseFolder(m_state)));
}

void Playback::playNext()
{
    if (!canMoveOn())
        return;
    m_failuresInRow = 0;
    moveOn(+1);
}

void Playback::playPrevious()
{
    if (!canMoveOn())
        return;
    m_failuresInRow = 0;
    moveOn(-1);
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
    // After Clear nothing plays next, failed or not.
    if (!canMoveOn())
        return;
    moveOn(+1);
}

void Playback::moveOn(int step)
{
    ++m_generation;
    m_passPending = false;
    if (!canMoveOn()) {
        m_player.setSource(QString());
        return;
    }
    passOver(step);
}

void Playback::passOver(int step)
{
    const QString baseFolder = entryBaseFolder(m_state);
    QElapsedTimer clock;
    clock.start();
    int row = stepFrom(m_list.playRow(), m_list.playRowRemoved(), step);
    for (int looked = 1;; ++looked) {
        const QString source = entrySource(m_list.text(row), baseFolder);
        if (!m_player.refusesAtOnce(source)) {
            m_list.setPlayRow(row);
            m_player.setSource(source);
            return;
        }
        ++m_failuresInRow;
        if (m_failuresInRow >= m_list.count()) {
            // A full round of failures: the player shows the last one and
            // reports it, which ends the round.
            m_list.setPlayRow(row);
            m_player.setSource(source);
            return;
        }
        if (looked % kEntriesPerClockCheck == 0 && clock.nsecsElapsed() >= kSliceNs) {
            // Time to let the window breathe; the position stands on the
            // last entry passed over, so edits carry it along.
            m_list.setPlayRow(row);
            scheduleSlice(step);
            return;
        }
        row = stepFrom(row, false, step);
    }
}

void Playback::scheduleSlice(int step)
{
    const quint64 generation = m_generation;
    m_passPending = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this, generation, step] {
            if (generation != m_generation || !m_passPending)
                return;
            m_passPending = false;
            if (!canMoveOn() || m_failuresInRow >= m_list.count())
                return;
            passOver(step);
        },
        Qt::QueuedConnection);
}
