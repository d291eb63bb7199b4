#include "commands/ListEdits.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"

#include <QUndoStack>

#include <algorithm>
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
    texts.reserve(std::max(0, list.count() - first));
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
    {
        EntryListBatch batch(m_list);
        undoEntries();
        if (untouched)
            setPlayPosition(m_playBefore);
    }
    m_playBefore = playPosition();
    m_playBeforeHolds = true;
    m_state.listEmpty = m_listEmptyBefore;
}

void ListEdit::redo()
{
    const PlayPosition before = playPosition();
    const bool untouched = m_made && before == m_playBefore;
    if (!m_made) {
        m_playBefore = before;
        m_playBeforeHolds = true;
    }
    {
        EntryListBatch batch(m_list);
        redoEntries();
        if (untouched)
            setPlayPosition(m_playAfter);
    }
    m_made = true;
    m_playAfter = playPosition();
    m_state.listEmpty = m_listEmptyAfter;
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
    QVector<int> back(order.size());
    for (int k = 0; k < order.size(); ++k)
        back[order[k]] = k;
    m_list.reorder(back);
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
    m_list.reorder(order);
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
    m_appended = textsOf(m_list, countBefore);
    // From the end, so no entry ahead of the removed one has to move.
    for (int i = m_list.count() - 1; i >= countBefore; --i)
        m_list.removeAt(i);
    setMarks(m_list, m_marksBefore);
}

void AppendEntries::redoEntries()
{
    Q_ASSERT(m_list.count() == m_marksBefore.size());
    // As appending them one by one, with the views told once: a dropped
    // folder may bring thousands.
    m_list.appendAll(m_appended);
    m_appended = QStringList();
    // The first time the marks are the list's own, the appended entries
    // unmarked, and those are the marks a later redo puts back unless the
    // command kept others.
    if (m_marksAfterKept) {
        setMarks(m_list, m_marksAfter);
    } else {
        m_marksAfter = marksOf(m_list);
        m_marksAfterKept = true;
    }
}

RemoveEntries::RemoveEntries(EntryList &list, DocumentState &state) : ListEdit(list, state, state.listEmpty)
{
}

qint64 RemoveEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + qint64(m_removedText.capacity()) * qint64(sizeof(QChar))
           + qint64(m_removedEnds.capacity()) * qint64(sizeof(qsizetype));
}

void RemoveEntries::undoEntries()
{
    const QStringList kept = textsOf(m_list);
    const int n = int(m_marksBefore.size());
    Q_ASSERT(kept.size() + m_removedEnds.size() == n);
    QStringList texts;
    texts.reserve(n);
    int nextKept = 0;
    int nextRemoved = 0;
    for (int i = 0; i < n; ++i) {
        if (!m_marksBefore.testBit(i)) {
            texts.append(kept[nextKept++]);
            continue;
        }
        const qsizetype begin = nextRemoved == 0 ? 0 : m_removedEnds[nextRemoved - 1];
        texts.append(m_removedText.mid(begin, m_removedEnds[nextRemoved] - begin));
        ++nextRemoved;
    }
    m_removedText = QString();
    m_removedEnds = QVector<qsizetype>();
    // The play position goes back to the place its entry takes again.
    int playRow = m_list.playRow();
    const bool playRowRemoved = m_list.playRowRemoved();
    if (playRow >= 0) {
        int kept = 0;
        int original = n;
        for (int i = 0; i < n; ++i) {
            if (m_marksBefore.testBit(i))
                continue;
            if (kept++ == playRow) {
                original = i;
                break;
            }
        }
        playRow = original;
    }
    m_list.clear();
    m_list.appendAll(texts);
    m_list.setPlayRow(playRow, playRowRemoved);
    setMarks(m_list, m_marksBefore);
}

void RemoveEntries::redoEntries()
{
    Q_ASSERT(m_list.count() == m_marksBefore.size());
    const int n = m_list.count();
    qsizetype size = 0;
    int removed = 0;
    for (int i = 0; i < n; ++i) {
        if (m_marksBefore.testBit(i)) {
            size += m_list.textView(i).size();
            ++removed;
        }
    }
    m_removedText.clear();
    m_removedText.reserve(size);
    m_removedEnds.clear();
    m_removedEnds.reserve(removed);
    for (int i = 0; i < n; ++i) {
        if (!m_marksBefore.testBit(i))
            continue;
        const EntryText text = m_list.textView(i);
        if (text.isLatin1())
            m_removedText.append(text.latin1());
        else
            m_removedText.append(text.utf16());
        m_removedEnds.append(m_removedText.size());
    }
    setMarks(m_list, m_marksBefore);
    m_list.removeMarked();
}

ClearEntries::ClearEntries(EntryList &list, DocumentState &state) : ListEdit(list, state, true)
{
}

qint64 ClearEntries::bytes() const
{
    return sizeof(*this) + bytesOf(m_marksBefore) + bytesOf(m_cleared);
}

void ClearEntries::undoEntries()
{
    Q_ASSERT(m_list.count() == 0);
    m_list.appendAll(m_cleared);
    m_cleared = QStringList();
    setMarks(m_list, m_marksBefore);
}

void ClearEntries::redoEntries()
{
    m_cleared = textsOf(m_list);
    m_list.clear();
}

qint64 bytesHeld(const QUndoStack &history)
{
    qint64 bytes = 0;
    for (int i = 0; i < history.count(); ++i)
        bytes += static_cast<const ListEdit *>(history.command(i))->bytes();
    return bytes;
}
