#include "document/EntryStore.h"

#include <algorithm>
#include <charconv>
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

void EntryStore::addRoomFor(Room &room, EntryText text) const
{
    ++room.entries;
    const qsizetype size = text.isUtf8() ? text.byteSize() : text.size();
    if (inFile(text)) {
        const qsizetype start = static_cast<const char *>(text.data()) - m_file->data();
        if (start > kMaxCompactStart || size > kMaxCompactSize)
            ++room.far;
        return;
    }
    room.bytes += bytesNeeded(text);
    if (size > kMaxCompactSize || m_own.size() + room.bytes > kMaxCompactStart)
        ++room.far;
}

void EntryStore::reserve(const Room &room)
{
    m_own.reserveExtra(room.bytes);
    m_starts.reserveExtra(room.entries);
    m_sizes.reserveExtra(room.entries);
    m_flags.reserveExtra(room.entries);
    m_far.reserveExtra(room.far);
    if (!m_noteOf.isEmpty())
        m_noteOf.reserveExtra(room.entries);
}

void EntryStore::reserveForFile(qint64 fileSize)
{
    // Paths in playlists run to some 60 to 100 bytes a line. Room beyond
    // what is used is never touched, so it takes no memory, and it is
    // given back once the file is read.
    constexpr qint64 kCommonLineBytes = 64;
    if (fileSize <= 0)
        return;
    m_fileSize = fileSize;
    try {
        Room room;
        room.entries = qsizetype(fileSize / kCommonLineBytes + 1);
        // Texts that lie in the kept bytes of the file take nothing more.
        room.bytes = m_file ? 0 : qsizetype(fileSize);
        reserve(room);
    } catch (const std::bad_alloc &) {
        // Grown as the entries come, as far as memory goes.
    }
}

bool EntryStore::keepFileBytes(const std::shared_ptr<const PlaylistFileBytes> &bytes)
{
    if (count() > 0 || m_notes || m_file)
        return false;
    m_file = bytes;
    return true;
}

void EntryStore::appendPlace(qsizetype start, qsizetype size, quint8 flags)
{
    if (Q_UNLIKELY(start > kMaxCompactStart || size > kMaxCompactSize)) {
        flags |= kFar;
        m_far.append(FarPlace{start, size});
        start = m_far.size() - 1;
        size = 0;
    }
    m_starts.append(quint32(start));
    m_sizes.append(quint16(size));
    m_flags.append(flags);
    if (!m_noteOf.isEmpty())
        m_noteOf.append(-1);
}

void EntryStore::appendReserved(EntryText text)
{
    if (inFile(text)) {
        appendPlace(static_cast<const char *>(text.data()) - m_file->data(), text.byteSize(),
                    quint8(kInFile | formFlags(text)));
        return;
    }
    qsizetype start = m_own.size();
    if (!text.isUtf16()) {
        // Latin-1 and UTF-8 are kept as the bytes they are.
        const qsizetype bytes = text.byteSize();
        if (bytes > 0)
            std::memcpy(m_own.data() + start, text.data(), size_t(bytes));
        m_own.addSize(bytes);
        appendPlace(start, bytes, formFlags(text));
        return;
    }
    const qsizetype size = text.size();
    const char16_t *units = text.utf16().utf16();
    quint8 flags = 0;
    if (fitsLatin1(units, size)) {
        narrow(units, size, m_own.data() + start);
        m_own.addSize(size);
    } else {
        flags = kWide;
        start = alignedForWide(start);
        std::memcpy(m_own.data() + start, units, size_t(size) * 2);
        m_own.addSize(start + 2 * size - m_own.size());
    }
    appendPlace(start, size, flags);
}

void EntryStore::appendAll(const EntryText *texts, qsizetype count)
{
    // Room for all their places at once: texts in the kept bytes then take
    // append()'s short way, which needs no more.
    Room room;
    room.entries = count;
    reserve(room);
    for (qsizetype k = 0; k < count; ++k)
        append(texts[k]);
}

void EntryStore::removeAt(int i)
{
    const int n = count();
    const quint8 flags = m_flags[i];
    qsizetype start = m_starts[i];
    qsizetype size = m_sizes[i];
    const bool far = flags & kFar;
    if (far) {
        const FarPlace place = m_far[start];
        // The last far place goes with its entry.
        if (start == m_far.size() - 1)
            m_far.truncate(start);
        start = place.start;
        size = place.size;
    }
    if (!m_noteOf.isEmpty()) {
        std::memmove(m_noteOf.data() + i, m_noteOf.data() + i + 1, size_t(n - i - 1) * sizeof(qint32));
        m_noteOf.truncate(n - 1);
    }
    std::memmove(m_starts.data() + i, m_starts.data() + i + 1, size_t(n - i - 1) * sizeof(quint32));
    std::memmove(m_sizes.data() + i, m_sizes.data() + i + 1, size_t(n - i - 1) * sizeof(quint16));
    std::memmove(m_flags.data() + i, m_flags.data() + i + 1, size_t(n - i - 1));
    m_starts.truncate(n - 1);
    m_sizes.truncate(n - 1);
    m_flags.truncate(n - 1);
    // The text of the own block's last entry goes with it, as when an
    // append is undone; any other stays where it is, unviewed, until the
    // store is rebuilt.
    if (!(flags & kInFile) && size > 0) {
        const qsizetype end = start + ((flags & kWide) ? 2 * size : size);
        if (end == m_own.size())
            m_own.truncate(start);
    }
}

void EntryStore::clear()
{
    m_own.clear();
    m_starts.clear();
    m_sizes.clear();
    m_flags.clear();
    m_far.clear();
    m_file.reset();
    m_notes.reset();
    m_noteOf.clear();
    m_fileSize = 0;
}

qint64 EntryStore::bytes() const
{
    qint64 total = qint64(m_own.capacity()) + qint64(m_starts.capacity()) * qint64(sizeof(quint32))
                   + qint64(m_sizes.capacity()) * qint64(sizeof(quint16)) + qint64(m_flags.capacity())
                   + qint64(m_far.capacity()) * qint64(sizeof(FarPlace))
                   + qint64(m_noteOf.capacity()) * qint64(sizeof(qint32));
    if (m_notes && m_notes.use_count() == 1)
        total += qint64(sizeof(Notes)) + m_notes->lines.bytes()
                 + qint64(m_notes->records.capacity()) * qint64(sizeof(Notes::Record));
    if (m_file) {
        // The notes' lines view the same bytes; another store that holds
        // them shares them.
        long holders = m_file.use_count();
        if (m_notes && m_notes->lines.m_file == m_file)
            --holders;
        if (holders == 1)
            total += qint64(m_file->capacity());
    }
    return total;
}

int EntryStore::keptLineCount(int first, bool utf8, QByteArrayView numberedKey) const
{
    if (!m_file)
        return 0;
    const char *const bytes = m_file->data();
    const qsizetype fileSize = m_file->size();
    const quint8 asWritten = quint8(kAscii | (utf8 ? kUtf8 : 0));
    const int n = count();
    // The entry's number in decimal, counted up as the entries are.
    char number[16];
    qsizetype digits = 0;
    if (!numberedKey.isEmpty()) {
        const auto written = std::to_chars(number, number + sizeof number, qint64(first) + 1);
        digits = written.ptr - number;
    }
    auto countUp = [&]() {
        qsizetype d = digits - 1;
        while (d >= 0 && number[d] == '9')
            number[d--] = '0';
        if (d >= 0) {
            ++number[d];
        } else {
            std::memmove(number + 1, number, size_t(digits));
            number[0] = '1';
            ++digits;
        }
    };
    qsizetype next = -1;
    int i = first;
    for (; i < n; ++i) {
        const quint8 flags = m_flags[i];
        if ((flags & (kInFile | kFar | kWide)) != kInFile || !(flags & asWritten))
            break;
        const qsizetype start = m_starts[i];
        const qsizetype end = start + m_sizes[i];
        if (end == start || end + 2 > fileSize || bytes[end] != '\r' || bytes[end + 1] != '\n')
            break;
        qsizetype lineStart = start;
        if (!numberedKey.isEmpty()) {
            lineStart = start - numberedKey.size() - digits - 1;
            if (lineStart < 0 || bytes[start - 1] != '='
                || std::memcmp(bytes + lineStart, numberedKey.data(), size_t(numberedKey.size())) != 0
                || std::memcmp(bytes + start - 1 - digits, number, size_t(digits)) != 0)
                break;
            countUp();
        }
        if (next >= 0 && lineStart != next)
            break;
        next = end + 2;
    }
    return i - first;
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
    if (!m_file)
        m_file = from.m_file;
}

void EntryStore::appendFrom(const EntryStore &from, int i, EntryText text)
{
    if (!m_file)
        m_file = from.m_file;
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

void EntryStore::shrinkReadToFit()
{
    m_fileSize = 0;
    m_own.shrinkToFit();
    m_starts.shrinkToFit();
    m_sizes.shrinkToFit();
    m_flags.shrinkToFit();
    m_far.shrinkToFit();
    m_noteOf.shrinkToFit();
    if (!m_notes)
        return;
    m_notes->lines.shrinkReadToFit();
    m_notes->records.shrinkToFit();
}

EntryStore::Notes &EntryStore::notesToAppendTo()
{
    if (!m_notes) {
        m_notes = std::make_shared<Notes>();
        // The lines lie in the same file bytes as the entries.
        m_notes->lines.m_file = m_file;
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
        m_noteOf.reserveExtra(std::max<qsizetype>(count(), m_flags.capacity()));
        qint32 *notes = m_noteOf.room(count());
        std::fill(notes, notes + count(), -1);
        m_noteOf.addSize(count());
    }
    m_noteOf[i] = record;
}
