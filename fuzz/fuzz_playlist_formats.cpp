// Feeds arbitrary bytes to both playlist readers and checks, beside the
// sanitizers, that what a reader finds survives a save and a second read:
// writing the entries and reading them back gives the same entries, and
// saving those again gives the same bytes. It also checks that the lines do
// not depend on how the bytes arrive.

#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlsFormat.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

QStringList readAll(const PlaylistFormat &format, const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    PlaylistEntryStrings entries;
    check(format.read(device, entries), "reading from memory cannot fail");
    return entries.entries;
}

QByteArray writeAll(const PlaylistFormat &format, const QStringList &entries)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    const PlaylistEntryStrings source(entries);
    check(format.write(device, source), "writing to memory cannot fail");
    return device.data();
}

QList<QByteArray> linesOf(const QByteArray &bytes, qint64 chunkSize)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QList<QByteArray> lines;
    check(PlaylistLineReader(device, chunkSize).readLines([&](QByteArrayView line) { lines << line.toByteArray(); }),
          "reading lines from memory cannot fail");
    return lines;
}

void roundTrip(const PlaylistFormat &format, const QByteArray &input)
{
    const QStringList first = readAll(format, input);
    for (const QString &entry : first)
        check(!entry.contains(QLatin1Char('\r')), "an entry never holds a CR");
    const QByteArray saved = writeAll(format, first);
    const QStringList second = readAll(format, saved);
    check(second == first, "write then read gives the same entries");
    check(writeAll(format, second) == saved, "saving again gives the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    static const PlainListFormat plainList;
    static const PlsFormat pls;
    roundTrip(plainList, input);
    roundTrip(pls, input);

    const QList<QByteArray> whole = linesOf(input, PlaylistLineReader::kDefaultChunkSize);
    for (const qint64 chunk : {1, 2, 7})
        check(linesOf(input, chunk) == whole, "the lines do not depend on the size of the pieces read");
    return 0;
}
