// Reading and writing 32767-entry playlists in both formats, each beside a
// baseline that does only the unavoidable part of the work on the same bytes
// in the same run: reading the file and splitting it at its line ends, or
// writing the very bytes the writer produces. Reading goes into the entry
// list as opening a playlist does, and writing goes from it as saving does:
// from the list that opening the same bytes gave.
// Besides the usual paths, held as Latin-1, the plain list is also read as a
// UTF-16 file, and read and written with entries beyond Latin-1 (an en dash
// in each), which take the UTF-16 paths of the reader and the writer. An
// extended plain list and a pls file with a title and a length for every
// entry are read and written beside the same lists without them.
//
//   build/bench/bench/bench_playlist_formats [--benchmark_repetitions=5]

#include "PlaylistSamples.h"
#include "RatioReporter.h"

#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlsFormat.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <tuple>

namespace {

constexpr int kEntries = 32767;

struct Sample {
    QString name;
    const PlaylistFormat *format;
    QString path;
    // What is written; null for a sample that is only read.
    const PlaylistEntrySource *written = nullptr;
    QByteArray bytes;
};

// The bytes of a plain list as a UTF-16 file with its byte-order mark.
QByteArray utf16File(const QByteArray &codePageBytes)
{
    const QString text = QString::fromUtf8(codePageBytes);
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray bytesOf(const PlaylistFormat &format, const PlaylistEntryStrings &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    format.write(buffer, entries);
    return buffer.data();
}

// Calls onLine for each line of bytes, split at CR LF and lone CR: the least
// any reader of the formats has to do.
template <typename OnLine>
void forEachLine(const QByteArray &bytes, OnLine onLine)
{
    const char *pos = bytes.constData();
    const char *const end = pos + bytes.size();
    while (pos < end) {
        const auto *cr = static_cast<const char *>(std::memchr(pos, '\r', size_t(end - pos)));
        const char *lineEnd = cr ? cr : end;
        onLine(pos, lineEnd - pos);
        pos = lineEnd + 1;
        if (cr && pos < end && *pos == '\n')
            ++pos;
    }
}

// Reads the sample's bytes, as every reader must first; false (and the
// benchmark marked failed) when the sample cannot be opened.
bool readSample(benchmark::State &state, const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open the sample");
        return false;
    }
    bytes = file.readAll();
    return true;
}

// The baseline of reading: the file's bytes, split at CR LF and lone CR.
void splitLinesBaseline(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QByteArray bytes;
        if (!readSample(state, path, bytes))
            return;
        qsizetype lines = 0;
        qsizetype lineBytes = 0;
        forEachLine(bytes, [&](const char *line, qsizetype size) {
            Q_UNUSED(line);
            ++lines;
            lineBytes += size;
        });
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(lineBytes);
    }
}

// Not a baseline of the aim, but the floor of any reader into the entry
// list: the split of the baseline plus a copy of each line into the store,
// with no decoding and no parsing.
void splitLinesIntoTheStore(benchmark::State &state, const QString &path)
{
    EntryList list;
    for (auto _ : state) {
        QByteArray bytes;
        if (!readSample(state, path, bytes))
            return;
        EntryStore store;
        store.reserveForFile(bytes.size());
        forEachLine(bytes, [&](const char *line, qsizetype size) { store.append(QLatin1String(line, size)); });
        list.replaceAll(std::move(store));
        benchmark::DoNotOptimize(list.count());
    }
}

void readIntoEntryList(benchmark::State &state, const Sample &sample)
{
    EntryList list;
    for (auto _ : state) {
        QFile file(sample.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the sample");
            return;
        }
        // As opening a playlist reads it.
        if (!readPlaylistInto(list, file, *sample.format) || list.count() != kEntries) {
            state.SkipWithError("reading failed");
            return;
        }
        benchmark::DoNotOptimize(list.count());
    }
}

void writeBaseline(benchmark::State &state, const QString &path, const QByteArray &bytes)
{
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the sample");
            return;
        }
        file.close();
    }
}

void writeFormat(benchmark::State &state, const Sample &sample, const PlaylistEntrySource &entries)
{
    for (auto _ : state) {
        QFile file(sample.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !sample.format->write(file, entries)) {
            state.SkipWithError("writing failed");
            return;
        }
        file.close();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir(benchmarkFolder());
    if (!dir.isValid())
        return 1;
    static const PlainListFormat plainList;
    static const PlsFormat pls;
    static const PlaylistEntryStrings entries(realisticPlaylistEntries(kEntries));
    static PlaylistEntryStrings wideEntries(entries.entries);
    for (QString &entry : wideEntries.entries)
        entry.replace(QStringLiteral(" - "), QStringLiteral(" \u2013 "));
    // What saving writes from: the entry list that opening the sample gave,
    // as saving a list after opening it does.
    auto opened = [](EntryList &list, const PlaylistFormat &format, const QByteArray &bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return readPlaylistInto(list, buffer, format) && list.count() == kEntries;
    };
    static EntryList plainListed;
    static EntryList plsListed;
    static EntryList wideList;
    if (!opened(plainListed, plainList, bytesOf(plainList, entries)) || !opened(plsListed, pls, bytesOf(pls, entries))
        || !opened(wideList, plainList, bytesOf(plainList, wideEntries)))
        return 1;
    static const EntryListSource listed(plainListed);
    static const EntryListSource plsListedSource(plsListed);
    static const EntryListSource wideListed(wideList);

    // An extended plain list and a pls file with a title and a length for
    // every entry, and the lists that opening them gives, to write from.
    static const PlaylistEntryStrings titled = titledPlaylistEntries(kEntries);
    static const QByteArray titledPlainBytes = bytesOf(plainList, titled);
    static const QByteArray titledPlsBytes = bytesOf(pls, titled);
    static EntryList titledPlainList;
    static EntryList titledPlsList;
    for (const auto &[list, format, bytes] : {std::tuple(&titledPlainList, static_cast<const PlaylistFormat *>(&plainList), &titledPlainBytes),
                                              std::tuple(&titledPlsList, static_cast<const PlaylistFormat *>(&pls), &titledPlsBytes)}) {
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!readPlaylistInto(*list, buffer, *format) || list->count() != kEntries || list->title(0).isEmpty())
            return 1;
    }
    static const EntryListSource titledPlainListed(titledPlainList);
    static const EntryListSource titledPlsListed(titledPlsList);

    static std::vector<Sample> samples = {
        {QStringLiteral("plain list"), &plainList, dir.filePath(QStringLiteral("sample.m3u")), &listed,
         bytesOf(plainList, entries)},
        {QStringLiteral("pls"), &pls, dir.filePath(QStringLiteral("sample.pls")), &plsListedSource, bytesOf(pls, entries)},
        {QStringLiteral("plain list in UTF-16"), &plainList, dir.filePath(QStringLiteral("utf16.m3u")), nullptr,
         utf16File(bytesOf(plainList, entries))},
        {QStringLiteral("plain list beyond Latin-1"), &plainList, dir.filePath(QStringLiteral("wide.m3u")),
         &wideListed, bytesOf(plainList, wideEntries)},
        {QStringLiteral("extended plain list with titles"), &plainList, dir.filePath(QStringLiteral("titled.m3u")),
         &titledPlainListed, titledPlainBytes},
        {QStringLiteral("pls with titles"), &pls, dir.filePath(QStringLiteral("titled.pls")), &titledPlsListed,
         titledPlsBytes},
    };
    std::vector<RatioReporter::Ratio> ratios;
    for (Sample &sample : samples) {
        QFile file(sample.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sample.bytes) != sample.bytes.size())
            return 1;
        file.close();

        const std::string name = sample.name.toStdString();
        const std::string readList = "read " + name + " into the entry list";
        const std::string readBase = "baseline: read and split " + name;
        const std::string readFloor = "floor: split and copy into the store, " + name;
        const std::string write = "write " + name;
        const std::string writeBase = "baseline: write bytes of " + name;
        const QString writePath = sample.path + QStringLiteral(".out");
        Sample *target = &sample;
        benchmark::RegisterBenchmark(readBase.c_str(), [target](benchmark::State &s) { splitLinesBaseline(s, target->path); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(readFloor.c_str(),
                                     [target](benchmark::State &s) { splitLinesIntoTheStore(s, target->path); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(readList.c_str(), [target](benchmark::State &s) { readIntoEntryList(s, *target); })
            ->Unit(benchmark::kMillisecond);
        // The aims of the two formats as read and saved most: a pls reader
        // has more to look at in each line.
        const bool plain = sample.name == QLatin1String("plain list");
        const bool plsFile = sample.name == QLatin1String("pls");
        ratios.push_back({readList + " (32767 entries)", readList, readBase, plain ? 1.5 : 2});
        ratios.push_back({readList + " vs the store floor", readList, readFloor, 2});
        if (!sample.written)
            continue;
        benchmark::RegisterBenchmark(writeBase.c_str(),
                                     [target, writePath](benchmark::State &s) { writeBaseline(s, writePath, target->bytes); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(write.c_str(), [target, writePath](benchmark::State &s) {
            Sample out = *target;
            out.path = writePath;
            writeFormat(s, out, *out.written);
        })->Unit(benchmark::kMillisecond);
        ratios.push_back({write + " (32767 entries)", write, writeBase, plain ? 1.3 : plsFile ? 1.6 : 2});
    }

    // Titles cost time in proportion: each titled list against the same
    // list without them.
    for (const auto &[titledName, plainName] : {std::pair("extended plain list with titles", "plain list"),
                                                std::pair("pls with titles", "pls")}) {
        const std::string t = titledName;
        const std::string p = plainName;
        ratios.push_back({"read " + t + " vs without titles", "read " + t + " into the entry list",
                          "read " + p + " into the entry list", 1.5});
        ratios.push_back({"write " + t + " vs without titles", "write " + t, "write " + p, 1.5});
    }

    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
