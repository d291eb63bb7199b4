// Remove, Up, Down and a drag of the marked entries through the real entry
// list shown in its list view (offscreen), against the cheapest full rebuild
// there is: emptying the list and appending the same entries again.

#include "IdleServices.h"
#include "RatioReporter.h"

#include "commands/PlaylistSession.h"
#include "document/EntryList.h"
#include "ui/EntryListView.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the session's commands on marked entries against clearing and refilling the same list. A
// pass loads the list and its marks and settles the view with the clock stopped, then times the
// command together with the event handling it causes. All benchmarks share one Window, and a
// command changes the list it runs on, so every pass has to load afresh. main compares the results
// by benchmark name and size, and drops the window while the application still exists.
enum class Marks { None, EveryOther, RunOf10000 };

// The session the commands run in, its entry list in a shown view.
struct Window {
    // The order of these members matters: session refers into idle, and list is obtained through
    // session. The view comes last, so it is destroyed before the list it shows.
    IdleSession idle;
    PlaylistSession &session = idle.session;
    EntryList &list = session.list();
    EntryListView view;

    Window()
    {
        view.setEntryList(&list);
        view.resize(491, 316);
        view.show();
    }

    // Handles the events now pending, so that work the view has put off falls on the side of the
    // clock where this is called.
    void settle() { QCoreApplication::processEvents(); }

    // The list as a fresh open leaves it, with the marks given, and nothing
    // in the history.
    void load(const QStringList &texts, Marks marks)
    {
        session.history().clear();
        // Lives until load returns, so the clearing, the appending and the marking all fall within
        // one batch.
        EntryListBatch batch(list);
        list.clear();
        for (const QString &text : texts)
            list.append(text);
        const int n = list.count();
        for (int i = 0; i < n; ++i) {
            bool marked = false;
            // EveryOther marks rows 1, 3, 5 and so on, 16383 of 32767, and leaves the first row
            // unmarked. RunOf10000 starts a third of the way down: with n = 32767 it covers rows
            // 10922 to 20921.
            if (marks == Marks::EveryOther)
                marked = i % 2 == 1;
            else if (marks == Marks::RunOf10000)
                marked = i >= n / 3 && i < n / 3 + 10000;
            list.setMarked(i, marked);
        }
    }
};

// Builds n distinct paths, twelve tracks to an album. For i = 25 the album is 25 / 12 = 2 and the
// track 25 % 12 + 1 = 2, padded to 02.
QStringList entries(int n)
{
    QStringList texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts << QStringLiteral("/home/listener/Music/Album %1/%2 - Track title number %3.mp3")
                     .arg(i / 12)
                     .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i);
    return texts;
}

// Made after the application and gone before it: its views must not
// outlive it.
std::unique_ptr<Window> g_window;

Window &window()
{
    // The callers ask for the window ahead of their timing loop, so building it on first use is
    // not timed.
    if (!g_window)
        g_window = std::make_unique<Window>();
    return *g_window;
}

using Command = void (PlaylistSession::*)();

void runCommand(benchmark::State &state, Command command, Marks marks)
{
    const QStringList texts = entries(int(state.range(0)));
    Window &w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.load(texts, marks);
        w.settle();
        state.ResumeTiming();
        (w.session.*command)();
        w.settle();
    }
    // Counts every entry of the list, not just the marked ones, so the rates of different mark
    // patterns share one scale.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ClearAndAppend(benchmark::State &state)
{
    const QStringList texts = entries(int(state.range(0)));
    Window &w = window();
    for (auto _ : state) {
        state.PauseTiming();
        // The list starts out full, so the timed part pays for emptying it as well as for filling
        // it.
        w.load(texts, Marks::None);
        w.settle();
        state.ResumeTiming();
        {
            // The inner block ends the batch before settle runs, so whatever the end of the batch
            // sets off is timed too.
            EntryListBatch batch(w.list);
            w.list.clear();
            for (const QString &text : texts)
                w.list.append(text);
        }
        w.settle();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Up_EveryOther(benchmark::State &s) { runCommand(s, &PlaylistSession::moveUp, Marks::EveryOther); }
void BM_Down_EveryOther(benchmark::State &s) { runCommand(s, &PlaylistSession::moveDown, Marks::EveryOther); }
void BM_Remove_EveryOther(benchmark::State &s) { runCommand(s, &PlaylistSession::removeMarked, Marks::EveryOther); }
void BM_Up_RunOf10000(benchmark::State &s) { runCommand(s, &PlaylistSession::moveUp, Marks::RunOf10000); }
void BM_Down_RunOf10000(benchmark::State &s) { runCommand(s, &PlaylistSession::moveDown, Marks::RunOf10000); }
void BM_Remove_RunOf10000(benchmark::State &s) { runCommand(s, &PlaylistSession::removeMarked, Marks::RunOf10000); }
// A drag of the marked entries to the middle of the list.
void BM_MoveTo_EveryOther(benchmark::State &s)
{
    // Half the loaded size, rounded down: 16383 for 32767 entries. The drag needs this argument,
    // which is why it has its own loop instead of going through runCommand.
    const int row = int(s.range(0) / 2);
    const QStringList texts = entries(int(s.range(0)));
    Window &w = window();
    for (auto _ : s) {
        s.PauseTiming();
        w.load(texts, Marks::EveryOther);
        w.settle();
        s.ResumeTiming();
        w.session.moveMarkedTo(row);
        w.settle();
    }
    s.SetItemsProcessed(s.iterations() * s.range(0));
}

} // namespace

BENCHMARK(BM_ClearAndAppend)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Up_EveryOther)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Down_EveryOther)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Remove_EveryOther)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The runs are timed at 32767 only: among 4096 entries a run starting at row 1365 would be cut
// short at 2731.
BENCHMARK(BM_Up_RunOf10000)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Down_RunOf10000)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Remove_RunOf10000)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveTo_EveryOther)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const std::string base = "BM_ClearAndAppend/32767";
    // Names carry the size after a slash, as Arg adds it. From 4096 to 32767 entries is a factor
    // of 8, so the aim of 10 leaves a little room above linear growth.
    RatioReporter reporter({
        {"Up, every other marked / clear+append (32767)", "BM_Up_EveryOther/32767", base, 3},
        {"Down, every other marked / clear+append (32767)", "BM_Down_EveryOther/32767", base, 3},
        {"Remove, every other marked / clear+append (32767)", "BM_Remove_EveryOther/32767", base, 3},
        {"Up, one run of 10000 / clear+append (32767)", "BM_Up_RunOf10000/32767", base, 3},
        {"Down, one run of 10000 / clear+append (32767)", "BM_Down_RunOf10000/32767", base, 3},
        {"Remove, one run of 10000 / clear+append (32767)", "BM_Remove_RunOf10000/32767", base, 3},
        {"Up, every other: time at 32767 / time at 4096", "BM_Up_EveryOther/32767", "BM_Up_EveryOther/4096", 10},
        {"Down, every other: time at 32767 / time at 4096", "BM_Down_EveryOther/32767", "BM_Down_EveryOther/4096",
         10},
        {"Remove, every other: time at 32767 / time at 4096", "BM_Remove_EveryOther/32767",
         "BM_Remove_EveryOther/4096", 10},
        {"Clear+append: time at 32767 / time at 4096", base, "BM_ClearAndAppend/4096", 10},
        {"Drag, every other marked / clear+append (32767)", "BM_MoveTo_EveryOther/32767", base, 3},
        {"Drag, every other: time at 32767 / time at 4096", "BM_MoveTo_EveryOther/32767",
         "BM_MoveTo_EveryOther/4096", 10},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Left to static destruction, the window would go only after app, which ends with main.
    g_window.reset();
    return 0;
}
