#include "document/EntryList.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

EntryList::EntryList(QObject *parent) : QAbstractListModel(parent)
{
}

QString EntryList::text(int index) const
{
    return valid(index) ? m_store.text(index) : QString();
}

QString EntryList::title(int index) const
{
    return valid(index) ? m_store.title(index).toString() : QString();
}

int EntryList::lengthSeconds(int index) const
{
    const qint32 ms = valid(index) ? m_store.lengthMs(index) : kUnknownLength;
    return ms < 0 ? -1 : ms / 1000;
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
    if (index < m_missing.size()) {
        const qsizetype n = m_missing.size();
        for (qsizetype i = index; i + 1 < n; ++i)
            m_missing.setBit(i, m_missing.testBit(i + 1));
        m_missing.resize(n - 1);
    }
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
    resetContents([this] {
        m_store.clear();
        m_missing.clear();
    });
    setPlayRow(-1, true);
}

void EntryList::replaceAll(EntryStore &&entries)
{
    resetContents([&] {
        m_store = std::move(entries);
        entries.clear();
        m_missing.clear();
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

EntryStore EntryList::takeAll()
{
    EntryStore taken;
    resetContents([&] {
        std::swap(taken, m_store);
        m_missing.clear();
    });
    setPlayRow(-1, true);
    return taken;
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

void EntryList::reorder(const QVector<int> &order, const RebuildProgress &progress)
{
    Q_ASSERT(order.size() == count());
    rebuildFrom(order.size(), [&](qsizetype k) { return order[k]; }, progress);
}

void EntryList::removeMarked(const RebuildProgress &progress)
{
    // The kept entries are found by walking the marks along with the
    // places asked for, which come in order: no list of places is made.
    int next = 0;
    rebuildFrom(
        count() - m_markedCount,
        [&](qsizetype k) {
            if (k == 0)
                next = 0;
            while (m_store.isMarked(next))
                ++next;
            return next++;
        },
        progress);
}

void EntryList::removeMarked(EntryStore &removed, const RebuildProgress &progress)
{
    // The removed entries are gathered first; should the rebuild then fail,
    // they are let go and the list is as it was.
    EntryStore taken;
    taken.shareNotesOf(m_store);
    EntryStore::Room room;
    for (int i = 0; i < count(); ++i) {
        if (m_store.isMarked(i))
            taken.addRoomFor(room, m_store, i);
    }
    taken.reserve(room);
    for (int i = 0; i < count(); ++i) {
        if (m_store.isMarked(i))
            taken.appendFrom(m_store, i);
    }
    removeMarked(progress);
    removed = std::move(taken);
}

void EntryList::restoreRemoved(const EntryStore &removed, const QBitArray &places, const RebuildProgress &progress)
{
    Q_ASSERT(places.size() == count() + removed.count());
    constexpr qsizetype kStep = 1 << 16;
    const qsizetype size = places.size();
    EntryStore rebuilt;
    rebuilt.shareNotesOf(m_store);
    EntryStore::Room room;
    for (int i = 0; i < count(); ++i)
        rebuilt.addRoomFor(room, m_store, i);
    for (int i = 0; i < removed.count(); ++i)
        rebuilt.addRoomFor(room, removed, i);
    rebuilt.reserve(room);
    int nextKept = 0;
    int nextRemoved = 0;
    for (qsizetype p = 0; p < size; ++p) {
        if (places.testBit(p))
            rebuilt.appendFrom(removed, nextRemoved++);
        else
            rebuilt.appendFrom(m_store, nextKept++);
        if (progress && p % kStep == kStep - 1)
            progress(p + 1, size);
    }
    // The play position goes back to the place its entry takes again: the
    // kept entry it names (past the last kept one: the end).
    int playRow = m_playRow;
    const bool playRowRemoved = m_playRowRemoved;
    if (playRow >= 0) {
        int kept = 0;
        int original = int(size);
        for (qsizetype p = 0; p < size; ++p) {
            if (places.testBit(p))
                continue;
            if (kept++ == playRow) {
                original = int(p);
                break;
            }
        }
        playRow = original;
    }
    replaceAll(std::move(rebuilt));
    setPlayRow(playRow, playRowRemoved);
}

template <typename RowAt>
void EntryList::rebuildFrom(qsizetype size, RowAt rowAt, const RebuildProgress &progress)
{
    // Progress is told every so many entries, twice over the list: once
    // while the room is counted, once while the texts are copied.
    constexpr qsizetype kStep = 1 << 16;
    const qint64 total = 2 * qint64(size);
    EntryStore rebuilt;
    rebuilt.shareNotesOf(m_store);
    EntryStore::Room room;
    for (qsizetype k = 0; k < size; ++k) {
        rebuilt.addRoomFor(room, m_store, rowAt(k));
        if (progress && k % kStep == kStep - 1)
            progress(k + 1, total);
    }
    rebuilt.reserve(room);
    // The findings go with their entries.
    QBitArray missing;
    const bool anyMissing = m_missing.count(true) > 0;
    if (anyMissing)
        missing.resize(size);
    // Where the play position lands: the place its entry comes to, or, when
    // that entry is left out, the place of the first kept entry after it
    // (the places keep the order of the entries kept whenever some go).
    const bool playFollows = m_playRow >= 0 && (m_playRow < count() || m_playRowRemoved);
    int landed = -1;
    int keptBefore = 0;
    for (qsizetype k = 0; k < size; ++k) {
        const int from = rowAt(k);
        rebuilt.appendFrom(m_store, from);
        if (anyMissing && isMissing(from))
            missing.setBit(k);
        if (playFollows) {
            if (from == m_playRow)
                landed = int(k);
            else if (from < m_playRow)
                ++keptBefore;
        }
        if (progress && k % kStep == kStep - 1)
            progress(size + k + 1, total);
    }
    int playRow = m_playRow;
    bool playRowRemoved = m_playRowRemoved;
    if (playFollows) {
        playRow = landed >= 0 ? landed : keptBefore;
        playRowRemoved = landed < 0 || m_playRowRemoved;
    }
    resetContents([&] {
        m_store = std::move(rebuilt);
        m_missing = std::move(missing);
    });
    setPlayRow(playRow, playRowRemoved);
}

void EntryList::rewrite(const QVector<int> &rows, const QStringList &texts)
{
    Q_ASSERT(rows.size() == texts.size());
    const int n = count();
    // The new text of each row, where it has one.
    QVector<int> rewritten(n, -1);
    for (qsizetype k = 0; k < rows.size(); ++k) {
        if (valid(rows[k]))
            rewritten[rows[k]] = int(k);
    }
    EntryStore rebuilt;
    rebuilt.shareNotesOf(m_store);
    EntryStore::Room room;
    for (int i = 0; i < n; ++i)
        rebuilt.addRoomFor(room, rewritten[i] < 0 ? m_store.view(i) : EntryText(texts[rewritten[i]]));
    rebuilt.reserve(room);
    for (int i = 0; i < n; ++i) {
        rebuilt.appendFrom(m_store, i, rewritten[i] < 0 ? m_store.view(i) : EntryText(texts[rewritten[i]]));
        rebuilt.setMarked(i, m_store.isMarked(i));
    }
    // A changed text may name another file: nothing is known of it until
    // it is checked again.
    for (int i = 0; i < n && i < m_missing.size(); ++i) {
        if (rewritten[i] >= 0)
            m_missing.clearBit(i);
    }
    if (!inBatch())
        beginResetModel();
    m_store = std::move(rebuilt);
    if (!inBatch())
        endResetModel();
}

bool EntryList::isMissing(int index) const
{
    return index >= 0 && index < m_missing.size() && m_missing.testBit(index);
}

void EntryList::setMissing(int first, const QBitArray &missing)
{
    if (first < 0 || missing.isEmpty() || first >= count())
        return;
    const int last = std::min(count() - 1, first + int(missing.size()) - 1);
    if (m_missing.size() < last + 1) {
        // Nothing to note, and nothing noted there to take back.
        if (missing.count(true) == 0)
            return;
        m_missing.resize(count());
    }
    int changedFirst = -1;
    int changedLast = -1;
    for (int i = first; i <= last; ++i) {
        const bool found = missing.testBit(i - first);
        if (m_missing.testBit(i) == found)
            continue;
        m_missing.setBit(i, found);
        if (changedFirst == -1)
            changedFirst = i;
        changedLast = i;
    }
    if (changedFirst != -1 && !inBatch())
        emit dataChanged(index(changedFirst), index(changedLast), {MissingRole});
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
//
// An entry that is a file URL is shown as the path it names, decoded: other
// players write names beyond ASCII percent-encoded. It stays as written.
QString EntryList::shownText(EntryText text, bool asPath)
{
    constexpr int kLongestShown = 4096;
    if (text.size() > kLongestShown)
        return text.first(kLongestShown).toString() + QChar(0x2026);
    const QLatin1String fileScheme("file:");
    if (asPath && text.size() > fileScheme.size() && (text.at(0) == QLatin1Char('f') || text.at(0) == QLatin1Char('F'))
        && text.first(fileScheme.size()).toString().compare(fileScheme, Qt::CaseInsensitive) == 0) {
        const QUrl url(text.toString());
        if (url.isValid() && url.isLocalFile())
            return QDir::toNativeSeparators(url.toLocalFile());
    }
    return text.toString();
}

QString EntryList::lengthText(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QVariant EntryList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valid(index.row()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return shownText(m_store.view(index.row()), true);
    case MarkedRole:
        return m_store.isMarked(index.row());
    case CurrentRole:
        return index.row() == m_current;
    case TitleRole:
        return shownText(m_store.title(index.row()), false);
    case LengthRole: {
        const int seconds = lengthSeconds(index.row());
        return seconds < 0 ? QVariant() : QVariant(seconds);
    }
    case MissingRole:
        return isMissing(index.row());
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
    EntryStore::Room room;
    for (const QString &text : texts)
        m_store.addRoomFor(room, text);
    m_store.reserve(room);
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
