#include "commands/MovedOrder.h"

#include "formats/ReserveWhole.h"

#include <algorithm>

namespace {

int endOfRun(const QBitArray &marks, int i)
{
    int j = i;
    while (j + 1 < marks.size() && marks.testBit(j + 1))
        ++j;
    return j;
}

// Up: the walk over the marks, entry by entry. An unmarked entry stays for
// now; a run takes the place of the single entry above it, which follows the
// run. A run at the top stays.
QVector<int> upOrder(const QBitArray &marks)
{
    const int n = int(marks.size());
    QVector<int> order;
    reserveWhole(order, n);
    int i = 0;
    while (i <= n - 1) {
        if (!marks.testBit(i)) {
            order.append(i);
            ++i;
            continue;
        }
        const int j = endOfRun(marks, i);
        if (i > 0)
            order.removeLast();
        for (int k = i; k <= j; ++k)
            order.append(k);
        if (i > 0)
            order.append(i - 1);
        i = j + 1;
    }
    return order;
}

// Down: the entry below a run goes first, then the run. The walk stops one
// short of the last entry, which comes last unless a run took it along; a
// run at the bottom stays.
QVector<int> downOrder(const QBitArray &marks)
{
    const int n = int(marks.size());
    QVector<int> order;
    reserveWhole(order, n);
    int i = 0;
    while (i < n - 1) {
        if (!marks.testBit(i)) {
            order.append(i);
            ++i;
            continue;
        }
        const int j = endOfRun(marks, i);
        if (j + 1 <= n - 1)
            order.append(j + 1);
        for (int k = i; k <= j; ++k)
            order.append(k);
        i = j + 2;
    }
    if (i == n - 1)
        order.append(n - 1);
    return order;
}

QVector<int> toRowOrder(const QBitArray &marks, int row)
{
    const int n = int(marks.size());
    row = std::clamp(row, 0, n);
    QVector<int> order;
    reserveWhole(order, n);
    for (int k = 0; k < row; ++k) {
        if (!marks.testBit(k))
            order.append(k);
    }
    for (int k = 0; k < n; ++k) {
        if (marks.testBit(k))
            order.append(k);
    }
    for (int k = row; k < n; ++k) {
        if (!marks.testBit(k))
            order.append(k);
    }
    return order;
}

} // namespace

QVector<int> movedOrder(const QBitArray &marks, MoveKind kind, int row)
{
    switch (kind) {
    case MoveKind::Up:
        return upOrder(marks);
    case MoveKind::Down:
        return downOrder(marks);
    case MoveKind::ToRow:
        return toRowOrder(marks, row);
    }
    return {};
}

bool keepsEveryEntryInPlace(const QVector<int> &order)
{
    for (int k = 0; k < order.size(); ++k) {
        if (order[k] != k)
            return false;
    }
    return true;
}
