/*
 * Keeps the undo history of the entry list as steps recorded after the fact. A caller takes a
 * Before snapshot, lets the command change the list, then hands the snapshot to the matching
 * record function, which pushes a step unless nothing changed. Undo and redo rebuild the list from
 * the marks and texts a step holds, and set the modified flag from the stack's clean position.
 * Steps assume the list has the entries and order they left, so a change of either in between must
 * be recorded too or the history started afresh.
 */
#include "commands/ListHistory.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"

#include <QUndoCommand>

#include <algorithm>

namespace {

// The size of the result matters as well as its bits: it records how many entries the list had.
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
    // A first past the end would make the difference negative; the result is then an empty list.
    texts.reserve(std::max(0, list.count() - first));
    for (int i = first; i < list.count(); ++i)
        texts.append(list.text(i));
    return texts;
}

qint64 bytesOf(const QBitArray &bits)
{
    // Rounded up to whole bytes: 9 marks count as 2.
    return (bits.size() + 7) / 8;
}

qint64 bytesOf(const QStringList &texts)
{
    // Capacity, not size, so room reserved but unused is counted too.
    qint64 bytes = qint64(texts.capacity()) * qint64(sizeof(QString));
    for (const QString &text : texts)
        bytes += qint64(text.capacity()) * qint64(sizeof(QChar));
    return bytes;
}

} // namespace

// One step of the history. The command has already done its work when its
// step is pushed, so the push's own call of redo() does nothing.
class ListStep : public QUndoCommand {
public:
    // The flag after is read from the live state, so the command must have set blnListEmpty before
    // its step is made.
    ListStep(EntryList &list, DocumentState &state, const ListHistory::Before &before)
        : m_list(list), m_state(state), m_listEmptyBefore(before.listEmpty), m_listEmptyAfter(state.blnListEmpty)
    {
    }

    void undo() final
    {
        {
            // The inner scope ends the batch before the flag is put back.
            EntryListBatch batch(m_list);
            undoEntries();
        }
        m_state.blnListEmpty = m_listEmptyBefore;
    }

    void redo() final
    {
        if (m_pushing) {
            m_pushing = false;
            return;
        }
        {
            EntryListBatch batch(m_list);
            redoEntries();
        }
        m_state.blnListEmpty = m_listEmptyAfter;
    }

    virtual qint64 bytes() const = 0;

protected:
    // Called inside a batch. An implementation puts back entries and marks; the empty-list flag is
    // left to undo() and redo().
    virtual void undoEntries() = 0;
    virtual void redoEntries() = 0;

    EntryList &m_list;

private:
    DocumentState &m_state;
    bool m_listEmptyBefore;
    bool m_listEmptyAfter;
    bool m_pushing = true;
};

namespace {

// Up, Down or a drag of the marked entries. The marks before say which
// entries moved; with the kind of move they give the order again.
class MoveStep : public ListStep {
public:
    MoveStep(EntryList &list, DocumentState &state, const ListHistory::Before &before, MoveKind kind, int row)
        : ListStep(list, state, before), m_marks(before.marks), m_kind(kind), m_row(row)
    {
    }

    qint64 bytes() const override { return sizeof(*this) + bytesOf(m_marks); }

protected:
    void undoEntries() override
    {
        // Worked out from the saved marks, not the list's present ones, which may have changed
        // since the move.
        const QVector<int> order = movedOrder(m_marks, m_kind, m_row);
        Q_ASSERT(order.size() == m_list.count());
        // Entry k of the moved list came from place order[k].
        QVector<int> back(order.size());
        // Inverts the order. If C of A B C went to the front, order is 2 0 1 and back becomes 1 2
        // 0, which turns C A B into A B C again.
        for (int k = 0; k < order.size(); ++k)
            back[order[k]] = k;
        m_list.reorder(back);
        setMarks(m_list, m_marks);
    }

    void redoEntries() override
    {
        const QVector<int> order = movedOrder(m_marks, m_kind, m_row);
        Q_ASSERT(order.size() == m_list.count());
        QBitArray marks(order.size());
        for (int k = 0; k < order.size(); ++k) {
            // A mark travels with its entry: with order 2 0 1 and only entry 2 marked, bit 0 is
            // set.
            if (m_marks.testBit(order[k]))
                marks.setBit(k);
        }
        m_list.reorder(order);
        setMarks(m_list, marks);
    }

private:
    QBitArray m_marks;
    MoveKind m_kind;
    int m_row;
};

// Entries appended at the end: by Add, the folder search or a drop. Adding
// also plays, which changes marks, so the marks after are kept as well.
class AppendStep : public ListStep {
public:
    // The marks after come from the list itself, so this step must be made once the entries are
    // appended and playing has settled the marks.
    AppendStep(EntryList &list, DocumentState &state, const ListHistory::Before &before)
        : ListStep(list, state, before), m_marksBefore(before.marks), m_marksAfter(marksOf(list))
    {
    }

    qint64 bytes() const override
    {
        return sizeof(*this) + bytesOf(m_marksBefore) + bytesOf(m_marksAfter) + bytesOf(m_appended);
    }

protected:
    void undoEntries() override
    {
        // With 3 marks before and 5 entries now, the rows from 3 on are the appended ones.
        const int countBefore = int(m_marksBefore.size());
        Q_ASSERT(m_list.count() == m_marksAfter.size());
        // Copied before the removal below, since redo has no other source for these texts.
        m_appended = textsOf(m_list, countBefore);
        // From the end, so no entry ahead of the removed one has to move.
        for (int i = m_list.count() - 1; i >= countBefore; --i)
            m_list.removeAt(i);
        setMarks(m_list, m_marksBefore);
    }

    void redoEntries() override
    {
        Q_ASSERT(m_list.count() == m_marksBefore.size());
        m_list.appendAll(m_appended);
        // The list holds the texts again, so the step lets go of its copy.
        m_appended = QStringList();
        setMarks(m_list, m_marksAfter);
    }

private:
    QBitArray m_marksBefore;
    QBitArray m_marksAfter;
    QStringList m_appended; // while undone
};

// Remove: the marks before name the removed entries; none is marked after.
class RemoveStep : public ListStep {
public:
    // before must come from beforeRemove(): undo expects one text per marked entry, in list order.
    RemoveStep(EntryList &list, DocumentState &state, const ListHistory::Before &before)
        : ListStep(list, state, before), m_marks(before.marks), m_removed(before.texts)
    {
    }

    qint64 bytes() const override { return sizeof(*this) + bytesOf(m_marks) + bytesOf(m_removed); }

protected:
    void undoEntries() override
    {
        const QStringList kept = textsOf(m_list);
        const int n = int(m_marks.size());
        Q_ASSERT(kept.size() + m_removed.size() == n);
        QStringList texts;
        texts.reserve(n);
        int nextKept = 0;
        int nextRemoved = 0;
        // Merges two ordered lists by the marks: marks 0 1 0, kept A C and removed B give A B C.
        for (int i = 0; i < n; ++i)
            texts.append(m_marks.testBit(i) ? m_removed[nextRemoved++] : kept[nextKept++]);
        // Must be emptied, not only to save memory: redo appends to it.
        m_removed = QStringList();
        m_list.clear();
        m_list.appendAll(texts);
        setMarks(m_list, m_marks);
    }

    void redoEntries() override
    {
        const QStringList all = textsOf(m_list);
        Q_ASSERT(all.size() == m_marks.size());
        QStringList kept;
        // Splits by the marks saved with the step, so redo removes the same entries whatever is
        // marked now.
        for (int i = 0; i < all.size(); ++i)
            (m_marks.testBit(i) ? m_removed : kept).append(all[i]);
        m_list.clear();
        m_list.appendAll(kept);
    }

private:
    QBitArray m_marks;
    QStringList m_removed; // while done
};

// Clear: every entry and its mark.
class ClearStep : public ListStep {
public:
    // Undo restores just what before.texts holds, so the snapshot has to come from beforeClear().
    ClearStep(EntryList &list, DocumentState &state, const ListHistory::Before &before)
        : ListStep(list, state, before), m_marks(before.marks), m_cleared(before.texts)
    {
    }

    qint64 bytes() const override { return sizeof(*this) + bytesOf(m_marks) + bytesOf(m_cleared); }

protected:
    void undoEntries() override
    {
        Q_ASSERT(m_list.count() == 0);
        m_list.appendAll(m_cleared);
        m_cleared = QStringList();
        setMarks(m_list, m_marks);
    }

    void redoEntries() override
    {
        // Taken before the list is emptied, as undo appends these texts back.
        m_cleared = textsOf(m_list);
        m_list.clear();
    }

private:
    QBitArray m_marks;
    QStringList m_cleared; // while done
};

} // namespace

ListHistory::ListHistory(EntryList &lstPlayList, DocumentState &state) : m_list(lstPlayList), m_state(state)
{
}

ListHistory::~ListHistory() = default;

// Call it before the command touches the list. The texts stay empty here; only removing and
// clearing need them.
ListHistory::Before ListHistory::before() const
{
    Before before;
    before.marks = marksOf(m_list);
    before.listEmpty = m_state.blnListEmpty;
    return before;
}

ListHistory::Before ListHistory::beforeRemove() const
{
    // The local variable hides the method of the same name, hence this->.
    Before before = this->before();
    for (int i = 0; i < m_list.count(); ++i) {
        if (before.marks.testBit(i))
            before.texts.append(m_list.text(i));
    }
    return before;
}

ListHistory::Before ListHistory::beforeClear() const
{
    Before before = this->before();
    // Every text, marked or not.
    before.texts = textsOf(m_list);
    return before;
}

void ListHistory::push(ListStep *step)
{
    // The stack takes ownership, deletes any undone steps ahead of the current position and calls
    // redo() on the new one.
    m_stack.push(step);
}

void ListHistory::recordMove(const Before &before, MoveKind kind, int row)
{
    // A move that changes nothing, such as Up with only the first entry marked, would leave an
    // undo step with no visible effect.
    if (keepsEveryEntryInPlace(movedOrder(before.marks, kind, row)))
        return;
    push(new MoveStep(m_list, m_state, before, kind, row));
}

void ListHistory::recordAppend(const Before &before)
{
    // An unchanged count alone is not enough to skip: if the empty-list flag changed, a step is
    // still needed to put it back.
    if (m_list.count() == before.marks.size() && m_state.blnListEmpty == before.listEmpty)
        return;
    push(new AppendStep(m_list, m_state, before));
}

void ListHistory::recordRemove(const Before &before)
{
    // No texts means no entry was marked, so nothing was removed.
    if (before.texts.isEmpty())
        return;
    push(new RemoveStep(m_list, m_state, before));
}

void ListHistory::recordClear(const Before &before)
{
    // Clearing a list without entries still counts as a step when it changed the empty-list flag.
    if (before.marks.isEmpty() && m_state.blnListEmpty == before.listEmpty)
        return;
    push(new ClearStep(m_list, m_state, before));
}

void ListHistory::undo()
{
    // Returning early also keeps blnModified as it is when there is nothing to undo.
    if (!m_stack.canUndo())
        return;
    m_stack.undo();
    // Undoing back to the saved position makes the document unmodified again; undoing past it
    // makes it modified.
    m_state.blnModified = !m_stack.isClean();
}

void ListHistory::redo()
{
    if (!m_stack.canRedo())
        return;
    m_stack.redo();
    m_state.blnModified = !m_stack.isClean();
}

void ListHistory::startAfresh()
{
    // Deletes every step and leaves the stack clean; blnModified is not touched here.
    m_stack.clear();
}

void ListHistory::saved()
{
    // Marks the current position as the one that undo() and redo() compare against.
    m_stack.setClean();
}

void ListHistory::saveFailed()
{
    // No position counts as clean after this, so undo and redo report the document modified until
    // saved() or startAfresh() is called.
    m_stack.resetClean();
}

qint64 ListHistory::bytesHeld() const
{
    qint64 bytes = 0;
    // Covers undone steps still waiting for redo as well. The cast relies on push() accepting
    // nothing but a ListStep.
    for (int i = 0; i < m_stack.count(); ++i)
        bytes += static_cast<const ListStep *>(m_stack.command(i))->bytes();
    return bytes;
}
