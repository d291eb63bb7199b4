#include "document/EntryList.h"

#include <algorithm>

EntryList::EntryList(QObject *parent) : QAbstractListModel(parent)
{
}

QString EntryList::text(int index) const
{
    return valid(index) ? m_store.text(index) : QString();
}

EntryText EntryList::textView(int index) const
{
    return valid(index) ? m_store.view(index) : EntryText();
}

void EntryList::append(EntryText text)
{
    // A text of this very list would move under its own copy.
    if (m_store.holds(text)) {
        const QString copy = text.toString();
        append(EntryText(copy));
        return;
    }
    // The memory is found before views are told of the new row, so running
    // out of it leaves the list and its views as they were.
    m_store.reserveFor(text);
    const int row = count();
    if (!inBatch())
        beginInsertRows(QModelIndex(), row, row);
    m_store.appendReserved(text);
    m_lastAppended = row;
    if (!inBatch())
        endInsertRows();
}

void EntryList::removeAt(int index)
{
    if (!valid(index))
        return;
    if (!inBatch())
        beginRemoveRows(QModelIndex(), index, index);
    if (m_store.isMarked(index))
        --m_markedCount;
    m_store.removeAt(index);
    if (m_lastAppended >= count())
        m_lastAppended = count() - 1;
    if (!inBatch())
        endRemoveRows();

    if (m_current == index) {
        m_current = -1;
        emit currentChanged(m_current);
    } else if (m_current > index) {
        --m_current;
        emit currentChanged(m_current);
    }

    // The entry after the removed one now stands at index: when the removed
    // one was played, it is the next to play.
    if (m_playRow == index && !m_playRowRemoved) {
        m_playRowRemoved = true;
        emit playRowChanged();
    } else if (m_playRow > index) {
        --m_playRow;
        emit playRowChanged();
    }
}

void EntryList::clear()
{
    resetContents([this] { m_store.clear(); });
    setPlayRow(-1, true);
}

void EntryList::replaceAll(EntryStore &&entries)
{
    resetContents([&] {
        m_store = std::move(entries);
        entries.clear();
    });
    setPlayRow(-1, true);
}

void EntryList::setPlayRow(int row, bool removed)
{
    if (row < -1)
        row = -1;
    if (row == m_playRow && removed == m_playRowRemoved)
        return;
    const int previous = playingEntry();
    m_playRow = row;
    m_playRowRemoved = removed;
    notifyPlaying(previous);
    emit playRowChanged();
}

void EntryList::notifyPlaying(int previous)
{
    if (inBatch())
        return;
    const int now = playingEntry();
    if (previous == now)
        return;
    if (valid(previous))
        emit dataChanged(index(previous), index(previous), {PlayingRole});
    if (valid(now))
        emit dataChanged(index(now), index(now), {PlayingRole});
}

template <typename Change>
void EntryList::resetContents(Change change)
{
    if (!inBatch())
        beginResetModel();
    change();
    m_markedCount = 0;
    for (int i = 0; i < count(); ++i)
        m_markedCount += m_store.isMarked(i) ? 1 : 0;
    m_lastAppended = count() - 1;
    const bool hadCurrent = m_current != -1;
    m_current = -1;
    if (!inBatch())
        endResetModel();
    if (hadCurrent)
        emit currentChanged(m_current);
}

void EntryList::reorder(const QVector<int> &order)
{
    Q_ASSERT(order.size() == count());
    rebuildFrom(order);
}

void EntryList::removeMarked()
{
    QVector<int> kept;
    kept.reserve(count() - m_markedCount);
    for (int i = 0; i < count(); ++i) {
        if (!m_store.isMarked(i))
            kept.append(i);
    }
    rebuildFrom(kept);
}

void EntryList::rebuildFrom(const QVector<int> &rows)
{
    // Where the play position lands: the place its entry comes to, or, when
    // that entry is left out, the place of the first kept entry after it
    // (rows keeps the order of the entries it keeps whenever it drops any).
    int playRow = m_playRow;
    bool playRowRemoved = m_playRowRemoved;
    if (m_playRow >= 0 && (m_playRow < count() || m_playRowRemoved)) {
        int keptBefore = 0;
        int landed = -1;
        for (int k = 0; k < rows.size(); ++k) {
            if (rows[k] == m_playRow)
                landed = k;
            else if (rows[k] < m_playRow)
                ++keptBefore;
        }
        if (landed >= 0) {
            playRow = landed;
        } else {
            playRow = keptBefore;
            playRowRemoved = true;
        }
    }

    EntryStore rebuilt;
    qsizetype bytes = 0;
    for (const int from : rows)
        bytes += EntryStore::bytesNeeded(m_store.view(from));
    rebuilt.reserveFor(rows.size(), bytes);
    for (const int from : rows)
        rebuilt.appendReserved(m_store.view(from));
    replaceAll(std::move(rebuilt));
    setPlayRow(playRow, playRowRemoved);
}

bool EntryList::isMarked(int index) const
{
    return valid(index) && m_store.isMarked(index);
}

void EntryList::setMarked(int index, bool marked)
{
    if (!valid(index) || m_store.isMarked(index) == marked)
        return;
    m_store.setMarked(index, marked);
    m_markedCount += marked ? 1 : -1;
    notifyRows(index, index);
}

void EntryList::setCurrent(int index)
{
    if (!valid(index))
        index = -1;
    if (index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    if (previous != -1)
        notifyRows(previous, previous);
    if (index != -1)
        notifyRows(index, index);
    emit currentChanged(m_current);
}

void EntryList::markOnlyRange(int first, int last)
{
    if (count() == 0)
        return;
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    int changedFirst = -1;
    int changedLast = -1;
    for (int i = 0; i < count(); ++i) {
        const bool wanted = i >= first && i <= last;
        if (m_store.isMarked(i) != wanted) {
            m_store.setMarked(i, wanted);
            if (changedFirst == -1)
                changedFirst = i;
            changedLast = i;
        }
    }
    m_markedCount = last >= first ? last - first + 1 : 0;
    if (changedFirst != -1)
        notifyRows(changedFirst, changedLast);
}

void EntryList::markRange(int first, int last)
{
    if (count() == 0)
        return;
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    int changedFirst = -1;
    int changedLast = -1;
    for (int i = first; i <= last; ++i) {
        if (!m_store.isMarked(i)) {
            m_store.setMarked(i, true);
            ++m_markedCount;
            if (changedFirst == -1)
                changedFirst = i;
            changedLast = i;
        }
    }
    if (changedFirst != -1)
        notifyRows(changedFirst, changedLast);
}

void EntryList::unmarkAll()
{
    if (m_markedCount == 0)
        return;
    int changedFirst = -1;
    int changedLast = -1;
    for (int i = 0; i < count() && m_markedCount > 0; ++i) {
        if (m_store.isMarked(i)) {
            m_store.setMarked(i, false);
            --m_markedCount;
            if (changedFirst == -1)
                changedFirst = i;
            changedLast = i;
        }
    }
    if (changedFirst != -1)
        notifyRows(changedFirst, changedLast);
}

void EntryList::beginBatch()
{
    if (m_batchDepth++ == 0)
        beginResetModel();
}

void EntryList::endBatch()
{
    if (m_batchDepth == 0)
        return;
    if (--m_batchDepth == 0)
        endResetModel();
}

int EntryList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

// What a view shows of an entry. An entry can be any length; laying out a
// row of megabytes of text would stall the view for seconds, and no screen
// shows that much, so very long entries are shown cut short. The entry
// itself stays whole.
QString EntryList::shownText(EntryText text)
{
    constexpr int kLongestShown = 4096;
    if (text.size() <= kLongestShown)
        return text.toString();
    return text.first(kLongestShown).toString() + QChar(0x2026);
}

QVariant EntryList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valid(index.row()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return shownText(m_store.view(index.row()));
    case MarkedRole:
        return m_store.isMarked(index.row());
    case CurrentRole:
        return index.row() == m_current;
    case PlayingRole:
        return index.row() == playingEntry();
    default:
        return QVariant();
    }
}

Qt::ItemFlags EntryList::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Entries are shown, not edited in place; the marks are ours, so the
    // view's own selection is not used.
    return Qt::ItemIsEnabled;
}

void EntryList::notifyRows(int first, int last)
{
    if (inBatch())
        return;
    emit dataChanged(index(first), index(last), {MarkedRole, CurrentRole});
}

void EntryList::appendAll(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    qsizetype bytes = 0;
    for (const QString &text : texts)
        bytes += EntryStore::bytesNeeded(text);
    m_store.reserveFor(texts.size(), bytes);
    const int first = count();
    const int last = first + int(texts.size()) - 1;
    if (!inBatch())
        beginInsertRows(QModelIndex(), first, last);
    for (const QString &text : texts)
        m_store.appendReserved(text);
    m_lastAppended = last;
    if (!inBatch())
        endInsertRows();
}
