# Shared set-up for ./run and ./test: installs the Debian packages the
# program needs to build, run and be tested, when any is missing.
# Sourced, not run.

# To build and run the program.
QUORVALE_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6 libgl-dev
    qt6-qpa-plugins
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-alsa
    libgstreamer1.0-dev
    fonts-dejavu-core
)

# To test and measure it as well: benchmarks, the fuzzer (clang), the
# real-display suite and the packaging checks.
QUORVALE_TEST_PACKAGES=(
    libbenchmark-dev
    clang libclang-rt-14-dev
    python3 python3-xlib xvfb xauth xdotool imagemagick
    desktop-file-utils appstream dpkg-dev file
    dbus playerctl libglib2.0-bin
)

# Only ./test needs these: the Windows registry and program launch layers are
# cross-compiled with mingw-w64 and run under Wine.
QUORVALE_WINE_PACKAGES=(
    g++-mingw-w64-x86-64-posix
    wine64
)

quorvale_missing_packages() {
    local missing=()
    local pkg status
    for pkg in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        if [[ "$status" != "install ok installed" ]]; then
            missing+=("$pkg")
        fi
    done
    echo "${missing[@]:-}"
}

quorvale_install_packages() {
    local missing
    missing=$(quorvale_missing_packages "$@")
    if [[ -z "${missing// /}" ]]; then
        return 0
    fi
    echo "Installing missing packages: $missing"
    local sudo=()
    if [[ "$(id -u)" != 0 ]]; then
        if command -v sudo >/dev/null; then
            sudo=(sudo)
        else
            echo "error: these packages are missing and this user cannot install them: $missing" >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q || return 1
    # shellcheck disable=SC2086
    "${sudo[@]}" apt-get install -y -q --no-install-recommends $missing || return 1
}

quorvale_configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
    cmake --build "$dir" -j2
}
