#pragma once

#include "document/EntryStore.h"
#include "formats/EntryText.h"

#include <QAbstractListModel>
#include <QBitArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Told now and then how far a rebuild of a long list has come: done of
// total entries.
using RebuildProgress = std::function<void(qint64 done, qint64 total)>;

// The entries of a playlist in order, each with its selected mark, and the
// one entry that holds the focus mark (the current entry).
//
// The marks live here, one flag per entry, rather than in a
// QItemSelectionModel: a selection model keeps ranges and pays for every
// query by the number of ranges, which is far too slow for a long list with
// every other entry selected. Here reading, setting and counting marks cost
// O(1) and every whole-list operation O(N).
//
// The texts and marks are kept in an EntryStore, a few blocks of memory for
// the whole list rather than a string per entry; a text becomes a QString
// only when it is asked for, and views ask only for the rows they show.
//
// Indexes are 0-based ints; -1 means "no entry". There is no upper limit on
// the number of entries.
class EntryList : public QAbstractListModel {
    Q_OBJECT

public:
    // The data role that tells whether an entry is marked (a bool).
    static constexpr int MarkedRole = Qt::UserRole + 1;
    // The data role that tells whether an entry is the current entry.
    static constexpr int CurrentRole = Qt::UserRole + 2;
    // The entry's title (a QString, empty when it has none).
    static constexpr int TitleRole = Qt::UserRole + 3;
    // The entry's length in whole seconds (an int); no value when not known.
    static constexpr int LengthRole = Qt::UserRole + 4;
    // The data role that tells whether an entry was last found to name no
    // existing file (a bool).
    static constexpr int MissingRole = Qt::UserRole + 5;
    // The data role that tells whether an entry is the one being played.
    static constexpr int PlayingRole = Qt::UserRole + 6;

    explicit EntryList(QObject *parent = nullptr);

    // The list operations the commands use.
    int count() const { return m_store.count(); }
    QString text(int index) const;
    // The text of an entry where it lies, with no copy: valid until the list
    // next changes. Empty for an index that names no entry.
    EntryText textView(int index) const;
    void append(const QString &text) { append(EntryText(text)); }
    // Appends a copy of the text. If memory runs out, throws std::bad_alloc
    // and the list stays as it was.
    void append(EntryText text);
    int lastAppendedIndex() const { return m_lastAppended; }
    // The title a playlist gave the entry; empty when none or no entry.
    QString title(int index) const;
    // The length a playlist gave the entry, in whole seconds; -1 when not
    // known or no entry.
    int lengthSeconds(int index) const;
    // A length as rows show it: minutes and seconds, "m:ss".
    static QString lengthText(int seconds);
    // The entries with all a playlist said of them, as writers read them.
    const EntryStore &entries() const { return m_store; }
    void removeAt(int index);
    void clear();

    bool isMarked(int index) const;
    void setMarked(int index, bool marked);
    int markedCount() const { return m_markedCount; }

    int current() const { return m_current; }
    void setCurrent(int index);

    // The entry handed to the player last: the place the player moves on
    // from, and the entry shown as playing. It belongs to the entry, not to
    // a row number: every change of the list below moves it along with its
    // entry. When that entry itself goes (Remove, an undone append),
    // playRowRemoved() turns true and playRow() names the entry that
    // followed it, the one to play next (past the end: the first).
    // Clear and replaceAll() leave -1 with playRowRemoved(): nothing plays
    // next until an entry is played again. -1 alone stands before the
    // first entry. A fresh list has -1.
    int playRow() const { return m_playRow; }
    bool playRowRemoved() const { return m_playRowRemoved; }
    // The entry being played, or -1: playRow() unless that entry went.
    int playingEntry() const { return m_playRowRemoved ? -1 : m_playRow; }
    // Any row is taken, also one that names no entry.
    void setPlayRow(int row, bool removed = false);

    // Marks exactly the entries from first to last (inclusive, either order)
    // and unmarks every other one, in one pass.
    void markOnlyRange(int first, int last);
    // Marks the entries from first to last, leaving the others as they are.
    void markRange(int first, int last);
    // Unmarks every entry.
    void unmarkAll();

    // Whether the entry was last found to name no existing file. The
    // finding is kept apart from the marks and is only what a check last
    // reported: it moves with its entry when the list is reordered or
    // filtered, and is gone for entries whose text changed, until the next
    // check. Views are told of the rows whose finding changes.
    bool isMissing(int index) const;
    // The findings for the entries from first on, one bit each.
    void setMissing(int first, const QBitArray &missing);

    // Between beginBatch() and endBatch() the list tells attached views
    // nothing; endBatch() tells them once that everything may have changed.
    // The contents and marks behave exactly as without a batch. Batches may
    // nest.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends the texts in order, exactly as appending them one by one
    // would, but tells attached views once, by one insertion of the whole
    // range.
    void appendAll(const QStringList &texts);
    // Replaces every entry with those of entries, which is left empty; no
    // entry is current. Views are told once. Needs no memory.
    void replaceAll(EntryStore &&entries);
    // Hands every entry, with its mark, over to the caller and leaves the
    // list empty, with no entry current. Views are told once. Needs no
    // memory and copies nothing.
    EntryStore takeAll();
    // Puts the entries in another order: the entry now at order[p] comes to
    // place p, for every place, each entry once. The marks and the current
    // entry go. Views are told once.
    //
    // This and removeMarked() build the new list beside the old one and
    // then put it in its place: when memory runs out they throw
    // std::bad_alloc and the list, its marks and its current entry stay as
    // they were.
    void reorder(const QVector<int> &order, const RebuildProgress &progress = {});
    // Drops every marked entry in one rebuild: the others keep their order,
    // none is marked or current. Views are told once.
    void removeMarked(const RebuildProgress &progress = {});
    // As removeMarked(), and the removed entries, in order, with all that
    // was said of them, go to removed. All or nothing, as removeMarked().
    void removeMarked(EntryStore &removed, const RebuildProgress &progress = {});
    // Puts removed entries back: the list's places are those set in
    // places, whose size is the count of the list to be; the removed
    // entries take the set places in order, the list's own the others.
    // None is marked or current. Views are told once. All or nothing, as
    // reorder().
    void restoreRemoved(const EntryStore &removed, const QBitArray &places, const RebuildProgress &progress = {});
    // Gives the entries at rows the texts, in one rebuild: the other
    // entries, every mark and the current entry stay as they are. Views are
    // told once. All or nothing, as reorder().
    void rewrite(const QVector<int> &rows, const QStringList &texts);

signals:
    void currentChanged(int current);
    // The play position moved (see playRow()).
    void playRowChanged();

private:
    bool valid(int index) const { return index >= 0 && index < count(); }
    // What a row shows of a text; of an entry's text when asPath.
    static QString shownText(EntryText text, bool asPath);
    // Changes the whole contents at once: the marks are counted again, no
    // entry is current, and views learn of it by one reset.
    template <typename Change>
    void resetContents(Change change);
    void notifyRows(int first, int last);
    // Makes the entries at the places rowAt(0) to rowAt(size - 1), in that
    // order, the whole list, in one reset; the play position follows its
    // entry.
    template <typename RowAt>
    void rebuildFrom(qsizetype size, RowAt rowAt, const RebuildProgress &progress);
    // Tells views that the playing mark left one row and came to another.
    void notifyPlaying(int previous);

    EntryStore m_store;
    // One bit per entry, or shorter: entries past its end are not missing.
    QBitArray m_missing;
    int m_markedCount = 0;
    int m_current = -1;
    int m_lastAppended = -1;
    int m_playRow = -1;
    bool m_playRowRemoved = false;
    int m_batchDepth = 0;
};

// Keeps an EntryList in a batch for the lifetime of a scope.
class EntryListBatch {
public:
    explicit EntryListBatch(EntryList &list) : m_list(list) { m_list.beginBatch(); }
    ~EntryListBatch() { m_list.endBatch(); }
    EntryListBatch(const EntryListBatch &) = delete;
    EntryListBatch &operator=(const EntryListBatch &) = delete;

private:
    EntryList &m_list;
};
