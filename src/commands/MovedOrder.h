#pragma once

#include <QBitArray>
#include <QVector>

// The ways the marked entries can be moved as a whole.
enum class MoveKind {
    Up,    // every run one place towards the top
    Down,  // every run one place towards the bottom
    ToRow, // all marked entries, as one block in their order, to one place
};

// Where a move puts each entry, worked out from the marks alone: entry k of
// the list after the move is entry order[k] of the list before it. For
// ToRow, row is the place in the list before the move (0 to its count) in
// front of which the block lands.
//
// The one computation of every move: Up, Down and a drag reorder the list by
// it, and undo reorders it back, so a step keeps only the marks rather than
// the texts it moved. Linear in the number of entries. Throws
// std::bad_alloc when the memory for the order is not there.
QVector<int> movedOrder(const QBitArray &marks, MoveKind kind, int row = 0);

// Whether an order leaves every entry where it was.
bool keepsEveryEntryInPlace(const QVector<int> &order);
