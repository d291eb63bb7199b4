#!/usr/bin/env bash
# Builds the benchmarks in a Release build and runs them all, each printing
# its ratios against baselines measured in the same run; with --runs N, all
# of them N times over, since one run on a shared machine says little about
# how steady a figure is. Beside them, once per run, the program's start-up
# and memory against a bare Qt window (app_measure.py, where it and a way to
# run Xvfb are there).
#
# Every program's output goes to build/bench/results/<date-time>/run<k>/,
# and scripts/bench_summary.py writes summary.md there: per figure the median
# over the runs, the least and the most, and how far apart they lie.
#
# usage: scripts/bench.sh [--runs N] [extra Google Benchmark flags]
#
#   QUORVALE_APP_MEASURE=/path/to/app_measure.py   where the start-up and
#   memory script lies, if not in shared/perf beside the repository
#   QUORVALE_BENCH_TIMEOUT=seconds                 how long one program may
#   run before it is stopped and counted as failed (default 600)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1
benchmark_flags=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --runs)
        runs=${2:-}
        shift 2 || { echo "usage: scripts/bench.sh [--runs N] [Google Benchmark flags]" >&2; exit 2; }
        ;;
    --runs=*)
        runs=${1#--runs=}
        shift
        ;;
    *)
        benchmark_flags+=("$1")
        shift
        ;;
    esac
done
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/bench.sh [--runs N] [Google Benchmark flags]" >&2
    exit 2
fi

source scripts/setup.sh
quorvale_install_packages "${QUORVALE_PACKAGES[@]}" "${QUORVALE_TEST_PACKAGES[@]}"
quorvale_configure_and_build build/bench -DCMAKE_BUILD_TYPE=Release -DQUORVALE_BUILD_BENCH=ON -DQUORVALE_BUILD_TESTS=OFF
export QT_QPA_PLATFORM=offscreen

# The start-up and memory script: shared/perf beside the main repository or
# beside the folder of worktrees.
app_measure=${QUORVALE_APP_MEASURE:-}
if [[ -z $app_measure ]]; then
    for candidate in ../shared/perf/app_measure.py ../../shared/perf/app_measure.py; do
        if [[ -f $candidate ]]; then
            app_measure=$(cd "$(dirname "$candidate")" && pwd)/app_measure.py
            break
        fi
    done
fi
app_measure_note=""
if [[ -z $app_measure || ! -f $app_measure ]]; then
    app_measure_note="app_measure.py not found (set QUORVALE_APP_MEASURE): start-up and memory beside a bare window not measured"
    app_measure=""
elif ! quorvale_install_packages xvfb openbox x11-utils xdotool || ! command -v Xvfb >/dev/null; then
    app_measure_note="Xvfb, openbox, x11-utils or xdotool missing and not installable: $app_measure not run"
    app_measure=""
fi

# Each program with its arguments for one run. The Google Benchmark ones take
# medians of 5 repetitions (of 3 for the lists of a million entries), each
# repetition timing 0.1 s of work: several of them set up each iteration
# untimed, which at the library's usual 0.5 s makes a run take many minutes.
# Programs that fix their own repetitions keep them.
gbench=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.1)
declare -A args=(
    [bench_playlist_formats]="${gbench[*]}"
    [bench_line_scan]="${gbench[*]}"
    [bench_open_playlist]="${gbench[*]}"
    [bench_list_editing]="${gbench[*]}"
    [bench_large_lists]="--benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_min_time=0.1"
    [bench_folder_search]="${gbench[*]}"
    [bench_undo]="${gbench[*]}"
    [bench_playlist_repair]="--benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_min_time=0.1"
)
google_benchmarks=(bench_playlist_formats bench_line_scan bench_open_playlist bench_list_editing bench_large_lists
    bench_folder_search bench_undo bench_playlist_repair)
# Plain programs: samples of fresh processes, the player's memory over
# 300 items after 100 of warm-up (the program's own default of 800 is the
# longer, steadier figure; run it by hand for that), the pass over lists of
# missing files, and a soak of 1000 very short items through the playlist's
# playback (its own default of 5000 takes about ten minutes; run it by hand).
plain_programs=(bench_cold_read bench_memory bench_player_memory bench_big_edits bench_dead_entries bench_player_soak)
declare -A plain_args=([bench_cold_read]="9" [bench_memory]="3" [bench_player_memory]="300 100" [bench_big_edits]="3"
    [bench_dead_entries]="30000 1000000" [bench_player_soak]="1000 40 100")

results=build/bench/results/$(date +%Y-%m-%d-%H%M%S)
mkdir -p "$results"
{
    echo "date: $(date -Iseconds)"
    echo "commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet HEAD 2>/dev/null || echo ' (with uncommitted changes)')"
    echo "machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2- | sed 's/^ *//')"
    echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)"
    echo "runs: $runs"
    if [[ -n $app_measure_note ]]; then
        echo "note: $app_measure_note"
    fi
} >"$results/environment.txt"

failed=0
# A program still running after this many seconds is stopped and counted as
# failed (status 124), so that one that hangs cannot hold up the rest: the
# player's memory has been seen to stop for good inside the media backend.
program_timeout=${QUORVALE_BENCH_TIMEOUT:-600}
# The player's memory takes well under a minute when it runs at all.
declare -A timeout_of=([bench_player_memory]=$((program_timeout < 240 ? program_timeout : 240)))
# run_one RUN_DIR NAME COMMAND... : stdout to NAME.txt (and the terminal),
# stderr to NAME.err, the exit status to status.txt.
run_one() {
    local dir=$1 name=$2
    shift 2
    echo "== $name"
    set +e
    timeout --kill-after=10 "${timeout_of[$name]:-$program_timeout}" "$@" 2>"$dir/$name.err" | tee "$dir/$name.txt"
    local statuses=("${PIPESTATUS[@]}")
    set -e
    local status=${statuses[0]}
    [[ -s $dir/$name.err ]] || rm -f "$dir/$name.err"
    echo "$name $status" >>"$dir/status.txt"
    if [[ $status != 0 ]]; then
        if [[ $status == 124 ]]; then
            echo "!! $name did not end within $program_timeout s and was stopped (its errors: $dir/$name.err)"
        else
            echo "!! $name ended with status $status (its errors: $dir/$name.err)"
        fi
        failed=1
    fi
}

for ((k = 1; k <= runs; ++k)); do
    dir=$results/run$k
    mkdir -p "$dir"
    echo "=== run $k of $runs"
    for bench in "${google_benchmarks[@]}"; do
        # shellcheck disable=SC2086
        run_one "$dir" "$bench" "build/bench/bench/$bench" ${args[$bench]} "${benchmark_flags[@]}"
    done
    for bench in "${plain_programs[@]}"; do
        # shellcheck disable=SC2086
        run_one "$dir" "$bench" "build/bench/bench/$bench" ${plain_args[$bench]}
    done
    if [[ -n $app_measure ]]; then
        run_one "$dir" app_measure /usr/bin/python3 "$app_measure" "$PWD/build/bench/src/quorvale"
    fi
done
if [[ -n $app_measure_note ]]; then
    echo "note: $app_measure_note"
fi

/usr/bin/python3 scripts/bench_summary.py "$results"
echo "Results and summary: $results/summary.md"
exit $failed
