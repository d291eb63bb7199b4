#pragma once

#include "commands/MovedOrder.h"

#include <QBitArray>
#include <QStringList>
#include <QUndoStack>

class EntryList;
class ListStep;
struct DocumentState;

// The undo history of the entry list: one step for every command that
// changed it, undone and redone with the entries, their marks and the
// empty-list flag exactly as they were. The document counts as modified
// whenever the history stands anywhere but where the list was last opened,
// started anew or saved.
//
// A step keeps only what the list does not hold at that moment, so the
// history does not copy the list per step:
//  - a move (Up, Down, a drag) keeps the marks before it, one bit per
//    entry, and how it moved; the order is worked out again from them;
//  - an append (Add, the folder search, a drop) keeps the count and the
//    marks before and after; the appended texts only while it is undone;
//  - Remove keeps the marks before, which name the removed entries, and
//    their texts while it is done; Clear keeps the marks and all texts
//    while it is done.
// Undoing or redoing a step rebuilds the list at most once, in one batch.
class ListHistory {
public:
    ListHistory(EntryList &lstPlayList, DocumentState &state);
    ~ListHistory();
    ListHistory(const ListHistory &) = delete;
    ListHistory &operator=(const ListHistory &) = delete;

    QUndoStack &stack() { return m_stack; }

    // The list as it stands before a command; taken by the command just
    // before it runs and handed back once it is done.
    struct Before {
        QBitArray marks; // one per entry, so also the number of entries
        bool listEmpty = true;
        QStringList texts; // only for Remove (the marked) and Clear (all)
    };
    Before before() const;
    Before beforeRemove() const;
    Before beforeClear() const;

    // Each records what a command just did, as one step. A command that left
    // the entries and the empty-list flag as they were records nothing.
    void recordMove(const Before &before, MoveKind kind, int row = 0);
    void recordAppend(const Before &before);
    void recordRemove(const Before &before);
    void recordClear(const Before &before);

    void undo();
    void redo();

    // New and Open: nothing to undo, and the list as it stands is the one
    // that counts as unmodified.
    void startAfresh();
    // The list was written to its file.
    void saved();
    // Writing failed part of the way: the file may hold neither the list as
    // it stands nor as it was saved before, so no place in the history
    // counts as saved any more.
    void saveFailed();

    // The memory the steps hold, in bytes, to keep an eye on it.
    qint64 bytesHeld() const;

private:
    void push(ListStep *step);

    EntryList &m_list;
    DocumentState &m_state;
    QUndoStack m_stack;
};
