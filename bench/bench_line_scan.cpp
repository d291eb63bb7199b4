// Splitting the bytes of a 32767-entry playlist into lines and telling for
// each whether it is ASCII, UTF-8 or neither, by each method the processor
// runs, beside the least a reader does to the same bytes in memory: a split
// at the line ends with memchr, which tells nothing of the bytes.
//
//   build/bench/bench/bench_line_scan [--benchmark_repetitions=5]

#include "LineSplit.h"
#include "PlaylistSamples.h"
#include "RatioReporter.h"

#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineScanner.h"
#include "formats/PlsFormat.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kEntries = 32767;

QByteArray bytesOf(const PlaylistFormat &format, const PlaylistEntryStrings &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    format.write(buffer, entries);
    return buffer.data();
}

// The baseline: the lines of the bytes, split at CR LF and lone CR as the
// writers end them, with nothing looked at but the line ends.
void splitBaseline(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        qsizetype lineBytes = 0;
        const qsizetype lines = splitLines(bytes, lineBytes);
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(lineBytes);
    }
}

void scan(benchmark::State &state, const QByteArray &bytes, PlaylistLineScanner::Method method)
{
    const PlaylistLineScanner scanner(method);
    for (auto _ : state) {
        qsizetype lines = 0;
        qsizetype lineBytes = 0;
        qsizetype notAscii = 0;
        scanner.scan(bytes, [&](qsizetype start, qsizetype size, LineBytes kind) {
            Q_UNUSED(start);
            ++lines;
            lineBytes += size;
            notAscii += kind != LineBytes::Ascii;
        });
        if (lines < kEntries) {
            state.SkipWithError("wrong number of lines");
            return;
        }
        benchmark::DoNotOptimize(lineBytes);
        benchmark::DoNotOptimize(notAscii);
    }
}

const char *nameOf(PlaylistLineScanner::Method method)
{
    switch (method) {
    case PlaylistLineScanner::Method::Scalar:
        return "scalar";
    case PlaylistLineScanner::Method::Sse2:
        return "SSE2";
    case PlaylistLineScanner::Method::Avx2:
        return "AVX2";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);

    static const PlainListFormat plainList;
    static const PlsFormat pls;
    const PlaylistEntryStrings entries(realisticPlaylistEntries(kEntries));
    static const QByteArray plainBytes = bytesOf(plainList, entries);
    static const QByteArray plsBytes = bytesOf(pls, entries);
    struct Sample {
        const char *name;
        const QByteArray *bytes;
    };
    const Sample samples[] = {{"plain list", &plainBytes}, {"pls", &plsBytes}};

    std::vector<RatioReporter::Ratio> ratios;
    for (const Sample &sample : samples) {
        const QByteArray *bytes = sample.bytes;
        const std::string base = std::string("baseline: memchr split of ") + sample.name;
        benchmark::RegisterBenchmark(base.c_str(), [bytes](benchmark::State &s) { splitBaseline(s, *bytes); })
            ->Unit(benchmark::kMicrosecond);
        for (const auto method : {PlaylistLineScanner::Method::Avx2, PlaylistLineScanner::Method::Sse2,
                                  PlaylistLineScanner::Method::Scalar}) {
            if (!PlaylistLineScanner::isSupported(method))
                continue;
            const std::string name = std::string("scan ") + sample.name + " (" + nameOf(method) + ")";
            benchmark::RegisterBenchmark(name.c_str(), [bytes, method](benchmark::State &s) { scan(s, *bytes, method); })
                ->Unit(benchmark::kMicrosecond);
            const bool fastest = method == PlaylistLineScanner::fastestMethod();
            // Only AVX2 checks UTF-8 in the vector pass; SSE2 has no byte
            // shuffle for its tables, so there every line beyond ASCII (a
            // quarter of these) is checked on its own. The scalar method is
            // the rule the others are held to, for comparison.
            const double aim = method == PlaylistLineScanner::Method::Avx2   ? 1.2
                               : method == PlaylistLineScanner::Method::Sse2 ? 3
                                                                             : 7;
            ratios.push_back({name + (fastest ? " vs the split, used here" : " vs the split"), name, base, aim});
        }
    }

    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
