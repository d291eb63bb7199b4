#pragma once

#include <QtGlobal>

#include <new>

// Makes room for size values in a Qt list, or throws std::bad_alloc with the
// list unchanged. QList's own reserve() leaves the room unmade without a
// word when memory runs out, and the appends after it then fail where they
// cannot be caught; a list that long work fills is made room for here.
template <typename List>
void reserveWhole(List &list, qsizetype size)
{
    list.reserve(size);
    if (list.capacity() < size)
        throw std::bad_alloc();
}
