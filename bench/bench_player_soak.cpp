// A soak of the player: thousands of very short items in a row, played
// through the playlist's own playback as the window plays them (the real
// media session, each end of item moving on to the next entry), to show
// that changing the item never hangs and that nothing is kept per item.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_player_soak [items [milliseconds [warmup]]]
//
// Defaults: 5000 items of 40 ms after 200 of warm-up. A stall is an item
// that raises no end for 5 s while the event loop turns: it is counted and
// playback moved on by Next. A hang is the event loop itself stuck for
// 30 s: the program says so, prints every thread's stack when gdb is
// there, and ends with status 3. Prints the counts, the
// time per item and the memory growth per item; it asserts nothing.

#include "commands/FolderSearchPrompt.h"
#include "commands/PlaylistSession.h"
#include "document/EntryList.h"
#include "document/TextBox.h"
#include "playback/MediaSession.h"
#include "playback/Playback.h"

#include "IdleServices.h"
#include "ProcessMemory.h"
#include "support/WavFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QCoreApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int milliseconds = argc > 2 ? std::atoi(argv[2]) : 40;
    const int warmup = argc > 3 ? std::atoi(argv[3]) : 200;
    if (items <= 0 || milliseconds <= 0 || warmup < 0) {
        std::fprintf(stderr, "usage: bench_player_soak [items [milliseconds [warmup]]]\n");
        return 2;
    }

    QTemporaryDir dir;
    QStringList wavs;
    for (int i = 0; i < 8; ++i) {
        wavs << dir.filePath(QStringLiteral("item%1.wav").arg(i));
        if (!writeTestWav(wavs.last(), milliseconds + (i % 4))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(wavs.last()));
            return 1;
        }
    }
    const QString playlist = dir.filePath(QStringLiteral("soak.m3u"));
    {
        QFile file(playlist);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write((wavs.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    PlayingSession playing;
    MediaSession &player = playing.player;
    PlaylistSession &session = playing.session;
    Playback &playback = session.playback();

    std::atomic<int> ended{0};
    int failures = 0;
    int stalls = 0;
    long rssAfterWarmup = 0, heapAfterWarmup = 0, rssAtEnd = 0, heapAtEnd = 0;
    QElapsedTimer clock;
    qint64 warmupDoneNs = 0;
    clock.start();

    player.setStartedHandler([&] { playback.itemStarted(); });
    player.setFailureHandler([&](const QString &why) {
        ++failures;
        std::fprintf(stderr, "item %d failed: %s\n", ended.load(), qPrintable(why));
        playback.playNextAfterFailure();
    });
    player.setEndOfStreamHandler([&] {
        const int done = ++ended;
        if (done == warmup) {
            rssAfterWarmup = residentKb();
            heapAfterWarmup = heapInUseKb();
            warmupDoneNs = clock.nsecsElapsed();
        }
        if (done == warmup + items) {
            rssAtEnd = residentKb();
            heapAtEnd = heapInUseKb();
            player.setSource(QString());
            QCoreApplication::quit();
            return;
        }
        playback.playNextAfterEnd();
    });

    // A stall: the loop turns, but no item has ended for a while.
    QTimer watchdog;
    int seen = -1;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (ended.load() != seen) {
            seen = ended.load();
            sinceProgress.restart();
            return;
        }
        if (sinceProgress.elapsed() >= 5000) {
            ++stalls;
            std::fprintf(stderr, "stall: no end of item for 5 s after %d items; moving on\n", seen);
            sinceProgress.restart();
            playback.playNext();
        }
    });
    watchdog.start(250);

#if defined(__linux__)
    // gdb, started below when the loop hangs, may look at this process.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
#endif
    // A hang: the event loop itself is stuck, so only another thread sees it.
    std::atomic<bool> finished{false};
    std::thread hangWatch([&] {
        int last = -1;
        auto since = std::chrono::steady_clock::now();
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const int now = ended.load();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(30)) {
                std::fprintf(stderr, "hang: the event loop is stuck after %d items\n", now);
                std::fflush(stderr);
                // Where every thread stands, when gdb is there to say.
                const QByteArray command = "gdb -p " + QByteArray::number(qint64(getpid()))
                                           + " -batch -ex 'thread apply all bt' 1>&2 2>/dev/null";
                if (std::system(command.constData()) != 0)
                    std::fprintf(stderr, "(no stacks: gdb could not attach)\n");
                _exit(3);
            }
        }
    });

    if (warmup == 0) {
        rssAfterWarmup = residentKb();
        heapAfterWarmup = heapInUseKb();
    }
    session.openFile(playlist);
    QCoreApplication::exec();
    finished = true;
    hangWatch.join();
    player.setEndOfStreamHandler(nullptr);
    player.setFailureHandler(nullptr);
    player.setStartedHandler(nullptr);

    const double measuredS = (clock.nsecsElapsed() - warmupDoneNs) / 1e9;
    std::printf("items: %d after %d of warm-up, WAVs of %d ms; %.1f s, %.1f ms per item\n", items, warmup,
                milliseconds, measuredS, 1000.0 * measuredS / items);
    std::printf("hangs: 0; stalls: %d; failures: %d\n", stalls, failures);
    std::printf("resident set: %.1f MB after warm-up, %.1f MB at the end: %.2f KB per item\n",
                rssAfterWarmup / 1024.0, rssAtEnd / 1024.0, double(rssAtEnd - rssAfterWarmup) / items);
    std::printf("heap in use:  %.1f MB after warm-up, %.1f MB at the end: %.2f KB per item\n",
                heapAfterWarmup / 1024.0, heapAtEnd / 1024.0, double(heapAtEnd - heapAfterWarmup) / items);
    return 0;
}
