#pragma once

#include <cstdio>

// The ratio lines every benchmark program ends with, in the one form that
// scripts/bench_summary.py reads: a header naming the two figures given per
// ratio, then a line per ratio with its label, the two figures, the aim it is
// held against and the verdict. The first figure is the one the aim is for;
// the second is the steadier one on a busy machine (CPU time beside wall
// clock, heap in use beside the resident set).

inline void printRatioHeader(const char *first = "real", const char *second = "cpu")
{
    std::printf("\nRatios, measured in this run:%*s %7s %7s\n", 31, "", first, second);
}

inline void printRatioLine(const char *label, double first, double second, double aim,
                           const char *secondName = "cpu")
{
    std::printf("  %-58s %7.2f %7.2f  (aim <= %g) ", label, first, second, aim);
    if (first <= aim && second <= aim)
        std::printf("ok\n");
    else if (second <= aim)
        std::printf("ok by %s\n", secondName);
    else
        std::printf("OVER\n");
}

inline void printRatioNotMeasured(const char *label)
{
    std::printf("  %-58s not measured\n", label);
}
