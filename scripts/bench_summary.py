#!/usr/bin/env python3
"""bench_summary.py RESULTS_DIR - sums up the runs scripts/bench.sh left in
RESULTS_DIR (run1/, run2/, ... each with one <program>.txt per program) into
RESULTS_DIR/summary.md, and prints it.

Every ratio line a benchmark program prints is read, in the form
bench/RatioLines.h gives:

    Ratios, measured in this run:          real     cpu
      <label>                              1.23    1.10  (aim <= 2) ok

and also the lines of app_measure.py (start-up and resident set beside a bare
Qt window) and bench_player_memory (growth per item played). Per figure the
summary gives the median over the runs, the least and the most, and the
spread, (max - min) / median. A figure is flagged when its median is over its
aim, and when its spread is larger than its headroom, (aim - median) / median:
the runs then disagree by more than the distance to the aim, so one run alone
cannot tell which side of the aim the figure lies on.
"""

import os
import re
import statistics
import sys

# The figures app_measure.py prints, with their aims (None: no aim set). The
# memory an opened playlist adds is held to the aim bench_memory holds it to.
APP_MEASURE = [
    (re.compile(r"^start-up ratio \(median\): ([-\d.]+)x"), [
        ("start-up / a bare Qt window (launch to first window)", "real", None)]),
    (re.compile(r"^memory: open playlist costs ([-\d.]+)x the file's size above the idle program; "
                r"program idle is ([-\d.]+)x the bare window"), [
        ("resident set an opened playlist adds / file size", "rss", 1.5),
        ("resident set of the idle program / a bare Qt window", "rss", None)]),
]
PLAYER_MEMORY = re.compile(r"^growth per item: resident set ([-\d.]+) KB, heap in use ([-\d.]+) KB")

HEADER = re.compile(r"^Ratios, measured in this run:\s+(\S+)\s+(\S+)\s*$")
NUMBER = r"[-+]?(?:\d+(?:\.\d*)?|\.\d+|nan|inf)"
RATIO = re.compile(r"^  (?P<label>\S.*?)\s+(?P<a>" + NUMBER + r")\s+(?P<b>" + NUMBER +
                   r")\s+\(aim <= (?P<aim>[^)]+)\)")
NOT_MEASURED = re.compile(r"^  (?P<label>\S.*?)\s+not measured\s*$")


class Figure:
    def __init__(self, program, label, columns, aim):
        self.program, self.label, self.columns, self.aim = program, label, columns, aim
        self.values = {column: [] for column in columns}
        self.missing = 0


def parse_file(program, path, figures):
    """Adds the figures of one program's output to figures, keyed by
    (program, label), in the order they first appear."""
    columns = None

    def figure(label, cols, aim):
        key = (program, label)
        if key not in figures:
            figures[key] = Figure(program, label, cols, aim)
        return figures[key]

    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            header = HEADER.match(line)
            if header:
                columns = header.groups()
                continue
            if columns:
                ratio = RATIO.match(line)
                if ratio:
                    try:
                        aim = float(ratio.group("aim"))
                    except ValueError:
                        aim = None
                    fig = figure(ratio.group("label"), columns, aim)
                    for column, value in zip(columns, (ratio.group("a"), ratio.group("b"))):
                        fig.values.setdefault(column, []).append(float(value))
                    continue
                missing = NOT_MEASURED.match(line)
                if missing:
                    figure(missing.group("label"), columns, None).missing += 1
                    continue
                if not line.startswith("  "):
                    columns = None
            for pattern, parts in APP_MEASURE:
                match = pattern.match(line)
                if match:
                    for (label, column, aim), value in zip(parts, match.groups()):
                        figure(label, (column,), aim).values[column].append(float(value))
            match = PLAYER_MEMORY.match(line)
            if match:
                fig = figure("growth per item played, KB", ("rss", "heap"), None)
                fig.values["rss"].append(float(match.group(1)))
                fig.values["heap"].append(float(match.group(2)))


def describe(values, aim):
    """Median, min, max, spread and the flags of one column of a figure."""
    median = statistics.median(values)
    low, high = min(values), max(values)
    spread = (high - low) / abs(median) if median else float("inf") if high != low else 0.0
    flags = []
    headroom = None
    if aim is not None:
        headroom = (aim - median) / abs(median) if median else float("inf")
        if median > aim:
            flags.append("over aim")
        elif spread > headroom:
            flags.append("spread > headroom")
    return median, low, high, spread, headroom, flags


def fmt(value):
    if value is None:
        return ""
    if value != value or value in (float("inf"), float("-inf")):
        return str(value)
    return "%.2f" % value


def percent(value):
    if value is None:
        return ""
    if value in (float("inf"), float("-inf")):
        return str(value)
    return "%.0f%%" % (100 * value)


def main():
    if len(sys.argv) != 2:
        print("usage: bench_summary.py RESULTS_DIR", file=sys.stderr)
        return 2
    results = sys.argv[1]
    runs = sorted((d for d in os.listdir(results) if re.fullmatch(r"run\d+", d)
                   and os.path.isdir(os.path.join(results, d))), key=lambda d: int(d[3:]))
    if not runs:
        print("no run folders in %s" % results, file=sys.stderr)
        return 1

    figures = {}
    failures = []
    for run in runs:
        folder = os.path.join(results, run)
        for name in sorted(os.listdir(folder)):
            if name.endswith(".txt") and name != "status.txt":
                parse_file(name[:-4], os.path.join(folder, name), figures)
        status = os.path.join(folder, "status.txt")
        if os.path.exists(status):
            for line in open(status):
                parts = line.split()
                if len(parts) == 2 and parts[1] != "0":
                    why = "did not end in time and was stopped" if parts[1] == "124" else \
                        "ended with status %s" % parts[1]
                    failures.append("%s: %s %s" % (run, parts[0], why))

    out = ["# Benchmark summary", ""]
    environment = os.path.join(results, "environment.txt")
    if os.path.exists(environment):
        out += ["    " + line.rstrip("\n") for line in open(environment)] + [""]
    out += ["%d run%s (%s). Per figure: the median over the runs, the least and the most, and the spread, "
            "(max - min) / median. Headroom is (aim - median) / median; a figure is flagged when its median is "
            "over its aim, or when its spread is larger than its headroom. The first figure of each pair is the "
            "one the aim is for; the second is the steadier one on a busy machine."
            % (len(runs), "" if len(runs) == 1 else "s", ", ".join(runs)), ""]
    if failures:
        out += ["**Programs that did not end well:**", ""] + ["- " + f for f in failures] + [""]

    programs = []
    for fig in figures.values():
        if fig.program not in programs:
            programs.append(fig.program)
    flagged = []
    for program in programs:
        out += ["## %s" % program, ""]
        rows = [fig for fig in figures.values() if fig.program == program]
        column_sets = []
        for fig in rows:
            if fig.columns not in column_sets:
                column_sets.append(fig.columns)
        for columns in column_sets:
            head = ["Figure", "Aim"]
            for column in columns:
                head += ["%s median" % column, "%s min - max" % column, "%s spread" % column,
                         "%s headroom" % column]
            head.append("Flags")
            out += ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
            for fig in rows:
                if fig.columns != columns:
                    continue
                cells = [fig.label, "" if fig.aim is None else "%g" % fig.aim]
                flags = []
                for column in columns:
                    values = fig.values.get(column, [])
                    if not values:
                        cells += ["", "", "", ""]
                        continue
                    median, low, high, spread, headroom, column_flags = describe(values, fig.aim)
                    cells += [fmt(median), "%s - %s" % (fmt(low), fmt(high)), percent(spread), percent(headroom)]
                    flags += ["%s %s" % (column, flag) for flag in column_flags]
                if fig.missing:
                    flags.append("not measured in %d run%s" % (fig.missing, "" if fig.missing == 1 else "s"))
                if flags:
                    flagged.append("%s: %s (%s)" % (program, fig.label, "; ".join(flags)))
                out.append("| " + " | ".join(cells + ["; ".join(flags)]) + " |")
            out.append("")

    out += ["## Flagged", ""]
    out += ["- " + f for f in flagged] if flagged else ["Nothing."]
    out.append("")

    text = "\n".join(out)
    with open(os.path.join(results, "summary.md"), "w") as f:
        f.write(text)
    print(text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
