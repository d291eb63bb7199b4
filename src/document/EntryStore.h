#pragma once

#include "formats/EntryText.h"
#include "formats/GrowingBuffer.h"
#include "formats/PlaylistEntries.h"

#include <QString>

#include <memory>
#include <utility>

// The texts and marks of a list of entries, held compactly: the texts of all
// entries one after the other in one block of memory, the end of each in an
// array of offsets, and one byte of flags per entry (its mark, and the form
// its text is kept in). An entry whose characters all lie in Latin-1, as
// almost every path does, takes one byte per character; any other takes two
// (UTF-16), starting at an even offset so that it can be viewed in place.
//
// Nothing is kept per entry on the heap: a playlist of a million entries is
// three blocks of memory, appending is a copy into the end of one, and a
// QString is made only when a text is asked for.
//
// What an extended playlist says beside the texts (titles, lengths, kept
// "#" lines, the list's head and tail) lives in a side block made only when
// the first of it arrives, so a list without it costs nothing more. Its
// lines are texts of a store of their own; each entry that has any of it
// names its record there by an index, an array of them beside the flags
// once any entry has one. The block is never changed in place, only
// appended to, so stores rebuilt from this one (a move, a removal, the
// copies an undo keeps) share it and copy only the indexes.
//
// Indexes are not checked here; EntryList does that.
class EntryStore {
public:
    EntryStore();
    ~EntryStore();
    EntryStore(EntryStore &&other) noexcept;
    EntryStore &operator=(EntryStore &&other) noexcept;

    int count() const { return int(m_flags.size()); }
    // The text of entry i, where it lies: valid until the store changes.
    EntryText view(int i) const
    {
        const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
        const qsizetype end = m_ends[i];
        if (m_flags[i] & kWide) {
            const qsizetype start = alignedForWide(begin);
            return QStringView(reinterpret_cast<const char16_t *>(m_bytes.data() + start), (end - start) / 2);
        }
        return QLatin1String(m_bytes.data() + begin, end - begin);
    }
    QString text(int i) const { return view(i).toString(); }

    // Makes room for one more entry with this text, so that appendReserved()
    // cannot fail. Throws std::bad_alloc, changing nothing, when the memory
    // is not there.
    void reserveFor(EntryText text) { reserveFor(1, bytesNeeded(text)); }
    void reserveFor(qsizetype entries, qsizetype textBytes);
    // Makes room, where it can be had, for the entries of a playlist file of
    // this many bytes: their text, and entries of a common length. Only a
    // hint: when the room is not there, nothing changes.
    void reserveForFile(qint64 fileSize);
    // Appends an unmarked entry. The room for it must have been reserved.
    void appendReserved(EntryText text);
    void append(EntryText text)
    {
        reserveFor(text);
        appendReserved(text);
    }

    // The entries behind i move up one place. Removing the last entry costs
    // O(1); any other, time linear in what lies behind it.
    void removeAt(int i);
    // Removes every entry. The memory is kept for the entries that follow:
    // Remove, Up and Down empty the list and fill it again at once, and
    // memory the system hands out anew costs a page fault per page on first
    // use, which for a long list is most of the time of the rebuild.
    void clear();

    // What an extended playlist said of entry i; views valid until this
    // store, or one that shares its notes, changes.
    EntryInfo info(int i) const;
    EntryText infoLine(int i, int k) const;
    EntryText title(int i) const { return info(i).title; }
    qint32 lengthMs(int i) const;
    // Whether the store is written as an extended list (see
    // PlaylistEntrySource::isExtended).
    bool isExtended() const;
    int listLineCount(PlaylistEntrySource::ListPart part) const;
    EntryText listLine(PlaylistEntrySource::ListPart part, int k) const;

    // Appends entry i of from, unmarked, with what was said of it. A store
    // that has no notes yet takes from's, its head and tail with them.
    // Throws std::bad_alloc when memory runs out; the entry may then be
    // there without its notes.
    void appendFrom(const EntryStore &from, int i) { appendFrom(from, i, from.view(i)); }
    // As appendFrom(from, i), with text in place of the entry's own: a path
    // written anew keeps what the playlist said of its entry.
    void appendFrom(const EntryStore &from, int i, EntryText text);
    // Makes this store's notes those of from (its head and tail), before
    // entries are appended from it.
    void shareNotesOf(const EntryStore &from);

    // What a reader of an extended list hands over, see PlaylistEntrySink.
    void appendListLine(EntryText line);
    // A kept line, waiting for the entry that follows.
    void appendPendingLine(EntryText line);
    void appendPendingInfoLine(EntryText line, qsizetype titleStart, qint32 lengthMs);
    // The waiting lines go with the last entry appended.
    void attachPendingToLast();
    // The waiting lines become the list's tail.
    void pendingToTail();
    void setInfo(int i, EntryText title, qint32 lengthMs);
    // Once a list with notes is read: the room made for the file's bytes
    // held its "#" lines too, which went to the notes, and the notes grew
    // as they came; the room left over in both is given back.
    void shrinkNotedToFit();

    // The memory the store holds, in bytes, room not yet used included;
    // its notes only when no other store shares them.
    qint64 bytes() const;

    bool isMarked(int i) const { return m_flags[i] & kMarked; }
    void setMarked(int i, bool marked)
    {
        m_flags[i] = quint8(marked ? (m_flags[i] | kMarked) : (m_flags[i] & ~kMarked));
    }

    // Whether the text is viewed in this store's own memory, which moves
    // when the store grows.
    bool holds(EntryText text) const
    {
        const auto at = quintptr(text.data());
        const auto begin = quintptr(m_bytes.data());
        return !text.isEmpty() && at >= begin && at < begin + quintptr(m_bytes.size());
    }

    // The most bytes a text can take here, its alignment included.
    static qsizetype bytesNeeded(EntryText text)
    {
        return text.isLatin1() ? text.size() : 2 * text.size() + 1;
    }

private:
    enum Flag : quint8 { kMarked = 1, kWide = 2 };

    static qsizetype alignedForWide(qsizetype offset) { return (offset + 1) & ~qsizetype(1); }

    GrowingBuffer<char> m_bytes;
    // m_ends[i] is the end of entry i's text; the text starts at the end of
    // the entry before it (at 0 for the first), one byte later for a UTF-16
    // text that would start at an odd offset.
    GrowingBuffer<qint64> m_ends;
    GrowingBuffer<quint8> m_flags;

    struct Notes;
    Notes &notesToAppendTo();
    // Gives entry i the record; fills the index array where needed.
    void setNoteOf(int i, qint32 record);
    qint32 noteOf(int i) const { return m_noteOf.isEmpty() ? -1 : m_noteOf[i]; }

    std::shared_ptr<Notes> m_notes;
    // The size of the file read into the store, if any: notes that come
    // make room by it at once rather than grow a piece at a time.
    qint64 m_fileSize = 0;
    // Empty while no entry has a record; else the record of each entry, or
    // -1.
    GrowingBuffer<qint32> m_noteOf;
};

// A reader's entries, appended straight into a store.
class EntryStoreSink : public PlaylistEntrySink {
public:
    explicit EntryStoreSink(EntryStore &store) : m_store(store) {}
    void appendEntry(EntryText text) override
    {
        m_store.append(text);
        if (m_pending) {
            m_pending = false;
            m_store.attachPendingToLast();
        }
    }
    void expectBytes(qint64 fileSize) override { m_store.reserveForFile(fileSize); }
    void appendListLine(EntryText line) override { m_store.appendListLine(line); }
    void appendEntryLine(EntryText line) override
    {
        m_store.appendPendingLine(line);
        m_pending = true;
    }
    void appendInfoLine(EntryText line, qsizetype titleStart, qint32 lengthMs) override
    {
        m_store.appendPendingInfoLine(line, titleStart, lengthMs);
        m_pending = true;
    }
    void setEntryInfo(int index, EntryText title, qint32 lengthMs) override { m_store.setInfo(index, title, lengthMs); }
    void endOfEntries() override
    {
        if (std::exchange(m_pending, false))
            m_store.pendingToTail();
        m_store.shrinkNotedToFit();
    }

private:
    EntryStore &m_store;
    bool m_pending = false;
};

// A store as the writers of the formats see it.
class EntryStoreSource : public PlaylistEntrySource {
public:
    explicit EntryStoreSource(const EntryStore &store) : m_store(store) {}
    int entryCount() const override { return m_store.count(); }
    EntryText entryText(int index) const override { return m_store.view(index); }
    bool isExtended() const override { return m_store.isExtended(); }
    int listLineCount(ListPart part) const override { return m_store.listLineCount(part); }
    EntryText listLine(ListPart part, int k) const override { return m_store.listLine(part, k); }
    EntryInfo entryInfo(int index) const override { return m_store.info(index); }
    EntryText entryLine(int index, int k) const override { return m_store.infoLine(index, k); }

private:
    const EntryStore &m_store;
};
