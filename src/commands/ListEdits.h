#pragma once

#include "commands/MovedOrder.h"
#include "document/EntryList.h"
#include "document/EntryStore.h"

#include <QBitArray>
#include <QStringList>
#include <QUndoCommand>
#include <QVector>

class QUndoStack;
class WorkProgress;
class WorkProgressScope;
struct DocumentState;

// The edits of the entry list as undo commands: redo() makes the edit and
// undo() takes it back, each with the entries, their marks and the
// empty-list flag exactly as they were, and each rebuilding the list at most
// once, in one batch, so views are told once.
//
// The play position (EntryList::playRow()) follows its entry through each
// edit. When nothing has played since, undo puts back the position as it
// stood before the edit and redo the one after it, so an entry that an edit
// removed while it played is the playing one again once the edit is undone.
//
// An edit keeps only what the list does not hold at that moment, so the
// history does not copy the list per step:
//  - a move keeps the marks before it, one bit per entry, and how it moved;
//  - an append keeps the marks before and after; the appended texts only
//    while it is undone;
//  - Remove keeps the marks before, which name the removed entries, and
//    those entries while it is done; Clear takes the list's entries over,
//    as they lie, while it is done, and keeps the marks before.
// The entries an edit keeps carry their titles, lengths and kept lines.
//
// Running out of memory changes nothing: an edit, its undo and its redo
// each find all the memory they need before they change the list, and
// otherwise throw std::bad_alloc with the entries, their marks, the
// current entry and the empty-list flag as they were. So does making an
// edit (it takes the marks). An edit of a long list shows its progress, with
// no way to stop it halfway.
class ListEdit : public QUndoCommand {
public:
    void undo() final;
    void redo() final;

    // The memory the edit holds, in bytes, to keep an eye on it.
    virtual qint64 bytes() const = 0;

    // Where undo and redo show the progress of a long change of the list.
    void showProgressIn(WorkProgress &progress) { m_progress = &progress; }
    // Whether the edit stands made: after a redo, and until an undo.
    bool isMade() const { return m_made; }

protected:
    // The list as it stands now is the one before the edit; listEmptyAfter
    // is the flag the edit leaves.
    ListEdit(EntryList &list, DocumentState &state, bool listEmptyAfter);

    // Each makes its whole change, or throws std::bad_alloc having changed
    // nothing.
    virtual void undoEntries() = 0;
    virtual void redoEntries() = 0;

    // For the rebuilds of undoEntries() and redoEntries(): tells the
    // progress shown, if any.
    RebuildProgress rebuildProgress();

    // The play position as it stands now is the one the edit leaves: for a
    // command that plays an entry once the edit is made.
    void keepPlayPositionAfter();

    EntryList &m_list;
    const QBitArray m_marksBefore;

private:
    template <typename Change>
    void watched(Change change);

    struct PlayPosition {
        int row = -1;
        bool removed = false;
        bool operator==(const PlayPosition &other) const { return row == other.row && removed == other.removed; }
    };
    PlayPosition playPosition() const;
    void setPlayPosition(const PlayPosition &position);

    PlayPosition m_playBefore;
    PlayPosition m_playAfter;
    bool m_playBeforeHolds = false;
    // Whether redo() ran once: the first one makes the edit.
    bool m_madeOnce = false;
    DocumentState &m_state;
    const bool m_listEmptyBefore;
    const bool m_listEmptyAfter;
    bool m_made = false;
    WorkProgress *m_progress = nullptr;
    WorkProgressScope *m_watch = nullptr; // while undo or redo runs
};

// Up, Down or a drag of the marked entries (see movedOrder()). The order is
// worked out once, here, for the first redo; later redos and every undo
// work it out again from the marks, so a step holds one bit per entry.
class MoveEntries : public ListEdit {
public:
    MoveEntries(EntryList &list, DocumentState &state, MoveKind kind, int row = 0);

    // Whether the move would leave every entry where it is.
    bool keepsEveryEntryInPlace() const;
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    MoveKind m_kind;
    int m_row;
    QVector<int> m_order; // until the first redo
};

// Entries appended at the end: by Add, the folder search or a drop.
class AppendEntries : public ListEdit {
public:
    AppendEntries(EntryList &list, DocumentState &state, const QStringList &texts, bool listEmptyAfter);

    // Adding plays the last entry, which moves the marks and the play
    // position: each later redo puts back the marks and the position as
    // they stand when this is called, once the command that pushed the edit
    // is done.
    void keepMarksAfter();
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    QBitArray m_marksAfter;
    bool m_marksAfterKept = false;
    QStringList m_appended; // before the first redo, and while undone
};

// Remove: the marked entries go, in one filtered rebuild; none is marked
// after.
class RemoveEntries : public ListEdit {
public:
    RemoveEntries(EntryList &list, DocumentState &state);
    // The entries at rows (in order) go instead, whatever their marks: the
    // others keep theirs, and the entry playing stays the one playing.
    RemoveEntries(EntryList &list, DocumentState &state, const QVector<int> &rows);
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    // While done: the removed entries, in the list's own compact form,
    // with their titles, lengths and kept lines, since Remove of every other
    // entry of a long list removes thousands; what the playlist said of them
    // is shared with the list, not copied.
    EntryStore m_removed;
    // The entries that go: the marks before, or the rows given.
    QBitArray m_goes;
    bool m_byRows = false;
};

// The whole list in another order, as EntryList::reorder takes it: by path,
// by title, reversed. Marks go with their entries, and the entry playing
// stays the one playing.
class ReorderEntries : public ListEdit {
public:
    ReorderEntries(EntryList &list, DocumentState &state, QVector<int> order);
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    QVector<int> m_order;
};

// New texts for some entries, in one rebuild: paths made relative or
// absolute, missing entries pointed at the files found. The entries keep
// their places and marks.
class RewriteEntries : public ListEdit {
public:
    // texts[k] becomes the text of the entry at rows[k].
    RewriteEntries(EntryList &list, DocumentState &state, QVector<int> rows, QStringList texts);
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    // Puts m_texts in place and keeps the texts they replace instead.
    void swapTexts();

    QVector<int> m_rows;
    // The texts not in the list: the new ones while undone, the old ones
    // while done.
    QStringList m_texts;
};

// Clear: every entry goes, and the list counts as empty. The entries are
// taken over, not copied: Clear needs no memory of its own, however long
// the list.
class ClearEntries : public ListEdit {
public:
    ClearEntries(EntryList &list, DocumentState &state);
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    EntryStore m_cleared; // while done
};

// The memory the edits of a history hold, in bytes.
qint64 bytesHeld(const QUndoStack &history);
