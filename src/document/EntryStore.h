#pragma once

#include "formats/EntryText.h"
#include "formats/GrowingBuffer.h"
#include "formats/PlaylistEntries.h"

#include <QString>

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
// Indexes are not checked here; EntryList does that.
class EntryStore {
public:
    int count() const { return int(m_flags.size()); }
    // The memory the store holds, in bytes, room not yet used included.
    qint64 bytes() const
    {
        return qint64(m_bytes.capacity()) + qint64(m_ends.capacity()) * qint64(sizeof(qint64))
               + qint64(m_flags.capacity());
    }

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
};

// A reader's entries, appended straight into a store.
class EntryStoreSink : public PlaylistEntrySink {
public:
    explicit EntryStoreSink(EntryStore &store) : m_store(store) {}
    void appendEntry(EntryText text) override { m_store.append(text); }
    void expectBytes(qint64 fileSize) override { m_store.reserveForFile(fileSize); }

private:
    EntryStore &m_store;
};
