// A folder search over 20000 files through the search dialog, appending to
// the entry list shown in its view (offscreen), against a bare listing of
// the same folder.

#include "RatioReporter.h"

#include "document/EntryList.h"
#include "platform/FolderEnumerator.h"
#include "ui/EntryListView.h"
#include "ui/FolderSearchDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

// Times one prepared folder being read by bare loops, by FolderEnumerator alone, and by the whole
// dialog, from the click to the entries standing in a list with a view. main fills the folder once
// and sets theFolder before the benchmarks run, and they take their path from there. The two
// routes through the program's own code check that they end with exactly kFiles names.
// RatioReporter is given the benchmarks to compare by name, so those strings must match the
// function names.
constexpr int kFiles = 20000;

// 20000 plain files with names in no particular order, plus a few folders
// and hidden files the search leaves out.
struct Folder {
    QTemporaryDir dir;
    QString path;

    Folder()
    {
        path = dir.path() + QLatin1Char('/');
        // The fixed seed gives the same names on every run, so timings of different runs compare
        // like with like.
        QRandomGenerator random(7);
        const char *extensions[] = {"mp3", "wav", "WMA", "ogg", "Mid"};
        for (int i = 0; i < kFiles; ++i) {
            // The index keeps names apart when the random number repeats, so no two passes share a
            // file; i = 7 takes extension 7 % 5 = 2, WMA.
            const QString name = QStringLiteral("%1 Song %2.%3")
                                     .arg(random.bounded(1000000))
                                     .arg(i)
                                     .arg(QLatin1String(extensions[i % 5]));
            QFile file(path + name);
            file.open(QIODevice::WriteOnly);
        }
        for (int i = 0; i < 20; ++i) {
            QDir(path).mkdir(QStringLiteral("folder %1").arg(i));
            QFile hidden(path + QStringLiteral(".hidden %1").arg(i));
            hidden.open(QIODevice::WriteOnly);
        }
    }
};

// Made and dropped by main, inside the life of the application object: a
// temporary folder left to static destruction goes after the application
// and its file system machinery are gone.
Folder *theFolder = nullptr;

Folder &folder()
{
    return *theFolder;
}

void BM_BareListing_QDirIterator(benchmark::State &state)
{
    const QString path = folder().path;
    for (auto _ : state) {
        QStringList names;
        // Folders and hidden files are listed here too, so a pass gathers 20000 + 20 + 20 = 20040
        // names.
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            names.append(it.fileName());
        }
        benchmark::DoNotOptimize(names);
    }
}

#ifdef Q_OS_UNIX
void BM_BareListing_readdir(benchmark::State &state)
{
    // opendir wants the path in the file system's encoding. It is converted once outside the loop,
    // while decoding the names stays inside it.
    const QByteArray path = QFile::encodeName(folder().path);
    for (auto _ : state) {
        QStringList names;
        if (DIR *dir = ::opendir(path.constData())) {
            while (const dirent *entry = ::readdir(dir))
                names.append(QFile::decodeName(entry->d_name));
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_BareListing_readdir)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
#endif

void BM_FolderEnumerator(benchmark::State &state)
{
    const QString path = folder().path;
    for (auto _ : state) {
        QStringList names = FolderEnumerator::plainFiles(path, QStringLiteral("*.*"));
        if (names.size() != kFiles)
            state.SkipWithError("wrong number of files");
        benchmark::DoNotOptimize(names);
    }
}

void BM_FolderSearch(benchmark::State &state)
{
    const QString path = folder().path;
    // Locals are destroyed in reverse order, so the list outlives the view and the dialog tied to
    // it.
    EntryList list;
    EntryListView view;
    view.setEntryList(&list);
    view.resize(491, 316);
    view.show();
    FolderSearchDialog dialog;
    // As the Search command appends what the dialog found.
    QObject::connect(&dialog, &FolderSearchDialog::entriesFound, &list, &EntryList::appendAll);
    for (auto _ : state) {
        state.PauseTiming();
        // Found entries are appended, so without this the second pass would end with 40000 and
        // fail the count check.
        list.clear();
        dialog.show();
        dialog.txtDirectory()->setText(path);
        dialog.cboExtensions()->setEditText(QStringLiteral("*.*"));
        // Events left by clearing and showing are handled before the clock starts again.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // click() runs directly connected slots before it returns; the event pass after it brings
        // posted work such as repaints into the timing.
        dialog.cmdOk()->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (list.count() != kFiles)
            state.SkipWithError("wrong number of entries");
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_BareListing_QDirIterator)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FolderEnumerator)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FolderSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    // QApplication picks its platform when constructed, so this comes first; a platform already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Folder sampleFolder; // made before any timing
    theFolder = &sampleFolder;

    RatioReporter reporter({
        {"Folder search (20000 files) / bare QDirIterator listing", "BM_FolderSearch", "BM_BareListing_QDirIterator",
         2},
        {"Folder search (20000 files) / bare readdir listing", "BM_FolderSearch", "BM_BareListing_readdir", 2},
        {"Enumeration alone / bare QDirIterator listing", "BM_FolderEnumerator", "BM_BareListing_QDirIterator", 2},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    theFolder = nullptr;
    return 0;
}
