// Opening a 32767-entry playlist into the main window's real list: an
// EntryList shown in an EntryListView (offscreen), filled by
// PlaylistFile::ReadFile and laid out and painted, beside the format's read
// of the same file alone. Also saving through PlaylistFile::WriteFile (a
// temporary file, synced and renamed into place) beside the format's write
// alone.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_open_playlist [--benchmark_repetitions=5]

#include "PlaylistSamples.h"
#include "RatioReporter.h"

#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlsFormat.h"
#include "ui/EntryListView.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 32767;

struct Window {
    EntryList list;
    EntryListView view;
    PlaylistFile file{list};

    Window()
    {
        view.setEntryList(&list);
        view.resize(520, 330);
        view.show();
        QApplication::processEvents();
    }
};

void openIntoView(benchmark::State &state, Window &window, const QString &path)
{
    bool read = true;
    for (auto _ : state) {
        read = window.file.ReadFile(path).ok() && read;
        // The view lays the new rows out and paints them.
        QApplication::processEvents();
    }
    if (window.list.count() != kEntries || !read)
        state.SkipWithError("the playlist did not open");
}

void readAlone(benchmark::State &state, const PlaylistFormat &format, const QString &path)
{
    // Emptied before each read, as ReadFile empties the window's list.
    PlaylistEntryStrings entries;
    for (auto _ : state) {
        entries.entries.clear();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the sample");
            return;
        }
        format.read(file, entries);
        benchmark::DoNotOptimize(entries.entries.data());
    }
}

void saveThroughWriteFile(benchmark::State &state, Window &window, const QString &path)
{
    for (auto _ : state) {
        if (!window.file.WriteFile(path).ok()) {
            state.SkipWithError("saving failed");
            return;
        }
    }
}

void writeAlone(benchmark::State &state, const PlaylistFormat &format, const PlaylistEntryStrings &entries,
                const QString &path)
{
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !format.write(file, entries)) {
            state.SkipWithError("writing failed");
            return;
        }
        file.close();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir(benchmarkFolder());
    if (!dir.isValid())
        return 1;
    static const PlainListFormat plainList;
    static const PlsFormat pls;
    static const PlaylistEntryStrings entries(realisticPlaylistEntries(kEntries));
    // Lives inside main, so it goes before the application object does.
    Window window;

    std::vector<RatioReporter::Ratio> ratios;
    for (const PlaylistFormat *format : {static_cast<const PlaylistFormat *>(&plainList), static_cast<const PlaylistFormat *>(&pls)}) {
        const bool isPls = format == &pls;
        const std::string name = isPls ? "pls" : "plain list";
        const QString path = dir.filePath(isPls ? QStringLiteral("sample.pls") : QStringLiteral("sample.m3u"));
        const QString savePath = dir.filePath(isPls ? QStringLiteral("saved.pls") : QStringLiteral("saved.m3u"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !format->write(file, entries))
            return 1;
        file.close();

        const std::string open = "open " + name + " into the shown list";
        const std::string read = "format read alone, " + name;
        const std::string save = "save " + name + " with WriteFile";
        const std::string write = "format write alone, " + name;
        benchmark::RegisterBenchmark(read.c_str(), [format, path](benchmark::State &s) { readAlone(s, *format, path); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(open.c_str(), [path, &window](benchmark::State &s) { openIntoView(s, window, path); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(write.c_str(),
                                     [format, savePath](benchmark::State &s) { writeAlone(s, *format, entries, savePath); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(save.c_str(), [savePath, &window](benchmark::State &s) {
            // The window's list holds the sample once it has been opened.
            if (window.list.count() != kEntries)
                s.SkipWithError("open the sample first");
            else
                saveThroughWriteFile(s, window, savePath);
        })->Unit(benchmark::kMillisecond);
        ratios.push_back({open, open, read, 2});
        ratios.push_back({save, save, write, 2});
    }

    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
