#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo, builds the Debian
# package and checks what it holds and depends on, then starts the packaged
# program the way the desktop entry says, from an unpacked copy.
# usage: check_package.sh <source-dir> <build-dir>
set -euo pipefail
src=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$src/packaging/org.quorvale.Quorvale.desktop" || fail "desktop entry is not valid"
appstreamcli validate --no-net "$src/packaging/org.quorvale.Quorvale.metainfo.xml" || fail "metainfo is not valid"

cd "$build"
rm -f quorvale_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; fail "cpack failed"; }
deb=$(ls quorvale_*_amd64.deb quorvale_*.deb 2>/dev/null | head -n1)
[[ -n "$deb" ]] || fail "no package was built"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/quorvale \
            ./usr/share/applications/org.quorvale.Quorvale.desktop \
            ./usr/share/metainfo/org.quorvale.Quorvale.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.quorvale.Quorvale.svg \
            ./usr/share/icons/hicolor/16x16/apps/org.quorvale.Quorvale.png \
            ./usr/share/icons/hicolor/48x48/apps/org.quorvale.Quorvale.png \
            ./usr/share/icons/hicolor/256x256/apps/org.quorvale.Quorvale.png; do
    grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6core6 libqt6widgets6 libqt6multimedia6 gstreamer1.0-plugins-good gstreamer1.0-plugins-base; do
    grep -q "$dep" <<<"$depends" || fail "package does not depend on $dep (Depends: $depends)"
done

# Unpack and start the program by the desktop entry's Exec line.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.quorvale.Quorvale.desktop")
[[ "$exec_line" == quorvale* ]] || fail "unexpected Exec line: $exec_line"
PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen timeout 5 $exec_line >/dev/null 2>&1 && status=0 || status=$?
# The program runs until it is closed: being stopped by the timeout (124)
# means it started and kept running.
[[ $status == 124 ]] || fail "the packaged program did not keep running (status $status)"

echo "package $deb: contents, dependencies and start-up checked"
