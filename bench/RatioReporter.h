#pragma once

#include "RatioLines.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

// Prints the usual console table, then each ratio asked for: the time of one
// benchmark over the time of its baseline, both measured in this same run,
// with the aim it is held against. With repetitions the medians are used.
// Both wall-clock and CPU time are given: on a busy machine the CPU time is
// the steadier of the two, and the work is all on one thread.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string label;
        std::string measured;
        std::string baseline;
        double aim; // the ratio should stay at or below this
    };

    // Colours only on a terminal: a reporter of one's own does not follow
    // --benchmark_color, and outputs saved to files are read as plain text.
    explicit RatioReporter(std::vector<Ratio> ratios)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular), m_ratios(std::move(ratios))
    {
    }

    void ReportRuns(const std::vector<Run> &reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            if (run.error_occurred)
                continue;
            // The benchmark and its argument, without the repetition count.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            const double scale = nanosecondsPer(run.time_unit);
            const Times times{run.GetAdjustedRealTime() * scale, run.GetAdjustedCPUTime() * scale};
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_median[name] = times;
            } else if (!m_single.count(name)) {
                m_single[name] = times;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatioHeader();
        for (const Ratio &ratio : m_ratios) {
            const Times measured = timeOf(ratio.measured);
            const Times baseline = timeOf(ratio.baseline);
            if (measured.real <= 0 || baseline.real <= 0 || measured.cpu <= 0 || baseline.cpu <= 0) {
                printRatioNotMeasured(ratio.label.c_str());
                continue;
            }
            printRatioLine(ratio.label.c_str(), measured.real / baseline.real, measured.cpu / baseline.cpu, ratio.aim);
        }
    }

private:
    static double nanosecondsPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }

    struct Times {
        double real = 0;
        double cpu = 0;
    };

    Times timeOf(const std::string &name) const
    {
        auto median = m_median.find(name);
        if (median != m_median.end())
            return median->second;
        auto single = m_single.find(name);
        return single != m_single.end() ? single->second : Times();
    }

    std::vector<Ratio> m_ratios;
    std::map<std::string, Times> m_median;
    std::map<std::string, Times> m_single;
};
