#pragma once

#include "document/EntryList.h"

#include <QString>

// The marks of a list as one character per entry: 'x' marked, '.' not.
inline QString marksOf(const EntryList &list)
{
    QString out;
    for (int i = 0; i < list.count(); ++i)
        out += list.isMarked(i) ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}
