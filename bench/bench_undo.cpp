// The undo history at the largest list: 100 moves of marked entries on
// 32767 entries, pushed onto the history as the Edit commands push them,
// then all 100 undone; against the same 100 moves alone, and against the
// moves made without any history. Also what the history keeps per step: as the steps count it,
// and as the heap grows while they are recorded (glibc only).

#include "IdleServices.h"
#include "RatioReporter.h"

#include "commands/ListEdits.h"
#include "commands/PlaylistSession.h"
#include "document/EntryList.h"
#include "ui/EntryListView.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kMoves = 100;

// The session the Edit commands run in, its entry list shown.
struct Window {
    IdleSession idle;
    PlaylistSession &session = idle.session;
    EntryList &list = session.list();
    QUndoStack &history = session.history();
    EntryListView view;

    Window()
    {
        view.setEntryList(&list);
        view.resize(491, 316);
        view.show();
    }

    void settle() { QCoreApplication::processEvents(); }

    // Every 50th entry marked; a fresh history, as after Open.
    void load(const QStringList &texts)
    {
        {
            EntryListBatch batch(list);
            list.clear();
            list.appendAll(texts);
            for (int i = 0; i < list.count(); i += 50)
                list.setMarked(i, true);
        }
        history.clear();
        settle();
    }

    // The moves: Up, Down and drags to places spread over the list. The
    // first drag gathers the marked entries into one block; the moves after
    // it move that block. Unrecorded, the move is made as its command's redo
    // makes it, and kept nowhere.
    void move(int k, bool recorded)
    {
        const int row = (k * 7919) % (list.count() + 1);
        const MoveKind kind = k % 3 == 0 ? MoveKind::Up : k % 3 == 1 ? MoveKind::Down : MoveKind::ToRow;
        if (recorded) {
            if (kind == MoveKind::Up)
                session.moveUp();
            else if (kind == MoveKind::Down)
                session.moveDown();
            else
                session.moveMarkedTo(row);
        } else {
            MoveEntries move(list, session.state(), kind, row);
            if (!move.keepsEveryEntryInPlace())
                move.redo();
        }
        settle();
    }
};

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
    if (!g_window)
        g_window = std::make_unique<Window>();
    return *g_window;
}

qint64 heapInUse()
{
#if defined(__GLIBC__)
    return qint64(mallinfo2().uordblks);
#else
    return -1;
#endif
}

// What the history holds after the 100 recorded moves, once, outside the
// timing.
void countStepMemory(benchmark::State &state, const QStringList &texts)
{
    Window &w = window();
    w.load(texts);
    for (int k = 0; k < kMoves; ++k)
        w.move(k, true);
    // The heap with the steps, then without them: the list is the same.
    const qint64 heapWithSteps = heapInUse();
    const qint64 stepBytes = bytesHeld(w.history);
    const int steps = w.history.count();
    w.history.clear();
    const qint64 heapWithoutSteps = heapInUse();
    qint64 textBytes = 0;
    for (const QString &text : texts)
        textBytes += text.size() * qint64(sizeof(QChar));
    state.counters["steps"] = double(steps);
    state.counters["step_bytes"] = double(stepBytes) / steps;
    if (heapWithSteps >= 0)
        state.counters["heap_per_step"] = double(heapWithSteps - heapWithoutSteps) / steps;
    state.counters["list_text_bytes"] = double(textBytes);
}

void runMoves(benchmark::State &state, bool recorded, bool undo)
{
    const QStringList texts = entries(int(state.range(0)));
    if (recorded)
        countStepMemory(state, texts);
    Window &w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.load(texts);
        state.ResumeTiming();
        for (int k = 0; k < kMoves; ++k)
            w.move(k, recorded);
        if (undo) {
            for (int k = 0; k < kMoves; ++k) {
                w.session.undo();
                w.settle();
            }
        }
    }
    if (undo && w.history.canUndo())
        state.SkipWithError("not every move was undone");
}

void BM_Moves(benchmark::State &state) { runMoves(state, true, false); }
void BM_MovesThenUndos(benchmark::State &state) { runMoves(state, true, true); }
void BM_MovesUnrecorded(benchmark::State &state) { runMoves(state, false, false); }

} // namespace

BENCHMARK(BM_Moves)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MovesThenUndos)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MovesUnrecorded)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    RatioReporter reporter({
        {"100 moves, then 100 undos / the 100 moves (32767)", "BM_MovesThenUndos/32767", "BM_Moves/32767", 2.5},
        {"100 moves with the history / without it (32767)", "BM_Moves/32767", "BM_MovesUnrecorded/32767", 1.5},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
