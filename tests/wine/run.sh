#!/usr/bin/env bash
# Cross-compiles the Windows registry, program launch and file test layers
# with their test program (mingw-w64), then runs the test under Wine in a
# throw-away prefix inside the build folder. The build must pass; where Wine
# cannot run on this machine the run is skipped, and says so.
#
# Usage: tests/wine/run.sh BUILD_FOLDER
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:?usage: $0 BUILD_FOLDER}
mkdir -p "$build_dir" && build_dir=$(cd "$build_dir" && pwd)

cmake -S "$source_dir/tests/wine" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/tests/wine/mingw-w64-x86_64.cmake" >/dev/null || exit 1
cmake --build "$build_dir" -j2 || exit 1
test_exe="$build_dir/test_win32_layers.exe"

wine=/usr/lib/wine/wine64
if [[ ! -x "$wine" ]]; then
    wine=$(command -v wine64 || command -v wine || true)
fi
if [[ -z "$wine" ]]; then
    echo "SKIPPED: Wine is not installed; the Windows layers were built but not run."
    exit 0
fi
wineserver="$(dirname "$wine")/wineserver"
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver || true)

export WINEPREFIX="$build_dir/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No .NET or browser engine to offer to install: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Nothing is shown: the test starts console programs only.
unset DISPLAY WAYLAND_DISPLAY

stop_wineserver() {
    # Ends this prefix's server and whatever still runs in it, nothing else.
    [[ -n "$wineserver" ]] && "$wineserver" -k >/dev/null 2>&1
}

# A prefix left by an earlier run is used again.
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    rm -rf "$WINEPREFIX"
    echo "Creating a Wine prefix in $WINEPREFIX ..."
    timeout 300 "$wine" wineboot --init >"$build_dir/wineboot.log" 2>&1
    booted=$?
    # The server writes the new prefix out when it ends.
    [[ -n "$wineserver" ]] && timeout 60 "$wineserver" -w
    if [[ $booted -ne 0 || ! -f "$WINEPREFIX/system.reg" ]]; then
        echo "SKIPPED: Wine cannot run on this machine (wineboot failed; see $build_dir/wineboot.log);" \
            "the Windows layers were built but not run."
        stop_wineserver
        rm -rf "$WINEPREFIX"
        exit 0
    fi
fi

timeout 300 "$wine" "$test_exe"
status=$?
stop_wineserver
if [[ $status -ne 0 ]]; then
    echo "FAILED: the Windows layers' test under Wine (exit $status)" >&2
fi
exit $status
