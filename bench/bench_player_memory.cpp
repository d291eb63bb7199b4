// Memory of the player over many items: the real media session, shown by
// its controls, plays short WAV files one after another, each end of item setting the next
// source as auto-advance does, and the resident set and the heap in use are
// read after a warm-up and again after N more items. A player that keeps
// something per item grows linearly; one that frees what each item used
// stays flat once warm.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_player_memory [items [warmup [milliseconds]]]
//
// Defaults: 800 items after 100 of warm-up, 40 ms each. Prints the figures
// and the growth per item; it asserts nothing.

#include "playback/MediaSession.h"
#include "ui/MediaPlayerWidget.h"

#include "ProcessMemory.h"
#include "support/WavFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

struct Sample {
    long rss;
    long heap;
};

Sample sample()
{
    return {residentKb(), heapInUseKb()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int items = args.size() > 1 ? args.at(1).toInt() : 800;
    const int warmup = args.size() > 2 ? args.at(2).toInt() : 100;
    const int milliseconds = args.size() > 3 ? args.at(3).toInt() : 40;
    if (items <= 0 || warmup < 0 || milliseconds <= 0) {
        std::fprintf(stderr, "usage: bench_player_memory [items [warmup [milliseconds]]]\n");
        return 2;
    }

    QTemporaryDir dir;
    QStringList wavs;
    for (int i = 0; i < 4; ++i) {
        wavs << dir.filePath(QStringLiteral("item%1.wav").arg(i));
        if (!writeTestWav(wavs.last(), milliseconds + 5 * i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(wavs.last()));
            return 1;
        }
    }

    const Sample atStart = sample();
    Sample afterWarmup = atStart;
    Sample atEnd = atStart;
    int played = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 warmupDoneMs = 0;

    // Shown, at its size in the main window: what the controls paint per
    // item counts as well.
    MediaSession player;
    MediaPlayerWidget controls(player);
    controls.resize(260, 43);
    controls.show();
    controls.muteButton()->click();
    player.setEndOfStreamHandler([&] {
        ++played;
        if (played == warmup) {
            afterWarmup = sample();
            warmupDoneMs = clock.elapsed();
        }
        if (played == warmup + items) {
            atEnd = sample();
            player.setSource(QString());
            QApplication::quit();
            return;
        }
        player.setSource(wavs.at(played % wavs.size()));
    });

    // One item that does not end within this time means the player is stuck.
    QTimer watchdog;
    int seen = -1;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (seen == played) {
            std::fprintf(stderr, "no end of item for 10 s after %d items; stopping\n", played);
            QApplication::exit(1);
        }
        seen = played;
    });
    watchdog.start(10000);

    if (warmup == 0) {
        afterWarmup = sample();
    }
    player.setSource(wavs.at(0));
    const int status = QApplication::exec();
    if (status != 0)
        return status;

    const double perItemRss = double(atEnd.rss - afterWarmup.rss) / items;
    const double perItemHeap = double(atEnd.heap - afterWarmup.heap) / items;
    std::printf("items: %d after %d of warm-up, WAVs of %d ms; %.1f s for the measured items\n", items, warmup,
                milliseconds, (clock.elapsed() - warmupDoneMs) / 1000.0);
    std::printf("resident set: %.1f MB at start, %.1f MB after warm-up, %.1f MB at the end\n", atStart.rss / 1024.0,
                afterWarmup.rss / 1024.0, atEnd.rss / 1024.0);
    std::printf("heap in use:  %.1f MB at start, %.1f MB after warm-up, %.1f MB at the end\n", atStart.heap / 1024.0,
                afterWarmup.heap / 1024.0, atEnd.heap / 1024.0);
    std::printf("growth per item: resident set %.2f KB, heap in use %.2f KB\n", perItemRss, perItemHeap);
    return 0;
}
