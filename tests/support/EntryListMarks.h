#pragma once

#include "document/EntryList.h"

#include <QString>
#include <QStringList>

// The marks of a list as one character per entry: 'x' marked, '.' not.
inline QString marksOf(const EntryList &list)
{
    QString out;
    for (int i = 0; i < list.count(); ++i)
        out += list.isMarked(i) ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

// Lists are written as "A, [B], C": square brackets mark an entry.
inline void fillNotation(EntryList &list, const QString &notation)
{
    if (notation.isEmpty())
        return;
    for (QString item : notation.split(QStringLiteral(", "))) {
        const bool marked = item.startsWith('[');
        if (marked)
            item = item.mid(1, item.size() - 2);
        list.append(item);
        list.setMarked(list.lastAppendedIndex(), marked);
    }
}

inline QString notationOf(const EntryList &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << (list.isMarked(i) ? QStringLiteral("[%1]").arg(list.text(i)) : list.text(i));
    return items.join(QStringLiteral(", "));
}
