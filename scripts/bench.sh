#!/usr/bin/env bash
# Builds the benchmarks in a Release build and runs them all, each printing
# its ratios against baselines measured in the same run.
# usage: scripts/bench.sh [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quorvale_install_packages "${QUORVALE_PACKAGES[@]}" "${QUORVALE_TEST_PACKAGES[@]}"
quorvale_configure_and_build build/bench -DCMAKE_BUILD_TYPE=Release -DQUORVALE_BUILD_BENCH=ON -DQUORVALE_BUILD_TESTS=OFF
export QT_QPA_PLATFORM=offscreen
for bench in bench_playlist_formats bench_open_playlist bench_list_editing bench_large_lists bench_folder_search bench_undo; do
    echo "== $bench"
    build/bench/bench/$bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
# Memory rather than time: the resident set per item the player plays.
echo "== bench_player_memory"
build/bench/bench/bench_player_memory
