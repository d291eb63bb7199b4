#pragma once

#include "commands/EntryTexts.h"

#include <QVector>

// New orders for a whole list, as EntryList::reorder takes them: the entry
// now at order[p] comes to place p. Nothing is changed here.

// By the entries' texts in natural order (see naturalCompare): "Track 2"
// before "Track 10", case ignored. Entries that compare equal keep their
// order.
QVector<int> orderByPath(const EntryTexts &entries);

// The same by title, titles.at(row) being the title of the entry in that row;
// an entry without one (an empty title) by its file name, the part of its
// text after the last "/" or "\".
QVector<int> orderByTitle(const EntryTexts &entries, const EntryTexts &titles);

// Last entry first.
QVector<int> reversedOrder(int count);
