#pragma once

#include "commands/MovedOrder.h"

#include <QBitArray>
#include <QStringList>
#include <QUndoCommand>
#include <QVector>

class EntryList;
class QUndoStack;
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
//    their texts while it is done; Clear keeps the marks and all texts while
//    it is done.
class ListEdit : public QUndoCommand {
public:
    void undo() final;
    void redo() final;

    // The memory the edit holds, in bytes, to keep an eye on it.
    virtual qint64 bytes() const = 0;

protected:
    // The list as it stands now is the one before the edit; listEmptyAfter
    // is the flag the edit leaves.
    ListEdit(EntryList &list, DocumentState &state, bool listEmptyAfter);

    virtual void undoEntries() = 0;
    virtual void redoEntries() = 0;

    // The play position as it stands now is the one the edit leaves: for a
    // command that plays an entry once the edit is made.
    void keepPlayPositionAfter();

    EntryList &m_list;
    const QBitArray m_marksBefore;

private:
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
    bool m_made = false;
    DocumentState &m_state;
    const bool m_listEmptyBefore;
    const bool m_listEmptyAfter;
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
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    // While done: the removed entries' texts one after the other, and where
    // each ends. One block rather than a string per entry, since Remove of
    // every other entry of a long list removes thousands.
    QString m_removedText;
    QVector<qsizetype> m_removedEnds;
};

// Clear: every entry goes, and the list counts as empty.
class ClearEntries : public ListEdit {
public:
    ClearEntries(EntryList &list, DocumentState &state);
    qint64 bytes() const override;

protected:
    void undoEntries() override;
    void redoEntries() override;

private:
    QStringList m_cleared; // while done
};

// The memory the edits of a history hold, in bytes.
qint64 bytesHeld(const QUndoStack &history);
