#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo and the playlist
# types they declare, builds the Debian package and checks what it holds and
# depends on, then starts the packaged program the way the desktop entry
# says, from an unpacked copy: without a file and with one.
# usage: check_package.sh <source-dir> <build-dir>
set -euo pipefail
src=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$src/packaging/org.quorvale.Quorvale.desktop" || fail "desktop entry is not valid"
appstreamcli validate --no-net "$src/packaging/org.quorvale.Quorvale.metainfo.xml" || fail "metainfo is not valid"

# File managers offer the program for playlists ("Open With", double-click):
# the entry declares the playlist types and takes one file, and the metainfo
# declares the same types.
playlist_types="audio/mpegurl audio/x-mpegurl audio/x-scpls"
desktop_types=$(sed -n 's/^MimeType=//p' "$src/packaging/org.quorvale.Quorvale.desktop" | tr ';' '\n' | sed '/^$/d' | sort | xargs)
[[ "$desktop_types" == "$playlist_types" ]] || fail "desktop entry declares MimeType '$desktop_types', not '$playlist_types'"
grep -qx 'Exec=quorvale %f' "$src/packaging/org.quorvale.Quorvale.desktop" || fail "desktop entry does not take a file (Exec=quorvale %f)"
metainfo_types=$(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$src/packaging/org.quorvale.Quorvale.metainfo.xml" | sort | xargs)
[[ "$metainfo_types" == "$playlist_types" ]] || fail "metainfo provides media types '$metainfo_types', not '$playlist_types'"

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

# The command that a launcher runs for the given file, or for none: %f
# becomes the file's path as one argument, or goes when there is none.
launch_command() {
    local word
    launch=()
    for word in $exec_line; do
        if [[ "$word" == %f ]]; then
            if [[ $# -gt 0 ]]; then launch+=("$1"); fi
        else
            launch+=("$word")
        fi
    done
}

# Started from the menu, with no file. The program runs until it is closed:
# being stopped by the timeout (124) means it started and kept running.
launch_command
PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen timeout 5 "${launch[@]}" >/dev/null 2>&1 && status=0 || status=$?
[[ $status == 124 ]] || fail "the packaged program did not keep running (status $status)"

# Started for a playlist, as "Open With" does: once the splash window has
# handed over, the playlist is open and its first entry plays. The path has
# a blank in it, as file managers pass many.
mkdir "$root/my lists"
printf '%s\r\n' "$root/my lists/first.wav" "$root/my lists/second.wav" >"$root/my lists/songs.m3u"
launch_command "$root/my lists/songs.m3u"
PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="quorvale.player.info=true" \
    timeout 8 "${launch[@]}" >"$root/run.log" 2>&1 && status=0 || status=$?
[[ $status == 124 ]] || { cat "$root/run.log"; fail "the packaged program did not keep running with a file (status $status)"; }
grep -qF "source: $root/my lists/first.wav" "$root/run.log" ||
    { cat "$root/run.log"; fail "the playlist given to the packaged program did not open and play"; }

# Command-line answers need no display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/quorvale" --version) ||
    fail "the packaged program did not answer --version"
[[ "$version" == "Quorvale $(dpkg-deb -f "$deb" Version)" ]] || fail "unexpected --version answer: $version"

echo "package $deb: desktop entry, metainfo, contents, dependencies, start-up with and without a file checked"
