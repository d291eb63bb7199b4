#include "formats/PlaylistLineReader.h"

#include "formats/GrowingBuffer.h"

#include <QIODevice>
#include <QStringDecoder>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

template <typename Unit>
Unit *findUnit(Unit *from, Unit *end, Unit unit)
{
    if constexpr (sizeof(Unit) == 1) {
        void *found = std::memchr(from, unit, size_t(end - from));
        return found ? static_cast<Unit *>(found) : end;
    } else {
        return std::find(from, end, unit);
    }
}

// Cuts a stream of units (bytes, or UTF-16 units) that arrives in pieces
// into lines at CR LF, CR and LF.
template <typename Unit>
class LineSplitter {
public:
    // Hands each line that ends within the piece to onLine(Unit *, size);
    // the rest waits for the next piece. The line's units may be changed in
    // place.
    template <typename OnLine>
    void feed(Unit *pos, Unit *const end, OnLine &&onLine)
    {
        if (pos == end)
            return;
        if (m_lfMayFollow) {
            m_lfMayFollow = false;
            if (*pos == Unit('\n'))
                ++pos;
        }
        // The next CR and the next LF at or after pos, or end where there
        // is none; each is searched for again only once it lies behind pos.
        Unit *cr = findUnit(pos, end, Unit('\r'));
        Unit *lf = findUnit(pos, end, Unit('\n'));
        while (pos < end) {
            if (cr < pos)
                cr = findUnit(pos, end, Unit('\r'));
            if (lf < pos)
                lf = findUnit(pos, end, Unit('\n'));
            Unit *const lineEnd = std::min(cr, lf);
            if (lineEnd == end) {
                m_pending.append(pos, end - pos);
                return;
            }
            if (m_pending.isEmpty()) {
                onLine(pos, lineEnd - pos);
            } else {
                m_pending.append(pos, lineEnd - pos);
                onLine(m_pending.data(), m_pending.size());
                m_pending.clear();
            }
            pos = lineEnd + 1;
            if (*lineEnd == Unit('\r')) {
                if (pos == end)
                    m_lfMayFollow = true;
                else if (*pos == Unit('\n'))
                    ++pos;
            }
        }
    }

    // The end of the stream ends the unfinished line, if any.
    template <typename OnLine>
    void finish(OnLine &&onLine)
    {
        if (!m_pending.isEmpty())
            onLine(m_pending.data(), m_pending.size());
        m_pending.clear();
    }

private:
    GrowingBuffer<Unit> m_pending;
    // The last piece ended in a CR, so a LF that starts this one belongs to
    // that line end.
    bool m_lfMayFollow = false;
};

// Turns the bytes of a UTF-16 file into its units, whatever the pieces they
// come in.
class Utf16Units {
public:
    // The byte-order mark is already behind: a U+FEFF from here on is a
    // character of an entry like any other.
    explicit Utf16Units(bool bigEndian)
        : m_decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                    QStringConverter::Flag::ConvertInitialBom)
    {
    }

    // The units the bytes complete; a byte left over waits for the next
    // piece.
    std::pair<char16_t *, char16_t *> convert(const char *bytes, qsizetype size)
    {
        m_bytes += size;
        m_units.clear();
        auto *const first = reinterpret_cast<QChar *>(m_units.room(m_decoder.requiredSpace(size)));
        QChar *const end = m_decoder.appendToBuffer(first, QByteArrayView(bytes, size));
        return {reinterpret_cast<char16_t *>(first), reinterpret_cast<char16_t *>(end)};
    }
    // Whether the file ended in the middle of a unit.
    bool endsInHalfAUnit() const { return m_bytes % 2 != 0; }

private:
    QStringDecoder m_decoder;
    qint64 m_bytes = 0;
    GrowingBuffer<char16_t> m_units;
};

// A UTF-16 file may hold halves of characters that have no other half; each
// becomes the replacement character, as a decoder makes of any malformed
// text, so that every entry is text that can be written back.
void replaceLoneSurrogates(char16_t *text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (!QChar::isSurrogate(text[i]))
            continue;
        if (QChar::isHighSurrogate(text[i]) && i + 1 < size && QChar::isLowSurrogate(text[i + 1]))
            ++i;
        else
            text[i] = QChar::ReplacementCharacter;
    }
}

// Asks the system to back the block with large pages where it can: a long
// playlist then costs a page fault for every 2 MB read rather than for
// every 4 KB, which is most of the time of reading it when the file lies
// in the page cache.
void adviseLargePages(char *data, qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr kLargePage = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kLargePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace

PlaylistLineReader::PlaylistLineReader(QIODevice &device, qint64 chunkSize)
    : m_device(device), m_chunkSize(std::max<qint64>(chunkSize, 1))
{
}

PlaylistReadResult PlaylistLineReader::readLines(const std::function<void(const PlaylistLine &)> &onLine,
                                                 const PlaylistReadProgress &progress, const OnStart &onStart)
{
    return readLineBatches(
        [&onLine](const PlaylistLine *lines, qsizetype count) {
            for (qsizetype i = 0; i < count; ++i)
                onLine(lines[i]);
        },
        progress, onStart);
}

PlaylistReadResult PlaylistLineReader::readLineBatches(const OnLines &onLines, const PlaylistReadProgress &progress,
                                                       const OnStart &onStart)
{
    if (!m_device.isSequential()) {
        if (std::optional<PlaylistReadResult> result = readWhole(onLines, progress, onStart))
            return *result;
    }
    if (onStart)
        onStart(nullptr);
    return readInPieces(onLines, progress);
}

std::optional<PlaylistReadResult> PlaylistLineReader::readWhole(const OnLines &onLines,
                                                                const PlaylistReadProgress &progress,
                                                                const OnStart &onStart)
{
    const qint64 total = m_device.size() - m_device.pos();
    if (total <= 0 || total > std::numeric_limits<qsizetype>::max() / 4)
        return std::nullopt;
    // A UTF-16 file is decoded a piece at a time: none of its bytes is text
    // as it stands.
    unsigned char head[3];
    const qint64 peeked = m_device.peek(reinterpret_cast<char *>(head), 3);
    if (peeked < 0)
        return std::nullopt;
    if (peeked >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        return std::nullopt;
    auto block = std::make_shared<PlaylistFileBytes>();
    try {
        block->reserveExtra(qsizetype(total));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    adviseLargePages(block->data(), block->capacity());
    if (onStart)
        onStart(block);

    PlaylistLine line;
    line.bytesKnown = true;
    line.writable = true;
    const PlaylistLineScanner scanner;
    // Where the next line starts, and where the lines start at all (after
    // a byte-order mark); -1 while that is not yet known.
    qsizetype scanned = -1;
    qint64 linesSinceTold = 0;
    qint64 toldAt = 0;
    bool stopped = false;
    // The lines found and not yet handed over, and where the last ends.
    PlaylistLine batch[kBatchLines];
    qsizetype batched = 0;
    qint64 batchEnd = 0;
    auto handOver = [&]() {
        if (batched == 0)
            return;
        onLines(batch, batched);
        linesSinceTold += batched;
        batched = 0;
        if (progress && (linesSinceTold >= kProgressLines || batchEnd - toldAt >= kProgressBytes)) {
            linesSinceTold = 0;
            toldAt = batchEnd;
            stopped = !progress(batchEnd, total);
        }
    };
    auto scanUpTo = [&](qsizetype end) {
        const char *const data = block->data();
        const qsizetype from = scanned;
        scanner.scan(QByteArrayView(data + from, end - from), [&](qsizetype start, qsizetype size, LineBytes kind) {
            if (stopped)
                return;
            // Only what differs from line to line is written: copying the
            // whole line would read back bytes just written in pieces.
            PlaylistLine &next = batch[batched++];
            next.bytes = QByteArrayView(data + from + start, size);
            next.kind = kind;
            batchEnd = from + start + size;
            if (batched == kBatchLines)
                handOver();
        });
        if (!stopped)
            handOver();
        scanned = end;
    };
    auto failed = [&]() {
        PlaylistReadResult result;
        result.outcome = PlaylistReadResult::Failed;
        result.reason = m_device.errorString();
        return result;
    };
    auto stoppedResult = []() {
        PlaylistReadResult result;
        result.outcome = PlaylistReadResult::Stopped;
        return result;
    };
    auto decideForm = [&]() {
        const auto *bytes = reinterpret_cast<const unsigned char *>(block->data());
        const bool utf8 = block->size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
        line.form = utf8 ? PlaylistLine::Form::Utf8 : PlaylistLine::Form::CodePage;
        std::fill(batch, batch + kBatchLines, line);
        scanned = utf8 ? 3 : 0;
    };

    for (;;) {
        qint64 got = 0;
        if (block->size() < block->capacity()) {
            // Pieces small enough that the kernel's copy of them is still in
            // the processor's cache when they are scanned and read: one
            // pass over memory instead of three.
            constexpr qsizetype kPiece = 256 * 1024;
            const qsizetype room = std::min(block->capacity() - block->size(), kPiece);
            got = m_device.read(block->data() + block->size(), room);
            if (got > 0)
                block->addSize(got);
        } else {
            // Read as far as the size it had: the end, unless the file grew
            // since, when the block grows with it.
            char piece[4096];
            got = m_device.read(piece, sizeof piece);
            if (got > 0)
                block->append(piece, got);
        }
        if (got < 0)
            return failed();
        if (got == 0)
            break;
        if (scanned < 0) {
            if (block->size() < 3)
                continue;
            decideForm();
        }
        // The lines that are whole: up to the last LF, or past it the last
        // CR that no LF can follow.
        const char *const data = block->data();
        qsizetype end = block->size();
        while (end > scanned && data[end - 1] != '\n')
            --end;
        if (end == scanned) {
            end = block->size() - 1;
            while (end > scanned && data[end - 1] != '\r')
                --end;
        }
        if (end > scanned)
            scanUpTo(end);
        if (stopped)
            return stoppedResult();
        if (progress && qint64(scanned) - toldAt >= kProgressBytes) {
            linesSinceTold = 0;
            toldAt = scanned;
            if (!progress(scanned, total))
                return stoppedResult();
        }
    }
    if (scanned < 0)
        decideForm();
    // The end of the file ends the last line.
    scanUpTo(block->size());
    if (stopped)
        return stoppedResult();
    return PlaylistReadResult();
}

PlaylistReadResult PlaylistLineReader::readInPieces(const OnLines &onLines, const PlaylistReadProgress &progress)
{
    auto onLine = [&onLines](const PlaylistLine &line) { onLines(&line, 1); };
    GrowingBuffer<char> chunk;
    chunk.reserveExtra(m_chunkSize);
    const qint64 total = m_device.isSequential() ? -1 : std::max<qint64>(0, m_device.size() - m_device.pos());
    qint64 bytesRead = 0;
    qint64 linesSinceTold = 0;
    qint64 bytesSinceTold = 0;

    // The next piece of the device, or 0 at its end, or -1 when it failed.
    auto readPiece = [&]() {
        const qint64 got = m_device.read(chunk.data(), m_chunkSize);
        if (got > 0) {
            bytesRead += got;
            bytesSinceTold += got;
        }
        return got;
    };
    auto failed = [&]() {
        PlaylistReadResult result;
        result.outcome = PlaylistReadResult::Failed;
        result.reason = m_device.errorString();
        return result;
    };

    // The first three bytes tell whether the file starts with a byte-order
    // mark; pieces may be shorter than that.
    unsigned char head[3];
    qsizetype headSize = 0;
    const char *rest = nullptr;
    qsizetype restSize = 0;
    while (headSize < 3) {
        const qint64 got = readPiece();
        if (got < 0)
            return failed();
        if (got == 0)
            break;
        const qsizetype taken = std::min<qsizetype>(3 - headSize, got);
        std::memcpy(head + headSize, chunk.data(), size_t(taken));
        headSize += taken;
        rest = chunk.data() + taken;
        restSize = got - taken;
    }

    PlaylistLine line;
    qsizetype bom = 0;
    bool bigEndian = false;
    if (headSize == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        line.form = PlaylistLine::Form::Utf8;
        bom = 3;
    } else if (headSize >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
        line.form = PlaylistLine::Form::Utf16;
        bigEndian = head[0] == 0xFE;
        bom = 2;
    }

    LineSplitter<char> byteLines;
    LineSplitter<char16_t> textLines;
    Utf16Units units(bigEndian);
    auto onBytes = [&](char *data, qsizetype size) {
        line.bytes = QByteArrayView(data, size);
        onLine(line);
        ++linesSinceTold;
    };
    auto onText = [&](char16_t *data, qsizetype size) {
        replaceLoneSurrogates(data, size);
        line.text = QStringView(data, size);
        onLine(line);
        ++linesSinceTold;
    };
    auto feed = [&](const char *bytes, qsizetype size) {
        if (line.form != PlaylistLine::Form::Utf16) {
            // The splitter does not change bytes; it only hands them on.
            char *data = const_cast<char *>(bytes);
            byteLines.feed(data, data + size, onBytes);
        } else {
            const auto [first, end] = units.convert(bytes, size);
            textLines.feed(first, end, onText);
        }
    };
    // The head is copied out: the chunk is read into again below.
    char headRest[3];
    std::memcpy(headRest, head + bom, size_t(headSize - bom));
    feed(headRest, headSize - bom);
    feed(rest, restSize);

    for (;;) {
        if (progress && (linesSinceTold >= kProgressLines || bytesSinceTold >= kProgressBytes)) {
            linesSinceTold = 0;
            bytesSinceTold = 0;
            if (!progress(bytesRead, total)) {
                PlaylistReadResult result;
                result.outcome = PlaylistReadResult::Stopped;
                return result;
            }
        }
        const qint64 got = readPiece();
        if (got < 0)
            return failed();
        if (got == 0)
            break;
        feed(chunk.data(), got);
    }

    if (line.form == PlaylistLine::Form::Utf16) {
        if (units.endsInHalfAUnit()) {
            char16_t replacement = QChar::ReplacementCharacter;
            textLines.feed(&replacement, &replacement + 1, onText);
        }
        textLines.finish(onText);
    } else {
        byteLines.finish(onBytes);
    }
    return PlaylistReadResult();
}
