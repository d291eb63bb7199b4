#include "commands/ListEdits.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "formats/ReserveWhole.h"
#include "platform/WorkProgress.h"

#include <QUndoStack>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

QBitArray marksOf(const EntryList &list)
{
    const int n = list.count();
    QBitArray marks(n);
    for (int i = 0; i < n; ++i) {
        if (list.isMarked(i))
            marks.setBit(i);
    }
    return marks;
}

// Sets every entry's mark as given; entries past the end of marks are
// unmarked.
void setMarks(EntryList &list, const QBitArray &marks)
{
    const int n = list.count();
    for (int i = 0; i < n; ++i)
        list.setMarked(i, i < marks.size() && marks.testBit(i));
}

QStringList textsOf(const EntryList &list, int first = 0)
{
    QStringList texts;
    reserveWhole(texts, std::max(0, list.count() - first));
    for (int i = first; i < list.count(); ++i)
        texts.append(list.text(i));
    return texts;
}

qint64 bytesOf(const QBitArray &bits)
{
    return (bits.size() + 7) / 8;
}

qint64 bytesOf(const QStringList &texts)
{
    qint64 bytes = qint64(texts.capacity()) * qint64(sizeof(QString));
    for (const QString &text : texts)
        bytes += qint64(text.capacity()) * qint64(sizeof(QChar));
    return bytes;
}

} // namespace

ListEdit::ListEdit(EntryList &list, DocumentState &state, bool listEmptyAfter)
    : m_list(list),
      m_marksBefore(marksOf(list)),
      m_state(state),
      m_listEmptyBefore(state.listEmpty),
      m_listEmptyAfter(listEmptyAfter)
{
}

template <typename Change>
void ListEdit::watched(Change change)
{
    // A shorter list changes well within the half second before progress
    // shows.
    constexpr int kWatchedFrom = 1 << 16;
    std::optional<WorkProgressScope> watch;
    if (m_progress && std::max(m_list.count(), int(m_marksBefore.size())) >= kWatchedFrom)
        watch.emplace(*m_progress, QStringLiteral("Changing the playlist..."), WorkProgress::Stopping::NotOffered);
    m_watch = watch ? &*watch : nullptr;
    try {
        EntryListBatch batch(m_list);
        change();
    } catch (...) {
        m_watch = nullptr;
        throw;
    }
    m_watch = nullptr;
}

RebuildProgress ListEdit::rebuildProgress()
{
    if (!m_watch)
        return {};
    return [watch = m_watch](qint64 done, qint64 total) { watch->advance(done, total); };
}

ListEdit::PlayPosition ListEdit::playPosition() const
{
    return {m_list.playRow(), m_list.playRowRemoved()};
}

void ListEdit::setPlayPosition(const PlayPosition &position)
{
    m_list.setPlayRow(position.row, position.removed);
}

void ListEdit::keepPlayPositionAfter()
{
    // The command played an entry after the edit: the position before the
    // edit named an entry that no longer plays, so the first undo lets the
    // position follow the entry now playing instead.
    m_playAfter = playPosition();
    m_playBeforeHolds = false;
}

void ListEdit::undo()
{
    // Unless the player moved on since the edit, the position goes back to
    // where it stood; otherwise it follows its entry back.
    const bool untouched = m_playBeforeHolds && playPosition() == m_playAfter;
    watched([&] {
        undoEntries();
        if (untouched)
            setPlayPosition(m_playBefore);
    });
    m_playBefore = playPosition();
    m_playBeforeHolds = true;
    m_state.listEmpty = m_listEmptyBefore;
    m_made = false;
}

void ListEdit::redo()
{
    const PlayPosition before = playPosition();
    const bool untouched = m_madeOnce && before == m_playBefore;
    if (!m_madeOnce) {
        m_playBefore = before;
        m_playBeforeHolds = true;
    }
    watched([&] {
        redoEntries();
        if (untouched)
            setPlayPosition(m_playAfter);
    });
    m_madeOnce = true;
    m_playAfter = playPosition();
    m_state.listEmpty = m_listEmptyAfter;
    m_made = true;
}

MoveEntries::MoveEntries(EntryList &list, DocumentState &state, MoveKind kind, int row)
    : ListEdit(list, state, state.listEmpty), m_kind(kind), m_row(row), m_order(movedOrder(m_marksBefore, kind, row))
{
}

bool MoveEntries::keepsEveryEntryInPlace() const
{
    return ::keepsEveryEntryInPlace(m_order.isEmpty() ? movedOrder(m_marksBefore, m_kind, m_row) : m_order);
}

qint64 MoveEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + qint64(m_order.capacity()) * qint64(sizeof(int));
}

void MoveEntries::undoEntries()
{
    const QVector<int> order = movedOrder(m_marksBefore, m_kind, m_row);
    Q_ASSERT(order.size() == m_list.count());
    // Entry k of the moved list came from place order[k].
    QVector<int> back;
    reserveWhole(back, order.size());
    back.resize(order.size());
    for (int k = 0; k < order.size(); ++k)
        back[order[k]] = k;
    m_list.reorder(back, rebuildProgress());
    setMarks(m_list, m_marksBefore);
}

void MoveEntries::redoEntries()
{
    const QVector<int> order =
        m_order.isEmpty() ? movedOrder(m_marksBefore, m_kind, m_row) : std::exchange(m_order, {});
    Q_ASSERT(order.size() == m_list.count());
    QBitArray marks(order.size());
    for (int k = 0; k < order.size(); ++k) {
        if (m_marksBefore.testBit(order[k]))
            marks.setBit(k);
    }
    m_list.reorder(order, rebuildProgress());
    setMarks(m_list, marks);
}

AppendEntries::AppendEntries(EntryList &list, DocumentState &state, const QStringList &texts, bool listEmptyAfter)
    : ListEdit(list, state, listEmptyAfter), m_appended(texts)
{
}

void AppendEntries::keepMarksAfter()
{
    m_marksAfter = marksOf(m_list);
    m_marksAfterKept = true;
    keepPlayPositionAfter();
}

qint64 AppendEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + bytesOf(m_marksAfter) + bytesOf(m_appended);
}

void AppendEntries::undoEntries()
{
    const int countBefore = int(m_marksBefore.size());
    // The texts are copied out first; taking the entries out of the list
    // after that needs no memory.
    m_appended = textsOf(m_list, countBefore);
    // From the end, so no entry ahead of the removed one has to move.
    for (int i = m_list.count() - 1; i >= countBefore; --i)
        m_list.removeAt(i);
    setMarks(m_list, m_marksBefore);
}

void AppendEntries::redoEntries()
{
    Q_ASSERT(m_list.count() == m_marksBefore.size());
    // The first time the marks are the list's own, the appended entries
    // unmarked, and those are the marks a later redo puts back unless the
    // command kept others. Made before the list changes, as they need
    // memory.
    QBitArray marksAfter = m_marksAfter;
    if (!m_marksAfterKept) {
        marksAfter = marksOf(m_list);
        marksAfter.resize(m_list.count() + m_appended.size());
    }
    // As appending them one by one, with the views told once: a dropped
    // folder may bring thousands.
    m_list.appendAll(m_appended);
    m_appended = QStringList();
    m_marksAfter = std::move(marksAfter);
    m_marksAfterKept = true;
    setMarks(m_list, m_marksAfter);
}

RemoveEntries::RemoveEntries(EntryList &list, DocumentState &state)
    : ListEdit(list, state, state.listEmpty), m_goes(m_marksBefore)
{
}

RemoveEntries::RemoveEntries(EntryList &list, DocumentState &state, const QVector<int> &rows)
    : ListEdit(list, state, state.listEmpty), m_goes(list.count()), m_byRows(true)
{
    for (const int row : rows)
        m_goes.setBit(row);
}

qint64 RemoveEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + (m_byRows ? bytesOf(m_goes) : 0) + m_removed.bytes();
}

void RemoveEntries::undoEntries()
{
    Q_ASSERT(m_list.count() + m_removed.count() == m_goes.size());
    // The whole list is built beside the one shown, then takes its place.
    m_list.restoreRemoved(m_removed, m_goes, rebuildProgress());
    m_removed = EntryStore();
    setMarks(m_list, m_marksBefore);
}

void RemoveEntries::redoEntries()
{
    Q_ASSERT(m_list.count() == m_marksBefore.size());
    // The entries removed are those marked when the edit was made (or the
    // rows given); the user may have marked others since an undo. Should the
    // rebuild fail, the marks of the moment come back.
    const int n = m_list.count();
    const QBitArray marksNow = marksOf(m_list);
    setMarks(m_list, m_goes);
    try {
        m_list.removeMarked(m_removed, rebuildProgress());
    } catch (...) {
        setMarks(m_list, marksNow);
        throw;
    }
    if (!m_byRows)
        return;
    // The entries that stay keep their marks.
    int to = 0;
    for (int i = 0; i < n; ++i) {
        if (m_goes.testBit(i))
            continue;
        if (m_marksBefore.testBit(i))
            m_list.setMarked(to, true);
        ++to;
    }
}

ReorderEntries::ReorderEntries(EntryList &list, DocumentState &state, QVector<int> order)
    : ListEdit(list, state, state.listEmpty), m_order(std::move(order))
{
    Q_ASSERT(m_order.size() == list.count());
}

qint64 ReorderEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + qint64(m_order.capacity()) * qint64(sizeof(int));
}

void ReorderEntries::undoEntries()
{
    Q_ASSERT(m_order.size() == m_list.count());
    QVector<int> back;
    reserveWhole(back, m_order.size());
    back.resize(m_order.size());
    for (int p = 0; p < m_order.size(); ++p)
        back[m_order[p]] = p;
    m_list.reorder(back);
    setMarks(m_list, m_marksBefore);
}

void ReorderEntries::redoEntries()
{
    Q_ASSERT(m_order.size() == m_list.count());
    QBitArray marks(m_order.size());
    for (int p = 0; p < m_order.size(); ++p) {
        if (m_marksBefore.testBit(m_order[p]))
            marks.setBit(p);
    }
    m_list.reorder(m_order);
    setMarks(m_list, marks);
}

RewriteEntries::RewriteEntries(EntryList &list, DocumentState &state, QVector<int> rows, QStringList texts)
    : ListEdit(list, state, state.listEmpty), m_rows(std::move(rows)), m_texts(std::move(texts))
{
    Q_ASSERT(m_rows.size() == m_texts.size());
}

qint64 RewriteEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + qint64(m_rows.capacity()) * qint64(sizeof(int))
           + bytesOf(m_texts);
}

void RewriteEntries::swapTexts()
{
    QStringList replaced;
    replaced.reserve(m_texts.size());
    for (const int row : std::as_const(m_rows))
        replaced.append(m_list.text(row));
    m_list.rewrite(m_rows, m_texts);
    m_texts = std::move(replaced);
}

void RewriteEntries::undoEntries()
{
    swapTexts();
    setMarks(m_list, m_marksBefore);
}

void RewriteEntries::redoEntries()
{
    swapTexts();
    setMarks(m_list, m_marksBefore);
}

ClearEntries::ClearEntries(EntryList &list, DocumentState &state) : ListEdit(list, state, true)
{
}

qint64 ClearEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + m_cleared.bytes();
}

void ClearEntries::undoEntries()
{
    Q_ASSERT(m_list.count() == 0);
    m_list.replaceAll(std::move(m_cleared));
    m_cleared = EntryStore();
    setMarks(m_list, m_marksBefore);
}

void ClearEntries::redoEntries()
{
    m_cleared = m_list.takeAll();
}

qint64 bytesHeld(const QUndoStack &history)
{
    qint64 bytes = 0;
    for (int i = 0; i < history.count(); ++i)
        bytes += static_cast<const ListEdit *>(history.command(i))->bytes();
    return bytes;
}
