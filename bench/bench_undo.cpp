// The undo history at the largest list: 100 moves of marked entries on
// 32767 entries, recorded as the Edit commands record them, then all 100
// undone; against the same 100 moves alone, and against the moves without
// any history. Also what the history keeps per step: as the steps count it,
// and as the heap grows while they are recorded (glibc only).

#include "IdleServices.h"
#include "RatioReporter.h"

#include "commands/EditCommands.h"
#include "commands/FolderSearchPrompt.h"
#include "commands/ListEditing.h"
#include "commands/ListHistory.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/WorkProgress.h"
#include "playback/Playback.h"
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

// The main window's pieces the Edit commands touch, the entry list shown.
struct Window {
    EntryList list;
    EntryList scratch;
    DocumentState state;
    IdleDialog dialog;
    IdleMessages messages;
    SilentPlayer player;
    IdleSearch search;
    IdleProgress progress;
    Playback playback{list, state, player};
    ListEditing editing{list, scratch, state, dialog, messages, playback};
    ListHistory history{list, state};
    EditCommands edit{state, list, editing, search, messages, history, progress};
    EntryListView view;
    EntryListView scratchView;

    Window()
    {
        view.setEntryList(&list);
        view.resize(491, 316);
        view.show();
        scratchView.setEntryList(&scratch);
        scratchView.hide();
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
        history.startAfresh();
        settle();
    }

    // The moves: Up, Down and drags to places spread over the list. The
    // first drag gathers the marked entries into one block; the moves after
    // it move that block.
    void move(int k, bool recorded)
    {
        const int row = (k * 7919) % (list.count() + 1);
        switch (k % 3) {
        case 0:
            recorded ? edit.Up() : editing.MoveSelectedUp();
            break;
        case 1:
            recorded ? edit.Down() : editing.MoveSelectedDown();
            break;
        default:
            recorded ? edit.MoveTo(row) : editing.MoveSelectedTo(row);
            break;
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
    const qint64 stepBytes = w.history.bytesHeld();
    const int steps = w.history.stack().count();
    w.history.startAfresh();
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
                w.edit.Undo();
                w.settle();
            }
        }
    }
    if (undo && w.history.stack().canUndo())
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
