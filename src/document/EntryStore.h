#pragma once

#include "formats/EntryText.h"
#include "formats/GrowingBuffer.h"
#include "formats/PlaylistEntries.h"

#include <QString>

#include <memory>
#include <utility>

// The texts and marks of a list of entries, held compactly. Each entry is
// a place in one of two blocks of memory, an offset and a length, with one
// byte of flags (its mark, which block its text lies in, the form it is kept
// in, whether it is known to be ASCII):
//   - the bytes of the playlist file the list was read from, kept as they
//     were read: an entry whose line needed no decoding (ASCII, as almost
//     every line is, valid UTF-8 read as UTF-8, or Latin-1 bytes that
//     decode as themselves) is the place of its text in that file, with no
//     copy at all;
//   - a block of the store's own, for everything else: entries added or
//     written anew later, and lines whose text had to be decoded into
//     another form. A text in bytes (Latin-1 or UTF-8) is copied as it is;
//     a UTF-16 text whose characters all lie in Latin-1 takes one byte per
//     character; any other takes two, starting at an even offset so that
//     it can be viewed in place.
// An entry's place takes seven bytes: a 32-bit offset, a 16-bit length and
// its flags, each in an array of its own (the length counts bytes for a
// UTF-8 text). The rare text that is longer, or lies beyond the first 4 GB
// of its block, has its place in a side array instead, which the offset
// then indexes.
//
// Nothing is kept per entry on the heap: a playlist of a million entries is
// its file's bytes and a few arrays, and a QString is made only when a text
// is asked for. The file's bytes are never changed, only shared: stores
// rebuilt from this one (a move, a removal, the copies an undo keeps) share
// them and copy only the places of their texts.
//
// What an extended playlist says beside the texts (titles, lengths, kept
// "#" lines, the list's head and tail) lives in a side block made only when
// the first of it arrives, so a list without it costs nothing more. Its
// lines are texts of a store of their own, which views the same file bytes;
// each entry that has any of it names its record there by an index, an
// array of them beside the flags once any entry has one. The block is never
// changed in place, only appended to, so rebuilt stores share it too and
// copy only the indexes.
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
        const quint8 flags = m_flags[i];
        qsizetype start = m_starts[i];
        qsizetype size = m_sizes[i];
        if (Q_UNLIKELY(flags & kFar)) {
            const FarPlace &far = m_far[start];
            start = far.start;
            size = far.size;
        }
        const char *base = (flags & kInFile) ? m_file->data() : m_own.data();
        if (Q_UNLIKELY(flags & kUtf8))
            return EntryText::utf8(QByteArrayView(base + start, size));
        if (flags & kWide)
            return QStringView(reinterpret_cast<const char16_t *>(base + start), size);
        const QLatin1String text(base + start, size);
        return (flags & kAscii) ? EntryText::ascii(text) : EntryText(text);
    }
    QString text(int i) const { return view(i).toString(); }

    // The room appending takes: entries, bytes of the store's own block,
    // and places beyond the compact form. Counted before a rebuild by
    // addRoomFor(), so that the appends after reserve() cannot fail.
    struct Room {
        qsizetype entries = 0;
        qsizetype bytes = 0;
        qsizetype far = 0;
    };
    // What appending text here takes.
    void addRoomFor(Room &room, EntryText text) const;
    // What appendFrom(from, i) takes here: nothing of the own block when
    // the text lies in file bytes this store shares.
    void addRoomFor(Room &room, const EntryStore &from, int i) const { addRoomFor(room, from.view(i)); }
    // Makes the room, or throws std::bad_alloc changing nothing.
    void reserve(const Room &room);

    // Makes room for one more entry with this text, so that appendReserved()
    // cannot fail. Throws std::bad_alloc, changing nothing, when the memory
    // is not there.
    void reserveFor(EntryText text)
    {
        Room room;
        addRoomFor(room, text);
        reserve(room);
    }
    // Makes room, where it can be had, for the entries of a playlist file of
    // this many bytes: their text, unless the store keeps the file's bytes,
    // and entries of a common length. Only a hint: when the room is not
    // there, nothing changes.
    void reserveForFile(qint64 fileSize);
    // Keeps the bytes of the file being read into this store, which must
    // be empty: texts that lie in them are kept as places in them. False
    // (and nothing kept) when the store is not empty.
    bool keepFileBytes(const std::shared_ptr<const PlaylistFileBytes> &bytes);
    // Appends an unmarked entry. The room for it must have been reserved.
    void appendReserved(EntryText text);
    void append(EntryText text)
    {
        if (!appendInFile(text)) {
            reserveFor(text);
            appendReserved(text);
        }
    }
    // Appends count unmarked entries, in order: what reading a file does
    // most, a batch of lines at a time. Throws std::bad_alloc when memory
    // runs out, with the entries before appended.
    void appendAll(const EntryText *texts, qsizetype count);

    // The entries behind i move up one place; no text moves. Removing the
    // last entry costs O(1); any other, time linear in what lies behind it.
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
    // that has no notes yet takes from's, its head and tail with them; one
    // that keeps no file bytes yet takes from's. Throws std::bad_alloc when
    // memory runs out; the entry may then be there without its notes.
    void appendFrom(const EntryStore &from, int i) { appendFrom(from, i, from.view(i)); }
    // As appendFrom(from, i), with text in place of the entry's own: a path
    // written anew keeps what the playlist said of its entry.
    void appendFrom(const EntryStore &from, int i, EntryText text);
    // Makes this store's notes (its head and tail) and file bytes those of
    // from, before entries are appended from it.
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
    // Once a list is read: the room made for the file's entries was made
    // by a guess, and the notes grew as they came; the room left over is
    // given back.
    void shrinkReadToFit();

    // See PlaylistEntrySource::keptLineCount().
    int keptLineCount(int first, bool utf8, QByteArrayView numberedKey = {}) const;

    // The file bytes the store keeps, in which its texts and its notes
    // lines may lie; empty when it keeps none.
    QByteArrayView fileBytes() const
    {
        return m_file ? QByteArrayView(m_file->data(), m_file->size()) : QByteArrayView();
    }

    // The memory the store holds, in bytes, room not yet used included;
    // its notes and file bytes only when no other store shares them.
    qint64 bytes() const;

    bool isMarked(int i) const { return m_flags[i] & kMarked; }
    void setMarked(int i, bool marked)
    {
        m_flags[i] = quint8(marked ? (m_flags[i] | kMarked) : (m_flags[i] & ~kMarked));
    }

    // Whether the text is viewed in this store's own block, which moves
    // when the store grows.
    bool holds(EntryText text) const
    {
        const auto at = quintptr(text.data());
        const auto begin = quintptr(m_own.data());
        return !text.isEmpty() && at >= begin && at < begin + quintptr(m_own.size());
    }

    // The most bytes a text can take in the own block, its alignment
    // included.
    static qsizetype bytesNeeded(EntryText text)
    {
        return text.isUtf16() ? 2 * text.size() + 1 : text.byteSize();
    }

private:
    enum Flag : quint8 { kMarked = 1, kWide = 2, kInFile = 4, kAscii = 8, kFar = 16, kUtf8 = 32 };
    // A place beyond the compact form.
    struct FarPlace {
        qint64 start;
        qint64 size;
    };
    static constexpr qsizetype kMaxCompactSize = 0xFFFF;
    static constexpr qsizetype kMaxCompactStart = 0xFFFFFFFF;

    static qsizetype alignedForWide(qsizetype offset) { return (offset + 1) & ~qsizetype(1); }
    // Whether a text of bytes (Latin-1 or UTF-8) lies in the kept file
    // bytes.
    bool inFile(EntryText text) const
    {
        if (!m_file || text.isUtf16() || text.isEmpty())
            return false;
        const auto at = quintptr(text.data());
        const auto begin = quintptr(m_file->data());
        return at >= begin && at + quintptr(text.byteSize()) <= begin + quintptr(m_file->size());
    }
    // The flags of a text kept in its own form: its bytes as they are.
    static quint8 formFlags(EntryText text)
    {
        return quint8((text.isKnownAscii() ? kAscii : 0) | (text.isUtf8() ? kUtf8 : 0));
    }
    void appendPlace(qsizetype start, qsizetype size, quint8 flags);
    // What reading a file appends most: a text in the kept bytes, in the
    // compact form, with the room for it made. False, and nothing done,
    // for any other.
    bool appendInFile(EntryText text)
    {
        if (!m_file || text.isUtf16() || text.isEmpty() || m_flags.size() == m_flags.capacity()
            || m_starts.size() == m_starts.capacity() || m_sizes.size() == m_sizes.capacity()
            || (!m_noteOf.isEmpty() && m_noteOf.size() == m_noteOf.capacity()))
            return false;
        const quintptr start = quintptr(text.data()) - quintptr(m_file->data());
        const quintptr size = quintptr(text.byteSize());
        if (start > quintptr(kMaxCompactStart) || size > quintptr(kMaxCompactSize)
            || start + size > quintptr(m_file->size()))
            return false;
        m_starts.append(quint32(start));
        m_sizes.append(quint16(size));
        m_flags.append(quint8(kInFile | formFlags(text)));
        if (!m_noteOf.isEmpty())
            m_noteOf.append(-1);
        return true;
    }

    // The file's bytes, when the store was read from a file and keeps them.
    std::shared_ptr<const PlaylistFileBytes> m_file;
    // The store's own block.
    GrowingBuffer<char> m_own;
    // Each entry's place: its offset in its block (or index into m_far),
    // its length in units (bytes, or UTF-16 units when wide), its flags.
    GrowingBuffer<quint32> m_starts;
    GrowingBuffer<quint16> m_sizes;
    GrowingBuffer<quint8> m_flags;
    GrowingBuffer<FarPlace> m_far;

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
    void appendEntries(const EntryText *texts, qsizetype count) override
    {
        if (m_pending && count > 0) {
            appendEntry(*texts++);
            --count;
        }
        m_store.appendAll(texts, count);
    }
    void expectBytes(qint64 fileSize) override { m_store.reserveForFile(fileSize); }
    void keepFileBytes(const std::shared_ptr<const PlaylistFileBytes> &bytes) override { m_store.keepFileBytes(bytes); }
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
        m_store.shrinkReadToFit();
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
    QByteArrayView fileBytes() const override { return m_store.fileBytes(); }
    int keptLineCount(int first, bool utf8, QByteArrayView numberedKey) const override
    {
        return m_store.keptLineCount(first, utf8, numberedKey);
    }
    bool isExtended() const override { return m_store.isExtended(); }
    int listLineCount(ListPart part) const override { return m_store.listLineCount(part); }
    EntryText listLine(ListPart part, int k) const override { return m_store.listLine(part, k); }
    EntryInfo entryInfo(int index) const override { return m_store.info(index); }
    EntryText entryLine(int index, int k) const override { return m_store.infoLine(index, k); }

private:
    const EntryStore &m_store;
};
