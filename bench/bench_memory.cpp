// The memory an opened playlist adds to the running program, as a multiple
// of the file's size: a plain list of 32767 and of 1,000,000 entries and a
// pls file of 32767, each of realistic paths of about 80 characters.
//
// Each figure is taken in a fresh process of its own, so that nothing else
// that process did sits in the figure: this program runs itself again as a
// child, which first opens a playlist of a few entries (what any program
// does once, its code and tables for reading, is then no part of the
// figure), hands freed memory back to the system, reads its resident set and
// the heap in use, opens the sample into an entry list from the file as
// opening does, and reads both again. Two figures per sample:
//   - resident set growth (VmRSS from /proc/self/status): what the system
//     sees the program take, freed but kept memory of the allocator included;
//   - heap in use growth (glibc's mallinfo2, uordblks + hblkhd): the bytes
//     handed out and not given back, room reserved but not yet used included.
//
//   build/bench/bench/bench_memory [samples]     (default 3 per figure; the median is shown)

#include "ChildRuns.h"
#include "PlaylistSamples.h"
#include "RatioLines.h"

#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "formats/PlainListFormat.h"
#include "formats/PlsFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Resident set in bytes, from /proc/self/status; -1 where there is none.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Bytes the allocator has handed out and not had back; -1 where that cannot
// be read.
qint64 heapInUseBytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

// Opens the playlist at path into list as opening does: emptied first, one
// batch, read from the file. Returns the number of entries, -1 on failure.
int openInto(EntryList &list, const QString &formatName, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    if (!readPlaylistInto(list, file, formatNamed(formatName)).finished())
        return -1;
    return list.count();
}

// The child: prints "<resident growth> <heap growth> <entries>" in bytes.
int measureOnce(const QString &formatName, const QString &warmUpPath, const QString &path)
{
    {
        EntryList warmUp;
        if (openInto(warmUp, formatName, warmUpPath) <= 0)
            return 1;
    }
    // The window's list is there before any playlist is opened.
    EntryList list;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const qint64 residentBefore = residentBytes();
    const qint64 heapBefore = heapInUseBytes();
    const int entries = openInto(list, formatName, path);
    const qint64 residentAfter = residentBytes();
    const qint64 heapAfter = heapInUseBytes();
    if (entries <= 0 || residentBefore < 0 || heapBefore < 0)
        return 1;
    std::printf("%lld %lld %d\n", static_cast<long long>(residentAfter - residentBefore),
                static_cast<long long>(heapAfter - heapBefore), entries);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    const QString role = childRole(argc, argv);
    QCoreApplication app(argc, argv);
    if (role == QLatin1String("measure"))
        return argc == 5 ? measureOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                       QString::fromLocal8Bit(argv[4]))
                         : 2;
    if (!role.isEmpty())
        return 2;

    const int samples = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    if (samples <= 0) {
        std::fprintf(stderr, "usage: bench_memory [samples]\n");
        return 2;
    }
    QTemporaryDir dir(benchmarkFolder());
    if (!dir.isValid())
        return 1;

    struct Figure {
        std::string label;
        QString format;
        int entries;
        QString path;
        QString warmUpPath;
        double fileBytes = 0;
        double resident = 0;
        double heap = 0;
    };
    std::vector<Figure> figures;
    for (const auto &[format, entries] : {std::pair{"plain", 32767}, std::pair{"pls", 32767}, std::pair{"plain", 1000000},
                                          std::pair{"titled", 32767}}) {
        const bool titled = format == std::string("titled");
        const QString formatName = titled ? QStringLiteral("plain") : QString::fromLatin1(format);
        const QString extension = formatName == QLatin1String("pls") ? QStringLiteral("pls") : QStringLiteral("m3u");
        Figure figure;
        figure.label = std::string("memory of an open ")
                       + (titled ? "titled list" : formatName == QLatin1String("pls") ? "pls" : "plain list")
                       + " / file size (" + std::to_string(entries) + " entries)";
        figure.format = formatName;
        figure.entries = entries;
        figure.path = dir.filePath(QStringLiteral("sample-%1%2.%3").arg(titled ? "-titled" : "").arg(entries).arg(extension));
        figure.warmUpPath = dir.filePath(QStringLiteral("warm-up.%1").arg(extension));
        if (!(titled ? writeTitledSamplePlaylist(figure.path, entries)
                     : writeSamplePlaylist(figure.path, formatNamed(formatName), entries))
            || !writeSamplePlaylist(figure.warmUpPath, formatNamed(formatName), 3))
            return 1;
        figure.fileBytes = double(QFileInfo(figure.path).size());
        figures.push_back(figure);
    }

    for (Figure &figure : figures) {
        std::vector<double> resident;
        std::vector<double> heap;
        for (int i = 0; i < samples; ++i) {
            const auto output = runChild(QStringLiteral("measure"), {figure.format, figure.warmUpPath, figure.path});
            if (!output)
                return 1;
            const QList<QByteArray> fields = output->trimmed().split(' ');
            if (fields.size() != 3 || fields.at(2).toInt() != figure.entries) {
                std::fprintf(stderr, "the child read the wrong number of entries: %s\n", output->constData());
                return 1;
            }
            resident.push_back(fields.at(0).toDouble());
            heap.push_back(fields.at(1).toDouble());
        }
        figure.resident = median(resident);
        figure.heap = median(heap);
    }

    std::printf("Growth on opening, the median of %d fresh processes, in MB:\n", samples);
    std::printf("%-58s %9s %9s %9s\n", "", "file", "resident", "heap");
    for (const Figure &figure : figures)
        std::printf("%-58s %9.2f %9.2f %9.2f\n", figure.label.c_str(), figure.fileBytes / 1048576,
                    figure.resident / 1048576, figure.heap / 1048576);
    printRatioHeader("rss", "heap");
    // A list keeps the bytes of its file and a few bytes per entry beside
    // them; a titled list keeps a record for each entry's notes besides.
    for (const Figure &figure : figures)
        printRatioLine(figure.label.c_str(), figure.resident / figure.fileBytes, figure.heap / figure.fileBytes,
                       figure.label.find("titled") == std::string::npos ? 1.1 : 1.5, "heap");
    // The titled list is the plain list of the same 32767 entries with an
    // "#EXTINF" line before each: beyond those lines' bytes, what each
    // titled entry costs.
    const Figure &plain = figures.front();
    const Figure &titledList = figures.back();
    const double perEntry = (titledList.heap - plain.heap - (titledList.fileBytes - plain.fileBytes)) / titledList.entries;
    std::printf("\nheap per titled entry beyond its #EXTINF line's bytes: %.1f bytes\n", perEntry);
    return 0;
}
