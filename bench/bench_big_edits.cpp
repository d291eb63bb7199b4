// Clear, Up and Remove on huge lists, 1,000,000 and 12,000,000 entries with
// every other entry marked: how long each takes and how much memory it takes
// at its peak, beside the list's own memory. Each figure comes from a fresh
// child process that builds the list, resets its peak resident set
// (/proc/self/clear_refs), runs the command as the Edit menu runs it, and
// reads the time and the new peak (VmHWM).
//
// Baselines, measured the same way in the same run:
//   - rebuild: the list put together again in its own order, the least any
//     edit that moves or removes entries costs;
//   - strings: every entry copied into a QStringList, which is what Clear's
//     undo step held before it took the entries over.
//
//   build/bench/bench/bench_big_edits [samples]     (default 3; the median is shown)

#include "ChildRuns.h"
#include "IdleServices.h"
#include "PlaylistSamples.h"
#include "RatioLines.h"

#include "commands/PlaylistSession.h"
#include "document/EntryList.h"
#include "document/EntryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A field of /proc/self/status in bytes; -1 where there is none.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The child: builds the list, runs what, prints "<ms> <peak growth> <list bytes>".
int measureOnce(const QString &what, int count)
{
    IdleSession idle;
    PlaylistSession &session = idle.session;
    EntryList &list = session.list();
    {
        const QStringList sample = realisticPlaylistEntries(32767);
        EntryStore store;
        for (int i = 0; i < count; ++i) {
            store.append(EntryText(sample[i % sample.size()]));
            store.setMarked(i, i % 2 == 1);
        }
        list.replaceAll(std::move(store));
    }
    session.state().listEmpty = false;
    // What the list holds: a copy of its entries in the same store.
    qint64 listBytes = 0;
    {
        EntryStore copy;
        for (int i = 0; i < count; ++i)
            copy.append(list.textView(i));
        listBytes = copy.bytes();
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const qint64 residentBefore = statusBytes("VmRSS:");
    if (residentBefore < 0 || !resetPeak())
        return 1;

    QElapsedTimer timer;
    timer.start();
    if (what == QLatin1String("Clear")) {
        session.clear();
    } else if (what == QLatin1String("Up")) {
        session.moveUp();
    } else if (what == QLatin1String("Remove")) {
        session.removeMarked();
    } else if (what == QLatin1String("rebuild")) {
        QVector<int> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        list.reorder(order);
    } else if (what == QLatin1String("strings")) {
        QStringList texts;
        texts.reserve(count);
        for (int i = 0; i < count; ++i)
            texts.append(list.text(i));
        if (texts.size() != count)
            return 1;
    } else {
        return 2;
    }
    const qint64 ns = timer.nsecsElapsed();
    const qint64 peak = statusBytes("VmHWM:");
    // Each command did its work: Clear emptied the list, Up kept it whole,
    // Remove left the unmarked half.
    const int expected = what == QLatin1String("Clear") ? 0 : what == QLatin1String("Remove") ? count / 2 : count;
    if (list.count() != expected)
        return 1;
    std::printf("%.3f %lld %lld\n", double(ns) / 1e6, static_cast<long long>(peak - residentBefore),
                static_cast<long long>(listBytes));
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figure {
    double ms = 0;
    double minMs = 0;
    double maxMs = 0;
    double peak = 0;
    double list = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const QString role = childRole(argc, argv);
    QCoreApplication app(argc, argv);
    if (role == QLatin1String("measure"))
        return argc == 4 ? measureOnce(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt()) : 2;
    if (!role.isEmpty())
        return 2;

    const int samples = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    if (samples <= 0) {
        std::fprintf(stderr, "usage: bench_big_edits [samples]\n");
        return 2;
    }

    const std::vector<int> counts{1000000, 12000000};
    const std::vector<const char *> kinds{"Clear", "Up", "Remove", "rebuild", "strings"};
    std::map<std::pair<int, std::string>, Figure> figures;
    for (const int count : counts) {
        for (const char *kind : kinds) {
            std::vector<double> ms;
            std::vector<double> peak;
            double list = 0;
            for (int i = 0; i < samples; ++i) {
                const auto output =
                    runChild(QStringLiteral("measure"), {QString::fromLatin1(kind), QString::number(count)});
                if (!output)
                    return 1;
                const QList<QByteArray> fields = output->trimmed().split(' ');
                if (fields.size() != 3)
                    return 1;
                ms.push_back(fields.at(0).toDouble());
                peak.push_back(fields.at(1).toDouble());
                list = fields.at(2).toDouble();
            }
            Figure &figure = figures[{count, kind}];
            figure.ms = median(ms);
            figure.minMs = *std::min_element(ms.begin(), ms.end());
            figure.maxMs = *std::max_element(ms.begin(), ms.end());
            figure.peak = median(peak);
            figure.list = list;
        }
    }

    std::printf("Every other entry marked, the median of %d fresh processes; peak is the growth of the resident\n"
                "set while the command ran, beside the memory of the list itself:\n",
                samples);
    std::printf("%-10s %-9s %10s %21s %10s %10s\n", "entries", "command", "ms", "(least - most)", "peak MB",
                "list MB");
    for (const int count : counts) {
        for (const char *kind : kinds) {
            const Figure &f = figures[{count, kind}];
            std::printf("%-10d %-9s %10.1f %10.1f - %8.1f %10.1f %10.1f\n", count, kind, f.ms, f.minMs, f.maxMs,
                        f.peak / 1048576, f.list / 1048576);
        }
    }

    printRatioHeader("time", "memory");
    for (const int count : counts) {
        const Figure &rebuild = figures[{count, "rebuild"}];
        const std::string at = " (" + std::to_string(count) + ")";
        // Time against the rebuild; peak memory against the list's own.
        const std::vector<std::pair<const char *, double>> aims{{"Clear", 0.05}, {"Up", 1.5}, {"Remove", 1.5}};
        for (const auto &[kind, aim] : aims) {
            const Figure &f = figures[{count, kind}];
            const std::string label = std::string(kind) + " / rebuild; peak / list" + at;
            printRatioLine(label.c_str(), f.ms / rebuild.ms, f.peak / f.list, aim, "memory");
        }
    }
    return 0;
}
