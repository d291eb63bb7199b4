// The repairs of a playlist (what the List menu's items work out) over
// 32767 and 1,000,000 entries of the list's own store, each against emptying
// and refilling the list with the same entries, and each as time at
// 1,000,000 over time at 32767 (linear gives 30.5; the sorts, N log N, 40.6).
// The undo steps the menu pushes, done and undone, against the same refill.
// Beside them, Find Moved Files' listing of a folder of 100,000 files
// against a bare recursive listing of it.
//
// The entries are realistic paths of about 80 characters in a real tree in
// memory: half of them name files that are there, the other half files that
// have moved into another tree; one in four is written relative to the
// playlist's folder.
//
//   build/bench/bench/bench_playlist_repair [--benchmark_repetitions=3]

#include "PlaylistSamples.h"
#include "RatioReporter.h"

#include "commands/EntryTexts.h"
#include "commands/ListEdits.h"
#include "commands/MovedFiles.h"
#include "commands/PlaylistOrder.h"
#include "commands/PlaylistRepair.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kSmall = 32767;
constexpr int kLarge = 1000000;
constexpr int kFolderFiles = 100000;

struct Samples {
    QString root;
    QString playlistFolder;
    QString movedFolder;
    QString largeFolder;
    // The texts of the first 32767 rows; row i holds texts[i % 32767].
    QStringList texts;
    std::map<int, std::unique_ptr<EntryList>> lists;
    std::optional<FileNameIndex> movedIndex;
};
Samples *samples = nullptr;

bool touch(const QString &path)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// The tree of music, the moved files and the list's texts.
bool makeSamples(Samples &s, const QString &root)
{
    s.root = root;
    s.playlistFolder = root + QStringLiteral("/lists");
    s.movedFolder = root + QStringLiteral("/Moved");
    s.largeFolder = root + QStringLiteral("/Large");
    if (!QDir().mkpath(s.playlistFolder))
        return false;
    const QString home = QStringLiteral("/home/listener/Music/");
    const QStringList sample = realisticPlaylistEntries(kSmall);
    for (int i = 0; i < sample.size(); ++i) {
        const QString inside = sample.at(i).mid(home.size());
        const QString path = root + QStringLiteral("/Music/") + inside;
        // Present files in the music tree; moved ones in another tree with
        // a folder more above them.
        if (!touch(i % 2 == 0 ? path : s.movedFolder + QStringLiteral("/Disk 2/") + inside))
            return false;
        s.texts << (i % 4 == 1 ? QStringLiteral("../Music/") + inside : path);
    }
    for (int n : {kSmall, kLarge}) {
        auto list = std::make_unique<EntryList>();
        for (int row = 0; row < n; ++row)
            list->append(EntryText(s.texts.at(row % kSmall)));
        s.lists[n] = std::move(list);
    }
    for (int i = 0; i < kFolderFiles; ++i) {
        const QString path = s.largeFolder + QStringLiteral("/Artist %1/Album %2/%3 Track %4.flac")
                                                 .arg(i / 1000)
                                                 .arg(i / 10)
                                                 .arg(i % 10)
                                                 .arg(i);
        if (!touch(path))
            return false;
    }
    s.movedIndex = FileNameIndex::of(s.movedFolder);
    return bool(s.movedIndex);
}

EntryTexts textsOf(benchmark::State &state)
{
    return EntryTexts::of(*samples->lists.at(int(state.range(0))));
}

void BM_Refill(benchmark::State &state)
{
    const int n = int(state.range(0));
    // Filled once untimed: like the list after an Open, it then holds the
    // memory for its entries, and each refill reuses it.
    EntryList list;
    for (int row = 0; row < n; ++row)
        list.append(EntryText(samples->texts.at(row % kSmall)));
    for (auto _ : state) {
        list.clear();
        for (int row = 0; row < n; ++row)
            list.append(EntryText(samples->texts.at(row % kSmall)));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RemoveMissing(benchmark::State &state)
{
    const EntryTexts texts = textsOf(state);
    // The entries of odd rows of the sample have moved away.
    const int n = texts.count();
    const int missing = (n / kSmall) * (kSmall / 2) + (n % kSmall) / 2;
    for (auto _ : state) {
        const auto rows = missingRows(texts, samples->playlistFolder);
        if (!rows || rows->size() != missing)
            state.SkipWithError("not the missing entries expected");
    }
}

void BM_RemoveDuplicates(benchmark::State &state)
{
    const EntryTexts texts = textsOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(duplicateRows(texts, samples->playlistFolder));
}

void BM_MakeRelative(benchmark::State &state)
{
    const EntryTexts texts = textsOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(pathsMadeRelative(texts, samples->playlistFolder));
}

void BM_MakeAbsolute(benchmark::State &state)
{
    const EntryTexts texts = textsOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(pathsMadeAbsolute(texts, samples->playlistFolder));
}

void BM_SortByPath(benchmark::State &state)
{
    const EntryTexts texts = textsOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(orderByPath(texts));
}

void BM_SortByTitle(benchmark::State &state)
{
    // No titles: every entry sorts by its file name.
    const EntryTexts texts = textsOf(state);
    const EntryTexts noTitles(0, [](int) { return EntryText(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(orderByTitle(texts, noTitles));
}

void BM_Reverse(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(reversedOrder(n));
}

void BM_FindMovedFiles(benchmark::State &state)
{
    const EntryTexts texts = textsOf(state);
    for (auto _ : state) {
        const auto moved = findMovedFiles(texts, samples->playlistFolder, *samples->movedIndex);
        if (!moved || moved->rewrites.isEmpty())
            state.SkipWithError("no moved file found");
    }
}

void BM_SaveAsElsewhere(benchmark::State &state)
{
    const EntryTexts texts = textsOf(state);
    const QString elsewhere = samples->root + QStringLiteral("/Music");
    for (auto _ : state)
        benchmark::DoNotOptimize(entriesRebased(texts, samples->playlistFolder, elsewhere));
}

// The steps the List menu pushes, done and undone once each, on a list of
// its own: what a repair costs beyond working it out.
std::unique_ptr<EntryList> listOf(int n)
{
    auto list = std::make_unique<EntryList>();
    for (int row = 0; row < n; ++row)
        list->append(EntryText(samples->texts.at(row % kSmall)));
    return list;
}

void BM_ReorderStep(benchmark::State &state)
{
    const int n = int(state.range(0));
    const auto list = listOf(n);
    DocumentState document;
    document.listEmpty = false;
    const QVector<int> order = reversedOrder(n);
    for (auto _ : state) {
        ReorderEntries step(*list, document, order);
        step.redo();
        step.undo();
    }
}

void BM_RewriteStep(benchmark::State &state)
{
    // One entry in four rewritten, as making the sample's paths relative
    // does.
    const int n = int(state.range(0));
    const auto list = listOf(n);
    DocumentState document;
    document.listEmpty = false;
    QVector<int> rows;
    QStringList texts;
    for (int row = 0; row < n; row += 4) {
        rows << row;
        texts << QStringLiteral("../elsewhere/%1.mp3").arg(row);
    }
    for (auto _ : state) {
        RewriteEntries step(*list, document, rows, texts);
        step.redo();
        step.undo();
    }
}

void BM_RemoveRowsStep(benchmark::State &state)
{
    // Every other entry removed, as the sample's missing entries are.
    const int n = int(state.range(0));
    const auto list = listOf(n);
    DocumentState document;
    document.listEmpty = false;
    QVector<int> rows;
    for (int row = 1; row < n; row += 2)
        rows << row;
    for (auto _ : state) {
        RemoveEntries step(*list, document, rows);
        step.redo();
        step.undo();
    }
}

void BM_IndexFolder(benchmark::State &state)
{
    for (auto _ : state) {
        const auto index = FileNameIndex::of(samples->largeFolder);
        if (!index || index->fileCount() != kFolderFiles)
            state.SkipWithError("not every file listed");
    }
}

void BM_BareListing(benchmark::State &state)
{
    for (auto _ : state) {
        int files = 0;
        QDirIterator it(samples->largeFolder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        if (files != kFolderFiles)
            state.SkipWithError("not every file listed");
    }
}

const char *const kItems[] = {"BM_RemoveMissing", "BM_RemoveDuplicates", "BM_MakeRelative", "BM_MakeAbsolute",
                              "BM_SortByPath",    "BM_SortByTitle",      "BM_Reverse",      "BM_FindMovedFiles",
                              "BM_SaveAsElsewhere"};

} // namespace

BENCHMARK(BM_Refill)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveMissing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicates)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeRelative)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeAbsolute)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByPath)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTitle)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reverse)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMovedFiles)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAsElsewhere)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReorderStep)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteStep)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveRowsStep)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareListing)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir(benchmarkFolder());
    Samples made;
    if (!dir.isValid() || !makeSamples(made, dir.path()))
        return 1;
    samples = &made;

    const std::string small = "/" + std::to_string(kSmall);
    const std::string large = "/" + std::to_string(kLarge);
    std::vector<RatioReporter::Ratio> ratios;
    for (const char *name : kItems) {
        const std::string item = name + 3;
        ratios.push_back({item + " / refill (1000000)", name + large, "BM_Refill" + large, 50});
    }
    for (const char *name : kItems) {
        const std::string item = name + 3;
        const bool sort = item.rfind("Sort", 0) == 0;
        ratios.push_back({item + ": time at 1000000 / at 32767" + (sort ? " (N log N 40.6)" : " (linear 30.5)"),
                          name + large, name + small, sort ? 50.0 : 35.0});
    }
    // Done and undone: two rebuilds of the list and the marks kept.
    for (const char *name : {"BM_ReorderStep", "BM_RewriteStep", "BM_RemoveRowsStep"}) {
        const std::string step = name + 3;
        ratios.push_back({step + " done and undone / refill (1000000)", name + large, "BM_Refill" + large, 5});
        ratios.push_back({step + ": time at 1000000 / at 32767 (linear 30.5)", name + large, name + small, 35});
    }
    ratios.push_back({"Refill: time at 1000000 / at 32767 (linear 30.5)", "BM_Refill" + large, "BM_Refill" + small, 35});
    ratios.push_back({"Index a folder of 100000 files / bare QDirIterator listing", "BM_IndexFolder", "BM_BareListing", 2});
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    samples = nullptr;
    return 0;
}
