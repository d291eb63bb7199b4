#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints Google Benchmark's usual table and remembers the time per iteration
// of each benchmark (the median when repetitions are asked for), so that
// ratios against a baseline measured in the same run can be printed after it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string label;
        std::string measured;
        std::string baseline;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_seconds[name] = seconds(run);
            } else if (!m_haveMedian.count(name)) {
                m_seconds[name] = seconds(run);
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_haveMedian[name] = true;
        }
    }

    // Prints "label: measured / baseline = ratio" for every pair whose two
    // benchmarks ran.
    void printRatios(const std::vector<Ratio> &ratios) const
    {
        std::printf("\nRatios (time of the measured operation / time of its baseline, same run):\n");
        for (const Ratio &ratio : ratios) {
            const auto measured = m_seconds.find(ratio.measured);
            const auto baseline = m_seconds.find(ratio.baseline);
            if (measured == m_seconds.end() || baseline == m_seconds.end() || baseline->second <= 0)
                continue;
            std::printf("  %-40s %9.3f ms / %9.3f ms = %5.2fx\n", ratio.label.c_str(), measured->second * 1e3,
                        baseline->second * 1e3, measured->second / baseline->second);
        }
        std::fflush(stdout);
    }

private:
    static double seconds(const Run &run)
    {
        return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    std::map<std::string, double> m_seconds;
    std::map<std::string, bool> m_haveMedian;
};
