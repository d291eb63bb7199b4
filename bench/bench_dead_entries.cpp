// Passing over entries that name no file: a playlist whose every entry is
// gone is opened and played until playback gives up after one full round,
// as the window does it (the real media session, the session's playback).
// The CPU time of that pass is set against the CPU time of reading the same
// playlist into the list, and against the floor of any pass that looks at
// each entry's file: one stat() per entry, of the same paths, measured in
// the same run. Beside them, the longest
// the event loop waited for a turn during the pass: the window's
// responsiveness while it runs.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_dead_entries [entries...]
//
// Defaults: 30000 and 1000000 entries, each measured three times; the
// figures are the medians, with the least and the most beside them.

#include "commands/FolderSearchPrompt.h"
#include "commands/PlaylistSession.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "document/TextBox.h"
#include "playback/MediaSession.h"
#include "playback/Playback.h"

#include "RatioLines.h"
#include "IdleServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sys/stat.h>

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Figures {
    double readCpu = 0;
    double statCpu = 0;
    double passCpu = 0;
    double passReal = 0;
    double longestWaitMs = 0;
    int failuresReported = 0;
};

bool writeDeadList(const QString &path, int entries)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 0; i < entries; ++i) {
        block += "gone/" + QByteArray::number(i) + ".wav\r\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return file.error() == QFile::NoError;
}

double readCpu(const QString &path)
{
    EntryList list;
    PlaylistFile file(list);
    const double start = cpuSeconds();
    file.ReadFile(path);
    return cpuSeconds() - start;
}

// One stat() of each entry's path, taken from the playlist's folder.
double statCpu(const QString &folder, int entries)
{
    const double start = cpuSeconds();
    int found = 0;
    for (int i = 0; i < entries; ++i) {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/gone/%1.wav").arg(i));
        struct stat info;
        found += ::stat(path.constData(), &info) == 0 ? 1 : 0;
    }
    const double spent = cpuSeconds() - start;
    if (found != 0)
        std::fprintf(stderr, "%d entries name files\n", found);
    return spent;
}

Figures passOnce(const QString &path, int entries)
{
    Figures figures;
    figures.readCpu = readCpu(path);
    figures.statCpu = statCpu(QFileInfo(path).absolutePath(), entries);

    PlayingSession playing;
    MediaSession &player = playing.player;
    PlaylistSession &session = playing.session;
    Playback &playback = session.playback();
    player.setStartedHandler([&] { playback.itemStarted(); });
    player.setFailureHandler([&](const QString &) {
        ++figures.failuresReported;
        playback.playNextAfterFailure();
    });

    // A zero timer turns with the event loop: the gaps between its turns
    // are how long the loop was held.
    QElapsedTimer sinceTurn;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        figures.longestWaitMs = std::max(figures.longestWaitMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
        // Given up: the last entry is on show with its failure, and no
        // slice is waiting.
        if (!playback.isPassingOver() && session.list().playRow() == entries - 1 && !player.errorText().isEmpty()
            && figures.failuresReported >= 2)
            QCoreApplication::quit();
    });

    session.openFile(path);
    const double cpuStart = cpuSeconds();
    QElapsedTimer real;
    real.start();
    sinceTurn.start();
    turns.start();
    QCoreApplication::exec();
    figures.passCpu = cpuSeconds() - cpuStart;
    figures.passReal = real.nsecsElapsed() / 1e9;
    turns.stop();
    player.setFailureHandler(nullptr);
    player.setStartedHandler(nullptr);
    player.setSource(QString());
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty())
        sizes = {30000, 1000000};
    constexpr int kRuns = 3;

    QTemporaryDir dir;
    struct Row {
        int entries;
        double ratio;
        double ratioReal;
        double overStat;
        double overStatReal;
    };
    std::vector<Row> rows;
    for (const int entries : sizes) {
        const QString path = dir.filePath(QStringLiteral("dead-%1.m3u").arg(entries));
        if (entries <= 1 || !writeDeadList(path, entries)) {
            std::fprintf(stderr, "cannot write a list of %d entries\n", entries);
            return 1;
        }
        std::vector<double> read, stats, pass, passReal, wait;
        int reported = 0;
        for (int run = 0; run < kRuns; ++run) {
            const Figures f = passOnce(path, entries);
            read.push_back(f.readCpu);
            stats.push_back(f.statCpu);
            pass.push_back(f.passCpu);
            passReal.push_back(f.passReal);
            wait.push_back(f.longestWaitMs);
            reported = f.failuresReported;
        }
        auto range = [](const std::vector<double> &v) {
            return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
        };
        std::printf("%d dead entries, median of %d (least - most):\n", entries, kRuns);
        std::printf("  read the list:        %8.3f s CPU (%.3f - %.3f)\n", median(read), range(read).first,
                    range(read).second);
        std::printf("  one stat() per entry: %8.3f s CPU (%.3f - %.3f)\n", median(stats), range(stats).first,
                    range(stats).second);
        std::printf("  pass until giving up: %8.3f s CPU (%.3f - %.3f), %.3f s real\n", median(pass),
                    range(pass).first, range(pass).second, median(passReal));
        std::printf("  longest wait of the event loop: %.1f ms (%.1f - %.1f)\n", median(wait), range(wait).first,
                    range(wait).second);
        std::printf("  failures the player reported: %d\n", reported);
        rows.push_back({entries, median(pass) / median(read), median(passReal) / median(read),
                        median(pass) / median(stats), median(passReal) / median(stats)});
    }

    printRatioHeader("cpu", "real");
    // Reading is a scan of bytes in memory, while the pass must ask the
    // file system about every entry: the aim against the read says the pass
    // stays within a couple of hundred reads; the one against the stat
    // floor that it adds little to the one look per entry it cannot avoid.
    for (const Row &row : rows) {
        const QByteArray label = QStringLiteral("dead-entry pass of %1 / reading the list").arg(row.entries).toUtf8();
        printRatioLine(label.constData(), row.ratio, row.ratioReal, 200.0, "real");
        const QByteArray floor = QStringLiteral("dead-entry pass of %1 / one stat() per entry").arg(row.entries).toUtf8();
        printRatioLine(floor.constData(), row.overStat, row.overStatReal, 4.0, "real");
    }
    return 0;
}
