// Opening a 32767-entry playlist in a fresh process, as the first Open after
// start-up does: no memory of the heap yet touched, the reader's code and
// tables not yet used. The warm figures of bench_playlist_formats hide what
// that first time costs.
//
// Each sample is a process of its own: this program runs itself again as a
// child, which times one thing once, from the opening of the file on:
// either the baseline (the file read from the page cache into memory and
// split at its line ends) or the real open (the file read by the format's
// reader into a fresh entry list, in a batch, as opening does). Both find
// the file's bytes in the page cache and none in the process. The two kinds
// of child take turns, and the ratio is of their medians.
//
//   build/bench/bench/bench_cold_read [samples]     (default 9 of each)

#include "ChildRuns.h"
#include "LineSplit.h"
#include "PlaylistSamples.h"
#include "RatioLines.h"

#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "formats/PlainListFormat.h"
#include "formats/PlsFormat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <ctime>
#include <vector>

namespace {

constexpr int kEntries = 32767;

// CPU time of this process in nanoseconds: all of the work is on one thread.
qint64 cpuNanoseconds()
{
#ifdef CLOCK_PROCESS_CPUTIME_ID
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#else
    return qint64(std::clock()) * (1000000000 / CLOCKS_PER_SEC);
#endif
}

// The child: times one baseline or one read and prints
// "<wall-clock ns> <cpu ns>". Any failure is a non-zero exit.
int runOnce(const QString &what, const QString &formatName, const QString &path)
{
    // What the first use of a file costs any program once, whatever it
    // reads (Qt's file engine, the encoding of file names), is no part of
    // either figure: a file of its own is opened and read first.
    {
        QFile own(QCoreApplication::applicationFilePath());
        if (!own.open(QIODevice::ReadOnly) || own.read(1).size() != 1)
            return 1;
    }
    QElapsedTimer wall;
    qint64 cpu = 0;
    qint64 elapsed = 0;
    if (what == QLatin1String("baseline")) {
        qsizetype lineBytes = 0;
        qsizetype lines = 0;
        cpu = cpuNanoseconds();
        wall.start();
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            lines = splitLines(bytes, lineBytes);
        }
        elapsed = wall.nsecsElapsed();
        cpu = cpuNanoseconds() - cpu;
        // Used, so that the split is not left out.
        if (lines == 0 || lineBytes == 0)
            return 1;
    } else if (what == QLatin1String("read")) {
        // The list is there before the playlist is opened, as the window's
        // list is.
        const PlaylistFormat &format = formatNamed(formatName);
        EntryList list;
        cpu = cpuNanoseconds();
        wall.start();
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
                return 1;
            }
            if (!readPlaylistInto(list, file, format).finished())
                return 1;
        }
        elapsed = wall.nsecsElapsed();
        cpu = cpuNanoseconds() - cpu;
        if (list.count() != kEntries) {
            std::fprintf(stderr, "read %d entries of %d\n", list.count(), kEntries);
            return 1;
        }
    } else {
        return 2;
    }
    std::printf("%lld %lld\n", static_cast<long long>(elapsed), static_cast<long long>(cpu));
    return 0;
}

struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool sampleOnce(const QString &what, const QString &formatName, const QString &path, Times *into)
{
    const auto output = runChild(what, {formatName, path});
    if (!output)
        return false;
    const QList<QByteArray> fields = output->trimmed().split(' ');
    bool wallOk = false;
    bool cpuOk = false;
    const double wall = fields.value(0).toDouble(&wallOk);
    const double cpu = fields.value(1).toDouble(&cpuOk);
    if (!wallOk || !cpuOk || wall <= 0 || cpu <= 0)
        return false;
    if (into) {
        into->wall.push_back(wall);
        into->cpu.push_back(cpu);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const QString role = childRole(argc, argv);
    QCoreApplication app(argc, argv);
    if (!role.isEmpty())
        return argc == 4 ? runOnce(role, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) : 2;

    const int samples = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    if (samples <= 0) {
        std::fprintf(stderr, "usage: bench_cold_read [samples]\n");
        return 2;
    }
    QTemporaryDir dir(benchmarkFolder());
    if (!dir.isValid())
        return 1;

    struct Sample {
        const char *label;
        QString format;
        QString path;
        Times baseline;
        Times read;
    };
    std::vector<Sample> sampleFiles = {
        {"cold open, plain list vs reading and splitting it (32767)", QStringLiteral("plain"),
         dir.filePath(QStringLiteral("sample.m3u")), {}, {}},
        {"cold open, pls vs reading and splitting it (32767)", QStringLiteral("pls"),
         dir.filePath(QStringLiteral("sample.pls")), {}, {}},
    };
    for (Sample &sample : sampleFiles) {
        if (!writeSamplePlaylist(sample.path, formatNamed(sample.format), kEntries))
            return 1;
        // One of each first, not counted: it brings this program's own
        // files into the page cache, which the later children find there.
        if (!sampleOnce(QStringLiteral("baseline"), sample.format, sample.path, nullptr)
            || !sampleOnce(QStringLiteral("read"), sample.format, sample.path, nullptr))
            return 1;
        for (int i = 0; i < samples; ++i) {
            // Which goes first changes each round, so that none always
            // follows another.
            struct Kind {
                QString what;
                Times *times;
            };
            std::vector<Kind> kinds{{QStringLiteral("baseline"), &sample.baseline},
                                    {QStringLiteral("read"), &sample.read}};
            std::rotate(kinds.begin(), kinds.begin() + i % 2, kinds.end());
            for (const Kind &kind : kinds) {
                if (!sampleOnce(kind.what, sample.format, sample.path, kind.times))
                    return 1;
            }
        }
    }

    std::printf("Each figure is the median of %d fresh processes, in milliseconds.\n", samples);
    std::printf("%-58s %9s %9s\n", "", "real", "cpu");
    for (const Sample &sample : sampleFiles) {
        std::printf("%-58s %9.3f %9.3f\n", (std::string("baseline: read and split ") + qPrintable(sample.format)).c_str(),
                    median(sample.baseline.wall) / 1e6, median(sample.baseline.cpu) / 1e6);
        std::printf("%-58s %9.3f %9.3f\n", (std::string("open ") + qPrintable(sample.format)).c_str(),
                    median(sample.read.wall) / 1e6, median(sample.read.cpu) / 1e6);
    }
    printRatioHeader();
    for (const Sample &sample : sampleFiles) {
        printRatioLine(sample.label, median(sample.read.wall) / median(sample.baseline.wall),
                       median(sample.read.cpu) / median(sample.baseline.cpu), 1.5);
    }
    return 0;
}
