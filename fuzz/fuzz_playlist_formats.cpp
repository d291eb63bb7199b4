// Two properties of the playlist formats, beside the sanitizers:
//
// 1. From the reader: whatever the bytes, the entries a reader finds hold
//    no line end, and survive a save and a second read: writing them and
//    reading them back gives the same entries, and saving those again gives
//    the same bytes. The lines do not depend on how the bytes arrive.
//
// 2. From the writer: any list of entries without CR or LF, written in
//    either format and read back, is the same list. The first property
//    cannot see a misread that writes back unchanged, nor an entry the
//    reader never makes; this one starts from the entries.
//
// The first property covers all an extended list says as well: an entry's
// title, length and kept lines, the list's head and tail, the titles and
// lengths of a pls file. Read, written and read again, each entry has the
// same as before.
//
// Both hold for the entry list's store too, which keeps the file's bytes
// and saves runs of them as they lie: read into it, the entries and all
// that is said of them are those a reading into plain strings gives, and
// saving from it gives the very bytes saving those strings gives, also
// once the entries are in another order.
//
// The one exception to both: a plain list whose first entry starts with
// U+FEFF. Its bytes start with a UTF-8 byte-order mark, which the reader
// takes as the mark, so that character is read as no part of the entry.
// And a plain list whose first entry, so read, is "#EXTM3U" is an extended
// list when read back: that entry is its head.

#include "document/EntryStore.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistLineScanner.h"
#include "formats/PlsFormat.h"

#include "support/PipedBytes.h"

#include <QBuffer>

#include <algorithm>
#include <optional>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const PlainListFormat plainList;
const PlsFormat pls;

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

PlaylistEntryStrings readWhole(const PlaylistFormat &format, const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    PlaylistEntryStrings entries;
    check(format.read(device, entries).finished(), "reading from memory cannot fail");
    return entries;
}

QStringList readAll(const PlaylistFormat &format, const QByteArray &bytes)
{
    return readWhole(format, bytes).entries;
}

QByteArray writeAll(const PlaylistFormat &format, const PlaylistEntrySource &source)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    check(format.write(device, source), "writing to memory cannot fail");
    return device.data();
}

QByteArray writeAll(const PlaylistFormat &format, const QStringList &entries)
{
    return writeAll(format, PlaylistEntryStrings(entries));
}

// Whether the text starts an extended plain list.
bool isHeadLine(const QString &text)
{
    return text == QLatin1String("#EXTM3U") || text.startsWith(QLatin1String("#EXTM3U ")) ||
           text.startsWith(QLatin1String("#EXTM3U\t"));
}

// What reading back the written entries gives: the same entries, but for
// a byte-order mark character at the very start of a plain list. Nothing
// to compare where the list's first line turns into an extended list's
// head.
std::optional<QStringList> readBack(const PlaylistFormat &format, QStringList entries, bool extended = false)
{
    if (&format == &plainList && !extended && !entries.isEmpty()) {
        if (entries.first().startsWith(QChar(0xFEFF)))
            entries.first().remove(0, 1);
        if (isHeadLine(entries.first()))
            return std::nullopt;
    }
    return entries;
}

// All that the list says beside its entries, for comparing.
bool sameDetails(const PlaylistEntryStrings &a, const PlaylistEntryStrings &b)
{
    if (a.head != b.head || a.tail != b.tail || a.entryCount() != b.entryCount())
        return false;
    for (int i = 0; i < a.entryCount(); ++i) {
        if (!(a.detailsOf(i) == b.detailsOf(i)))
            return false;
    }
    return true;
}

// A line as its units, whatever its form, for comparing.
QByteArray unitsOf(const PlaylistLine &line)
{
    if (line.form == PlaylistLine::Form::Utf16)
        return QByteArray("T") + QByteArray(reinterpret_cast<const char *>(line.text.utf16()), line.text.size() * 2);
    return QByteArray(line.form == PlaylistLine::Form::Utf8 ? "8" : "C") + line.bytes.toByteArray();
}

// The lines of bytes read whole (chunkSize 0), or a piece of chunkSize
// bytes at a time.
QList<QByteArray> linesOf(const QByteArray &bytes, qint64 chunkSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PipedBytes pieces(bytes);
    QIODevice &device = chunkSize == 0 ? static_cast<QIODevice &>(buffer) : pieces;
    QList<QByteArray> lines;
    check(PlaylistLineReader(device, std::max<qint64>(chunkSize, 1)).readLines([&](const PlaylistLine &line) { lines << unitsOf(line); })
              .finished(),
          "reading lines from memory cannot fail");
    return lines;
}

// The entry store, read from the input, against the plain strings read
// from it (first) and the bytes saving those gives (saved).
void storeAgrees(const PlaylistFormat &format, const QByteArray &input, const PlaylistEntryStrings &first,
                 const QByteArray &saved)
{
    EntryStore store;
    {
        QBuffer device;
        device.setData(input);
        device.open(QIODevice::ReadOnly);
        EntryStoreSink sink(store);
        check(format.read(device, sink).finished(), "reading into the store from memory cannot fail");
    }
    check(store.count() == first.entryCount(), "the store holds the entries the reading gives");
    for (int i = 0; i < store.count(); ++i)
        check(store.view(i) == EntryText(first.entries.at(i)), "the store's texts are the reading's");
    check(writeAll(format, EntryStoreSource(store)) == saved, "saving from the store gives the bytes of the texts");
    // In reverse order, by places only: the bytes of the same texts and
    // notes in that order.
    EntryStore reversed;
    reversed.shareNotesOf(store);
    PlaylistEntryStrings reversedStrings;
    reversedStrings.head = first.head;
    reversedStrings.tail = first.tail;
    for (int i = store.count() - 1; i >= 0; --i) {
        reversed.appendFrom(store, i);
        reversedStrings.entries << first.entries.at(i);
        reversedStrings.details << first.detailsOf(i);
    }
    check(writeAll(format, EntryStoreSource(reversed)) == writeAll(format, reversedStrings),
          "saving the store in another order gives the bytes of its texts in that order");
}

void readerRoundTrip(const PlaylistFormat &format, const QByteArray &input)
{
    const PlaylistEntryStrings first = readWhole(format, input);
    for (const QString &entry : first.entries)
        check(!entry.contains(QLatin1Char('\r')) && !entry.contains(QLatin1Char('\n')), "an entry never holds a line end");
    const QByteArray saved = writeAll(format, first);
    storeAgrees(format, input, first, saved);
    // The saved bytes read back once more: now the lines lie in the kept
    // bytes exactly as the writer writes them.
    storeAgrees(format, saved, readWhole(format, saved), writeAll(format, readWhole(format, saved)));
    const PlaylistEntryStrings second = readWhole(format, saved);
    const std::optional<QStringList> expected = readBack(format, first.entries, first.isExtended());
    if (!expected)
        return;
    check(second.entries == *expected, "write then read gives the same entries");
    if (second.entries == first.entries) {
        check(sameDetails(second, first), "write then read gives the same titles, lengths and kept lines");
        check(writeAll(format, second) == saved, "saving again gives the same bytes");
    }
}

// Entries made from the input: its text split at CR and LF. The text is
// the input as UTF-8, or as UTF-16 when its first byte is odd, so that
// every character can turn up; a half of a character that has no other
// half, which no code page can hold, becomes the replacement character.
QStringList entriesFrom(const QByteArray &input)
{
    QString text;
    if (!input.isEmpty() && (input.front() & 1)) {
        text = QString((input.size() - 1) / 2, Qt::Uninitialized);
        std::memcpy(text.data(), input.constData() + 1, size_t(text.size()) * 2);
        QChar *chars = text.data();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (chars[i].isHighSurrogate() && i + 1 < text.size() && chars[i + 1].isLowSurrogate())
                ++i;
            else if (chars[i].isSurrogate())
                chars[i] = QChar::ReplacementCharacter;
        }
    } else {
        text = QString::fromUtf8(input.mid(1));
    }
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void writerRoundTrip(const PlaylistFormat &format, const QStringList &entries)
{
    const std::optional<QStringList> expected = readBack(format, entries);
    if (expected)
        check(readAll(format, writeAll(format, entries)) == *expected,
              "any entries without line ends, written and read back, are the same");
}

// Beside the reader, the line scanner: every method it has finds the lines
// and kinds the scalar method finds, and those lines are the reader's own
// (readerLines, as linesOf gives them) wherever the reader keeps the bytes.
void scannerAgreesWithReader(const QByteArray &input, const QList<QByteArray> &readerLines)
{
    QByteArrayView bytes = input;
    QByteArray form = "C";
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
        form = "8";
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        form.clear();
    }
    auto scanned = [&](PlaylistLineScanner::Method method) {
        QList<QByteArray> lines;
        PlaylistLineScanner(method).scan(bytes, [&](qsizetype start, qsizetype size, LineBytes kind) {
            const QByteArrayView line = bytes.sliced(start, size);
            lines << QByteArray::number(int(kind)) + form + line.toByteArray();
        });
        return lines;
    };
    const QList<QByteArray> scalar = scanned(PlaylistLineScanner::Method::Scalar);
    for (const auto method : {PlaylistLineScanner::Method::Sse2, PlaylistLineScanner::Method::Avx2}) {
        if (PlaylistLineScanner::isSupported(method))
            check(scanned(method) == scalar, "the vector scanner finds what the scalar rule finds");
    }
    if (form.isEmpty())
        return;
    check(scalar.size() == readerLines.size(), "the scanner finds as many lines as the reader");
    for (qsizetype i = 0; i < scalar.size(); ++i) {
        const QByteArray line = readerLines.at(i).sliced(1);
        const LineBytes kind = std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; })
            ? LineBytes::Ascii
            : line.isValidUtf8() ? LineBytes::Utf8 : LineBytes::Other;
        check(scalar.at(i) == QByteArray::number(int(kind)) + readerLines.at(i),
              "the scanner's lines and kinds are the reader's lines, ASCII or valid UTF-8 as they are");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    readerRoundTrip(plainList, input);
    readerRoundTrip(pls, input);

    const QStringList entries = entriesFrom(input);
    writerRoundTrip(plainList, entries);
    writerRoundTrip(pls, entries);

    const QList<QByteArray> whole = linesOf(input, 0);
    for (const qint64 chunk : {qint64(1), qint64(2), qint64(7), PlaylistLineReader::kDefaultChunkSize})
        check(linesOf(input, chunk) == whole, "the lines do not depend on the size of the pieces read");
    scannerAgreesWithReader(input, whole);
    return 0;
}
