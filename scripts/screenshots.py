#!/usr/bin/env python3
"""Takes the README's pictures of the running program under Xvfb: the main
window with a playlist loaded, and the folder search dialog.

usage: scripts/screenshots.py <quorvale-binary> <output-dir>
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import e2e  # noqa: E402


def crop_to(display, window, path):
    """Cuts the window out of a screenshot of the whole screen."""
    geometry = display.run("xdotool", "getwindowgeometry", "--shell", window[0])
    values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
    whole = path + ".whole.png"
    display.run("import", "-window", "root", whole)
    subprocess.run(["convert", whole, "-crop", "%sx%s+%s+%s" % (values["WIDTH"], values["HEIGHT"],
                                                                   values["X"], values["Y"]), "+repage", path],
                   check=True)
    os.remove(whole)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    e2e.BINARY = os.path.abspath(sys.argv[1])
    output = os.path.abspath(sys.argv[2])
    os.makedirs(output, exist_ok=True)
    work = tempfile.mkdtemp()
    e2e.WORK = work
    music = os.path.join(work, "Music")
    os.makedirs(music)
    names = ["Arrival.wav", "Blue Hour.wav", "Coastline.wav", "Daybreak.wav", "Evening Train.wav",
             "Fireflies.wav", "Glass Harbour.wav", "Hinterland.wav"]
    playlist, _ = e2e.make_playlist(music, names)

    display = e2e.Display()
    try:
        program, main_window = e2e.started_main_window(display)
        try:
            e2e.open_playlist(program, main_window, playlist)
            program.focus(main_window)
            x, y = e2e.first_row_point(main_window)
            program.click(main_window, x, y)
            program.keys("Down", "Down", "shift+Down")
            time.sleep(1.5)
            crop_to(display, main_window, os.path.join(output, "main-window.png"))

            program.keys("ctrl+f")
            search = program.titled("Choose Options for Searching")
            time.sleep(0.8)
            crop_to(display, search, os.path.join(output, "search-dialog.png"))
            program.focus(search)
            program.keys("Escape")

            program.focus(main_window)
            program.keys("alt+h", "a")
            about = program.titled("About Quorvale")
            time.sleep(0.8)
            crop_to(display, about, os.path.join(output, "about-window.png"))
        finally:
            program.stop()
    finally:
        display.stop()
    print("pictures written to " + output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
