// Reading and writing 32767-entry playlists in both formats, each beside a
// baseline that does only the unavoidable part of the work on the same bytes
// in the same run: reading the file and splitting it at its line ends, or
// writing the very bytes the writer produces. Reading is timed twice: into
// the entry list, as opening a playlist does, and into a string list, which
// is also set beside the floor of any reader that makes one string per
// entry.
//
//   build/bench/bench/bench_playlist_formats [--benchmark_repetitions=5]

#include "PlaylistSamples.h"
#include "RatioReporter.h"

#include "document/EntryList.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlsFormat.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kEntries = 32767;

struct Sample {
    QString name;
    const PlaylistFormat *format;
    QString path;
    QByteArray bytes;
};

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

// Not a baseline of the aim, but the floor of any reader that gives each
// entry a string of its own: the split of the baseline plus one string per
// line, made by the cheapest conversion there is.
void splitLinesIntoStrings(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QByteArray bytes;
        if (!readSample(state, path, bytes))
            return;
        QStringList lines;
        forEachLine(bytes, [&](const char *line, qsizetype size) { lines.append(QString::fromLatin1(line, size)); });
        benchmark::DoNotOptimize(lines.data());
        // Freeing the strings is no part of reading.
        state.PauseTiming();
        lines = QStringList();
        state.ResumeTiming();
    }
}

void readFormat(benchmark::State &state, const Sample &sample)
{
    for (auto _ : state) {
        QFile file(sample.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the sample");
            return;
        }
        PlaylistEntryStrings entries;
        if (!sample.format->read(file, entries) || entries.entries.size() != kEntries) {
            state.SkipWithError("reading failed");
            return;
        }
        benchmark::DoNotOptimize(entries.entries.data());
        state.PauseTiming();
        entries.entries = QStringList();
        state.ResumeTiming();
    }
}

// The entry list as the readers fill it when a playlist is opened.
class EntryListSink : public PlaylistEntrySink {
public:
    explicit EntryListSink(EntryList &list) : m_list(list) {}
    void appendEntry(EntryText text) override { m_list.append(text); }

private:
    EntryList &m_list;
};

void readIntoEntryList(benchmark::State &state, const Sample &sample)
{
    EntryList list;
    EntryListSink sink(list);
    for (auto _ : state) {
        QFile file(sample.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the sample");
            return;
        }
        // Emptied first, as opening a playlist empties the list.
        EntryListBatch batch(list);
        list.clear();
        if (!sample.format->read(file, sink) || list.count() != kEntries) {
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

void writeFormat(benchmark::State &state, const Sample &sample, const PlaylistEntryStrings &entries)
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

    static std::vector<Sample> samples = {
        {QStringLiteral("plain list"), &plainList, dir.filePath(QStringLiteral("sample.m3u")), {}},
        {QStringLiteral("pls"), &pls, dir.filePath(QStringLiteral("sample.pls")), {}},
    };
    std::vector<RatioReporter::Ratio> ratios;
    for (Sample &sample : samples) {
        sample.bytes = bytesOf(*sample.format, entries);
        QFile file(sample.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sample.bytes) != sample.bytes.size())
            return 1;
        file.close();

        const std::string name = sample.name.toStdString();
        const std::string read = "read " + name;
        const std::string readList = "read " + name + " into the entry list";
        const std::string readBase = "baseline: read and split " + name;
        const std::string readFloor = "floor: split into strings, " + name;
        const std::string write = "write " + name;
        const std::string writeBase = "baseline: write bytes of " + name;
        const QString writePath = sample.path + QStringLiteral(".out");
        Sample *target = &sample;
        benchmark::RegisterBenchmark(readBase.c_str(), [target](benchmark::State &s) { splitLinesBaseline(s, target->path); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(readFloor.c_str(),
                                     [target](benchmark::State &s) { splitLinesIntoStrings(s, target->path); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(read.c_str(), [target](benchmark::State &s) { readFormat(s, *target); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(readList.c_str(), [target](benchmark::State &s) { readIntoEntryList(s, *target); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(writeBase.c_str(),
                                     [target, writePath](benchmark::State &s) { writeBaseline(s, writePath, target->bytes); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(write.c_str(), [target, writePath](benchmark::State &s) {
            Sample out = *target;
            out.path = writePath;
            writeFormat(s, out, entries);
        })->Unit(benchmark::kMillisecond);
        ratios.push_back({readList + " (32767 entries)", readList, readBase, 2});
        ratios.push_back({read + " into strings (32767 entries)", read, readBase, 2});
        ratios.push_back({read + " vs the string floor", read, readFloor, 2});
        ratios.push_back({write + " (32767 entries)", write, writeBase, 2});
    }

    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
