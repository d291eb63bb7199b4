#include "document/EntryStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Whether every unit of text lies in Latin-1 (below U+0100).
bool fitsLatin1(const char16_t *text, qsizetype size)
{
    const char16_t *const end = text + size;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF00));
    for (; end - text >= 8; text += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, high), _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
#endif
    for (; text < end; ++text) {
        if (*text > 0xFF)
            return false;
    }
    return true;
}

// Copies UTF-16 units that all lie in Latin-1 as one byte each.
void narrow(const char16_t *text, qsizetype size, char *out)
{
    const char16_t *const end = text + size;
#ifdef __SSE2__
    for (; end - text >= 8; text += 8, out += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(eight, eight));
    }
#endif
    for (; text < end; ++text)
        *out++ = char(*text);
}

} // namespace

// The side block of an extended list. Lines are appended, never changed:
// first the list's head, then the lines of the entries as they were read,
// the tail, and any title given apart from a line.
struct EntryStore::Notes {
    struct Record {
        // The entry's kept lines: firstLine and the lines after it.
        qint32 firstLine = 0;
        qint32 lineCount = 0;
        // Which of them is its "#EXTINF" line, or -1.
        qint32 infoLine = -1;
        // The line that holds the title from titleStart on, or -1.
        qint32 titleLine = -1;
        qint32 titleStart = 0;
        qint32 lengthMs = kUnknownLength;
    };

    EntryStore lines;
    GrowingBuffer<Record> records;
    qint32 headCount = 0;
    qint32 tailFirst = 0;
    qint32 tailCount = 0;
    // While a list is read: the lines that wait for their entry.
    Record pending;

    qint32 appendLine(EntryText line)
    {
        if (lines.count() == std::numeric_limits<qint32>::max())
            throw std::bad_alloc();
        lines.append(line);
        return qint32(lines.count() - 1);
    }
    qint32 appendRecord(const Record &record)
    {
        if (records.size() == std::numeric_limits<qint32>::max())
            throw std::bad_alloc();
        records.append(record);
        return qint32(records.size() - 1);
    }
};

EntryStore::EntryStore() = default;
EntryStore::~EntryStore() = default;
EntryStore::EntryStore(EntryStore &&other) noexcept = default;
EntryStore &EntryStore::operator=(EntryStore &&other) noexcept = default;

void EntryStore::reserveFor(qsizetype entries, qsizetype textBytes)
{
    m_bytes.reserveExtra(textBytes);
    m_ends.reserveExtra(entries);
    m_flags.reserveExtra(entries);
    if (!m_noteOf.isEmpty())
        m_noteOf.reserveExtra(entries);
}

void EntryStore::reserveForFile(qint64 fileSize)
{
    // Paths in playlists run to some 60 to 100 bytes a line. Room beyond
    // what is used is never touched, so it takes no memory.
    constexpr qint64 kCommonLineBytes = 64;
    if (fileSize <= 0)
        return;
    m_fileSize = fileSize;
    try {
        reserveFor(qsizetype(fileSize / kCommonLineBytes + 1), qsizetype(fileSize));
    } catch (const std::bad_alloc &) {
        // Grown as the entries come, as far as memory goes.
    }
}

void EntryStore::appendReserved(EntryText text)
{
    quint8 flags = 0;
    qsizetype end = m_bytes.size();
    if (text.isLatin1()) {
        std::memcpy(m_bytes.data() + end, text.latin1().data(), size_t(text.size()));
        end += text.size();
    } else {
        const char16_t *units = text.utf16().utf16();
        const qsizetype size = text.size();
        if (fitsLatin1(units, size)) {
            narrow(units, size, m_bytes.data() + end);
            end += size;
        } else {
            flags = kWide;
            end = alignedForWide(end);
            std::memcpy(m_bytes.data() + end, units, size_t(size) * 2);
            end += 2 * size;
        }
    }
    m_bytes.addSize(end - m_bytes.size());
    m_ends.append(end);
    m_flags.append(flags);
    if (!m_noteOf.isEmpty())
        m_noteOf.append(-1);
}

void EntryStore::removeAt(int i)
{
    const int n = count();
    if (!m_noteOf.isEmpty()) {
        std::memmove(m_noteOf.data() + i, m_noteOf.data() + i + 1, size_t(n - i - 1) * sizeof(qint32));
        m_noteOf.truncate(n - 1);
    }
    const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
    if (i == n - 1) {
        m_bytes.truncate(begin);
        m_ends.truncate(i);
        m_flags.truncate(i);
        return;
    }
    const qsizetype removed = m_ends[i] - begin;
    char *bytes = m_bytes.data();
    if (removed % 2 == 0) {
        // Every offset behind keeps its parity, so UTF-16 texts stay at even
        // offsets: one move does.
        const qsizetype end = m_ends[i];
        std::memmove(bytes + begin, bytes + end, size_t(m_bytes.size() - end));
        for (int j = i + 1; j < n; ++j)
            m_ends[j - 1] = m_ends[j] - removed;
    } else {
        // Each UTF-16 text behind may need the byte before it or lose it.
        qsizetype out = begin;
        qsizetype from = m_ends[i];
        for (int j = i + 1; j < n; ++j) {
            const bool wide = m_flags[j] & kWide;
            const qsizetype start = wide ? alignedForWide(from) : from;
            const qsizetype to = wide ? alignedForWide(out) : out;
            const qsizetype length = m_ends[j] - start;
            std::memmove(bytes + to, bytes + start, size_t(length));
            from = m_ends[j];
            out = to + length;
            m_ends[j - 1] = out;
        }
    }
    std::memmove(m_flags.data() + i, m_flags.data() + i + 1, size_t(n - i - 1));
    m_bytes.truncate(m_ends[n - 2]);
    m_ends.truncate(n - 1);
    m_flags.truncate(n - 1);
}

void EntryStore::clear()
{
    m_bytes.clear();
    m_ends.clear();
    m_flags.clear();
    m_notes.reset();
    m_noteOf.clear();
    m_fileSize = 0;
}

qint64 EntryStore::bytes() const
{
    qint64 total = qint64(m_bytes.capacity()) + qint64(m_ends.capacity()) * qint64(sizeof(qint64))
                   + qint64(m_flags.capacity()) + qint64(m_noteOf.capacity()) * qint64(sizeof(qint32));
    if (m_notes && m_notes.use_count() == 1)
        total += qint64(sizeof(Notes)) + m_notes->lines.bytes()
                 + qint64(m_notes->records.capacity()) * qint64(sizeof(Notes::Record));
    return total;
}

EntryInfo EntryStore::info(int i) const
{
    EntryInfo info;
    const qint32 note = noteOf(i);
    if (note < 0)
        return info;
    const Notes::Record &record = m_notes->records[note];
    info.lineCount = record.lineCount;
    info.infoLine = record.infoLine;
    if (record.titleLine >= 0)
        info.title = m_notes->lines.view(record.titleLine).sliced(record.titleStart);
    info.lengthMs = record.lengthMs;
    return info;
}

EntryText EntryStore::infoLine(int i, int k) const
{
    return m_notes->lines.view(m_notes->records[noteOf(i)].firstLine + k);
}

qint32 EntryStore::lengthMs(int i) const
{
    const qint32 note = noteOf(i);
    return note < 0 ? kUnknownLength : m_notes->records[note].lengthMs;
}

bool EntryStore::isExtended() const
{
    if (!m_notes)
        return false;
    if (m_notes->headCount > 0 || m_notes->tailCount > 0)
        return true;
    return std::any_of(m_noteOf.data(), m_noteOf.data() + m_noteOf.size(), [](qint32 note) { return note >= 0; });
}

int EntryStore::listLineCount(PlaylistEntrySource::ListPart part) const
{
    if (!m_notes)
        return 0;
    return part == PlaylistEntrySource::ListPart::Head ? m_notes->headCount : m_notes->tailCount;
}

EntryText EntryStore::listLine(PlaylistEntrySource::ListPart part, int k) const
{
    return m_notes->lines.view(part == PlaylistEntrySource::ListPart::Head ? k : m_notes->tailFirst + k);
}

void EntryStore::shareNotesOf(const EntryStore &from)
{
    m_notes = from.m_notes;
}

void EntryStore::appendFrom(const EntryStore &from, int i, EntryText text)
{
    append(text);
    const qint32 note = from.noteOf(i);
    if (note < 0)
        return;
    if (!m_notes)
        m_notes = from.m_notes;
    if (m_notes == from.m_notes) {
        setNoteOf(count() - 1, note);
        return;
    }
    // Notes of another list: copied into this one's.
    const Notes &source = *from.m_notes;
    Notes::Record record = source.records[note];
    Notes &notes = notesToAppendTo();
    const qint32 first = qint32(notes.lines.count());
    for (qint32 k = 0; k < record.lineCount; ++k)
        notes.appendLine(source.lines.view(record.firstLine + k));
    if (record.infoLine >= 0)
        record.titleLine = first + record.infoLine;
    else if (record.titleLine >= 0)
        record.titleLine = notes.appendLine(source.lines.view(record.titleLine));
    record.firstLine = first;
    setNoteOf(count() - 1, notes.appendRecord(record));
}

void EntryStore::appendListLine(EntryText line)
{
    Notes &notes = notesToAppendTo();
    Q_ASSERT(notes.lines.count() == notes.headCount);
    notes.appendLine(line);
    ++notes.headCount;
}

void EntryStore::appendPendingLine(EntryText line)
{
    Notes &notes = notesToAppendTo();
    const qint32 at = notes.appendLine(line);
    if (notes.pending.lineCount++ == 0)
        notes.pending.firstLine = at;
}

void EntryStore::appendPendingInfoLine(EntryText line, qsizetype titleStart, qint32 lengthMs)
{
    appendPendingLine(line);
    Notes::Record &pending = m_notes->pending;
    pending.infoLine = pending.lineCount - 1;
    pending.titleLine = pending.firstLine + pending.infoLine;
    pending.titleStart = qint32(titleStart);
    pending.lengthMs = lengthMs;
}

void EntryStore::attachPendingToLast()
{
    Notes &notes = *m_notes;
    const Notes::Record record = std::exchange(notes.pending, {});
    setNoteOf(count() - 1, notes.appendRecord(record));
}

void EntryStore::pendingToTail()
{
    Notes &notes = *m_notes;
    const Notes::Record record = std::exchange(notes.pending, {});
    notes.tailFirst = record.firstLine;
    notes.tailCount = record.lineCount;
}

void EntryStore::setInfo(int i, EntryText title, qint32 lengthMs)
{
    Notes &notes = notesToAppendTo();
    Notes::Record record;
    const qint32 note = noteOf(i);
    if (note >= 0) {
        record = notes.records[note];
        record.infoLine = -1;
    }
    record.titleLine = title.isEmpty() ? -1 : notes.appendLine(title);
    record.titleStart = 0;
    record.lengthMs = lengthMs;
    setNoteOf(i, notes.appendRecord(record));
}

void EntryStore::shrinkNotedToFit()
{
    m_fileSize = 0;
    if (!m_notes)
        return;
    m_bytes.shrinkToFit();
    m_ends.shrinkToFit();
    m_flags.shrinkToFit();
    m_noteOf.shrinkToFit();
    Notes &notes = *m_notes;
    notes.lines.m_bytes.shrinkToFit();
    notes.lines.m_ends.shrinkToFit();
    notes.lines.m_flags.shrinkToFit();
    notes.records.shrinkToFit();
}

EntryStore::Notes &EntryStore::notesToAppendTo()
{
    if (!m_notes) {
        m_notes = std::make_shared<Notes>();
        // In an extended list about every other line is a note; the room
        // left over is given back once it is read (shrinkNotedToFit()).
        if (m_fileSize > 0) {
            m_notes->lines.reserveForFile(m_fileSize / 2);
            try {
                m_notes->records.reserveExtra(qsizetype(m_fileSize / 128 + 1));
            } catch (const std::bad_alloc &) {
                // Grown as the notes come.
            }
        }
    }
    return *m_notes;
}

void EntryStore::setNoteOf(int i, qint32 record)
{
    if (m_noteOf.isEmpty()) {
        // Room for as many entries as the store has made room for.
        m_noteOf.reserveExtra(std::max<qsizetype>(count(), m_ends.capacity()));
        qint32 *notes = m_noteOf.room(count());
        std::fill(notes, notes + count(), -1);
        m_noteOf.addSize(count());
    }
    m_noteOf[i] = record;
}
