#include "commands/MovedOrder.h"

#include <algorithm>

namespace {

int endOfRun(const QBitArray &marks, int i)
{
    int j = i;
    while (j + 1 < marks.size() && marks.testBit(j + 1))
        ++j;
    return j;
}

// The same walk as MoveSelectedUp, over indexes.
QVector<int> upOrder(const QBitArray &marks)
{
    const int n = int(marks.size());
    QVector<int> order;
    order.reserve(n);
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

// The same walk as MoveSelectedDown, over indexes.
QVector<int> downOrder(const QBitArray &marks)
{
    const int n = int(marks.size());
    QVector<int> order;
    order.reserve(n);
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
    order.reserve(n);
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
