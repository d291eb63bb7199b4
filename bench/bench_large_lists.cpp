// Whether the list stays linear far beyond the 32767 entries of old: open
// (ReadFile into the shown list), Up, Down, Remove (every other entry
// marked) and Save (WriteFile) at 32767 and at 1,000,000 entries, each
// reported as time at 1,000,000 over time at 32767. Linear gives 30.5.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/bench_large_lists [--benchmark_repetitions=5]

#include "IdleServices.h"
#include "PlaylistSamples.h"
#include "RatioReporter.h"

#include "commands/PlaylistSession.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "ui/EntryListView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kSmall = 32767;
constexpr int kLarge = 1000000;

// The session the commands run in, its entry list in a shown view, and the
// playlist file read and written straight.
struct Window {
    IdleSession idle;
    PlaylistSession &session = idle.session;
    EntryList &list = session.list();
    PlaylistFile file{list};
    // Reads that failed; none is expected.
    int failures = 0;
    EntryListView view;

    Window()
    {
        view.setEntryList(&list);
        view.resize(491, 316);
        view.show();
        QApplication::processEvents();
    }

    // Opens the playlist at path, laid out and painted, with nothing in the
    // history.
    void open(const QString &path)
    {
        session.history().clear();
        if (!file.ReadFile(path).ok())
            ++failures;
        QApplication::processEvents();
    }

    void markEveryOther()
    {
        EntryListBatch batch(list);
        for (int i = 1; i < list.count(); i += 2)
            list.setMarked(i, true);
    }
};

std::map<int, QString> samplePaths;
QString savePath;
// Made and dropped by main, inside the life of the application object.
std::unique_ptr<Window> theWindow;

Window &window()
{
    return *theWindow;
}

void BM_Open(benchmark::State &state)
{
    const int n = int(state.range(0));
    Window &w = window();
    for (auto _ : state)
        w.open(samplePaths.at(n));
    if (w.list.count() != n || w.failures != 0)
        state.SkipWithError("the playlist did not open");
    state.SetItemsProcessed(state.iterations() * n);
}

using Command = void (PlaylistSession::*)();

void runCommand(benchmark::State &state, Command command)
{
    const int n = int(state.range(0));
    Window &w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.open(samplePaths.at(n));
        w.markEveryOther();
        QApplication::processEvents();
        state.ResumeTiming();
        (w.session.*command)();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Up(benchmark::State &s) { runCommand(s, &PlaylistSession::moveUp); }
void BM_Down(benchmark::State &s) { runCommand(s, &PlaylistSession::moveDown); }
void BM_Remove(benchmark::State &s) { runCommand(s, &PlaylistSession::removeMarked); }

void BM_Save(benchmark::State &state)
{
    const int n = int(state.range(0));
    Window &w = window();
    w.open(samplePaths.at(n));
    for (auto _ : state) {
        if (!w.file.WriteFile(savePath).ok()) {
            state.SkipWithError("saving failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_Open)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Up)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Down)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir(benchmarkFolder());
    if (!dir.isValid())
        return 1;
    const QStringList sample = realisticPlaylistEntries(kSmall);
    const PlainListFormat plainList;
    for (const int n : {kSmall, kLarge}) {
        const QString path = dir.filePath(QStringLiteral("sample-%1.m3u").arg(n));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !plainList.write(file, RepeatedEntries(sample, n)))
            return 1;
        samplePaths[n] = path;
    }
    savePath = dir.filePath(QStringLiteral("saved.m3u"));

    const std::string small = "/" + std::to_string(kSmall);
    const std::string large = "/" + std::to_string(kLarge);
    std::vector<RatioReporter::Ratio> ratios;
    for (const char *name : {"BM_Open", "BM_Up", "BM_Down", "BM_Remove", "BM_Save"}) {
        const std::string label = std::string(name + 3) + ": time at 1000000 / time at 32767 (linear 30.5)";
        // Opening reads the file into the list's own memory, where the
        // rest only move the places of the entries in it.
        ratios.push_back({label, name + large, name + small, std::string(name) == "BM_Open" ? 33.0 : 35.0});
    }
    theWindow = std::make_unique<Window>();
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
