#!/usr/bin/env python3
"""End-to-end tests: the built quorvale binary in a real X server (Xvfb),
driven with real key presses and clicks (xdotool), checking what lands on disk
and taking screenshots into the build folder.

usage: e2e.py <quorvale-binary> <work-dir>

Every process this script starts is stopped by its own id; nothing else is
touched.
"""

import os
import resource
import shutil
import struct
import wave
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.parse

BINARY = None
WORK = None


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


class Display:
    """An Xvfb server of our own, on a display number it picks itself. It
    must not reset when its last client goes (-noreset): the next program
    started meanwhile would find no display."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise Failure("Xvfb did not start")
        self.name = ":" + number
        self.env = dict(os.environ)
        self.env["DISPLAY"] = self.name
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["QT_MEDIA_BACKEND"] = "gstreamer"
        # The player says what it plays; the scenarios read it in the log.
        self.env["QT_LOGGING_RULES"] = "quorvale.player.info=true"

    def run(self, *args, check_status=True):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=30)
        if check_status and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def screenshot(self, name):
        path = os.path.join(WORK, name + ".png")
        self.run("import", "-window", "root", path, check_status=False)
        return path

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Program:
    """One run of quorvale on the given display."""

    def __init__(self, display, cwd=None, args=(), file_size_limit=None):
        self.display = display
        self.log_path = os.path.join(WORK, "quorvale-%d.log" % time.monotonic_ns())
        self.log = open(self.log_path, "w")

        def limit_file_size():
            # The signal of the limit is back at its default in the child
            # (restore_signals), as it is for a program started from a shell.
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        self.process = subprocess.Popen([BINARY, *args], env=display.env, cwd=cwd or WORK,
                                        stdout=self.log, stderr=self.log,
                                        preexec_fn=limit_file_size if file_size_limit else None)

    def log_text(self):
        self.log.flush()
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def close_window(self, window):
        """Asks the window to close, as its close box does (WM_DELETE_WINDOW)."""
        from Xlib import X, display as xdisplay, protocol
        connection = xdisplay.Display(self.display.name)
        try:
            target = connection.create_resource_object("window", int(window[0]))
            protocols = connection.intern_atom("WM_PROTOCOLS")
            delete = connection.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=target, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            target.send_event(event)
            connection.flush()
        finally:
            connection.close()
        # A client message alone may sit unread until the next event wakes
        # the program's event loop; a pointer move over the window is that
        # event and does nothing else.
        self.display.run("xdotool", "mousemove", "--window", window[0], "5", "5", check_status=False)
        time.sleep(0.3)

    def titled(self, title, timeout=10):
        return self.window(lambda w: w[3] == title, "a window titled %r" % title, timeout)

    def gone(self, title, timeout=10):
        wait_for(lambda: not [w for w in self.windows() if w[3] == title], timeout,
                 "the window titled %r to close" % title)

    def windows(self):
        """Visible top-level windows of this process, as (id, width, height, title)."""
        out = self.display.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                               check_status=False)
        found = []
        for wid in out.split():
            geometry = self.display.run("xdotool", "getwindowgeometry", "--shell", wid, check_status=False)
            values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
            title = self.display.run("xdotool", "getwindowname", wid, check_status=False).strip()
            if "WIDTH" in values:
                found.append((wid, int(values["WIDTH"]), int(values["HEIGHT"]), title))
        return found

    def window(self, predicate, what, timeout=10):
        def look():
            for window in self.windows():
                if predicate(window):
                    return window
            return None
        return wait_for(look, timeout, what)

    def main_window(self, timeout=10):
        return self.window(lambda w: w[3] == "Quorvale" and w[1] >= 580, "the main window", timeout)

    def splash(self, timeout=10):
        return self.window(lambda w: 460 <= w[1] <= 480 and 270 <= w[2] <= 290, "the splash window", timeout)

    def focus(self, window):
        self.display.run("xdotool", "windowactivate", "--sync", window[0], check_status=False)
        self.display.run("xdotool", "windowfocus", "--sync", window[0])
        time.sleep(0.2)

    def keys(self, *keys):
        for key in keys:
            self.display.run("xdotool", "key", "--delay", "60", key)
            time.sleep(0.15)

    def type(self, text):
        self.display.run("xdotool", "type", "--delay", "20", text)
        time.sleep(0.2)

    def click(self, window, x, y, button=1, modifiers=()):
        self.display.run("xdotool", "mousemove", "--window", window[0], str(x), str(y))
        for modifier in modifiers:
            self.display.run("xdotool", "keydown", modifier)
        self.display.run("xdotool", "click", str(button))
        for modifier in modifiers:
            self.display.run("xdotool", "keyup", modifier)
        time.sleep(0.2)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def stop(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        self.log.close()


# Scenarios ---------------------------------------------------------------

def splash_then_main_window(display):
    program = Program(display)
    try:
        program.splash()
        time.sleep(0.5)
        display.screenshot("e2e-splash")
        check(not [w for w in program.windows() if w[3] == "Quorvale" and w[1] >= 580],
              "the main window showed before the splash window's time was up")
        main = program.main_window(timeout=8)
        time.sleep(0.5)
        display.screenshot("e2e-main-window")
        check(main[1] >= 580 and main[2] >= 514, "main window has size %dx%d" % (main[1], main[2]))
        wait_for(lambda: not [w for w in program.windows() if 460 <= w[1] <= 480 and w[2] < 300],
                 5, "the splash window to close")
    finally:
        program.stop()


def key_on_splash_ends_program(display):
    program = Program(display)
    try:
        splash = program.splash()
        program.focus(splash)
        program.keys("a")
        status = program.wait_exit(5)
        check(status == 0, "the program ended with status %d" % status)
    finally:
        program.stop()


def write_wav(path, seconds=30.0, rate=8000):
    """A quiet tone long enough to still play while a scenario looks."""
    frames = int(seconds * rate)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack("<h", 0) * frames)


def make_playlist(folder, names):
    paths = []
    for name in names:
        path = os.path.join(folder, name)
        write_wav(path)
        paths.append(path)
    playlist = os.path.join(folder, "songs.m3u")
    with open(playlist, "wb") as out:
        out.write(b"".join(p.encode() + b"\r\n" for p in paths))
    return playlist, paths


def started_main_window(display, **options):
    program = Program(display, **options)
    program.splash()
    main = program.main_window(timeout=10)
    program.focus(main)
    return program, main


def first_row_point(main):
    """A point inside the first row of the entry list, in window coordinates."""
    menu_bar = main[2] - 514  # the client area is 514 pixels high
    return 60, menu_bar + 91 + 6


def open_playlist(program, main, playlist):
    program.keys("ctrl+o")
    dialog = program.window(lambda w: w[0] != main[0] and w[3] != "Quorvale", "the open dialog")
    program.focus(dialog)
    program.type(playlist)
    program.keys("Return")
    wait_for(lambda: not [w for w in program.windows() if w[0] == dialog[0]], 10, "the open dialog to close")
    time.sleep(0.5)


def open_shows_entries_and_plays_the_first(display):
    folder = tempfile.mkdtemp(dir=WORK)
    playlist, paths = make_playlist(folder, ["one.wav", "two.wav", "three.wav"])
    program, main = started_main_window(display)
    try:
        open_playlist(program, main, playlist)
        wait_for(lambda: "source: " + paths[0] in program.log_text(), 10, "the first entry to play")
        display.screenshot("e2e-opened-playlist")
        check("error:" not in program.log_text(), "the player reported an error: " + program.log_text())
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def saved_through_the_dialog(program, main, target):
    """Waits for the save dialog the last key opened, names target in it
    and returns the bytes written there."""
    dialog = program.window(lambda w: w[0] != main[0] and w[3] != "Quorvale", "the save dialog")
    program.focus(dialog)
    program.type(target)
    program.keys("Return")
    wait_for(lambda: os.path.exists(target), 10, "the playlist to be written to " + target)
    time.sleep(0.3)
    with open(target, "rb") as written:
        return written.read()

def shift_up_then_save_as_pls(display):
    folder = tempfile.mkdtemp(dir=WORK)
    playlist, paths = make_playlist(folder, ["a.wav", "b.wav", "c.wav", "d.wav"])
    target = os.path.join(folder, "moved.pls")
    program, main = started_main_window(display)
    try:
        open_playlist(program, main, playlist)
        program.focus(main)
        # Select entries 1 and 2: click entry 0, then Down and Shift+Down.
        x, y = first_row_point(main)
        program.click(main, x, y)
        program.keys("Down", "shift+Down")
        program.keys("ctrl+u")  # Shift Up
        program.keys("alt+a")   # the Save As button
        data = saved_through_the_dialog(program, main, target)
        order = [paths[1], paths[2], paths[0], paths[3]]
        expected = b"[playlist]\r\n"
        for number, path in enumerate(order, 1):
            expected += b"File%d=%s\r\n" % (number, path.encode())
        expected += b"NumberOfEntries= 4 \r\nCashedInfo=1\r\nVersion=2\r\n"
        check(data == expected, "pls bytes differ:\n%r\nexpected\n%r" % (data, expected))
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def titled_playlist_from_another_player_keeps_its_titles(display):
    """An extended playlist as VLC writes it (titles, lengths, an option
    line, a percent-encoded file URL, LF ends): its rows show the titles, the
    player the title of what plays, and a moved entry takes its lines along
    to the saved copy, every line kept, with CR LF ends."""
    folder = tempfile.mkdtemp(dir=WORK)
    names = ["caf\u00e9 one.wav", "two.wav", "three.wav"]
    paths = [os.path.join(folder, name) for name in names]
    for path in paths:
        write_wav(path)
    url = "file://" + urllib.parse.quote(paths[0])
    blocks = [
        ["#EXTINF:30,Artist One - First Song", "#EXTVLCOPT:network-caching=1000", url],
        ["#EXTINF:30,Artist Two - Second Song", paths[1]],
        ["#EXTINF:-1,Third Song", "three.wav"],
    ]
    head = ["#EXTM3U"]
    playlist = os.path.join(folder, "vlc.m3u")
    with open(playlist, "wb") as out:
        out.write("".join(line + "\n" for line in head + sum(blocks, [])).encode())
    target = os.path.join(folder, "copy.m3u")
    program, main = started_main_window(display)
    try:
        open_playlist(program, main, playlist)
        wait_for(lambda: "title: Artist One - First Song" in program.log_text(), 10, "the first title to play")
        display.screenshot("e2e-titled-playlist")
        program.focus(main)
        # Select the second entry and move it up.
        x, y = first_row_point(main)
        program.click(main, x, y)
        program.keys("Down")
        program.keys("ctrl+u")  # Shift Up
        program.keys("alt+a")   # the Save As button
        data = saved_through_the_dialog(program, main, target)
        lines = head + blocks[1] + blocks[0] + blocks[2]
        expected = "".join(line + "\r\n" for line in lines).encode()
        check(data == expected, "saved bytes differ:\n%r\nexpected\n%r" % (data, expected))
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def playlist_with_lf_line_ends_opens_whole(display):
    """A pls file written on Linux, its lines ending in LF alone, opens entry by entry and saves back whole."""
    folder = tempfile.mkdtemp(dir=WORK)
    paths = []
    for name in ["one.wav", "two.wav", "three.wav"]:
        paths.append(os.path.join(folder, name))
        write_wav(paths[-1])
    playlist = os.path.join(folder, "linux.pls")
    with open(playlist, "wb") as out:
        out.write(b"[playlist]\n")
        for number, path in enumerate(paths, 1):
            out.write(b"File%d=%s\n" % (number, path.encode()))
        out.write(b"NumberOfEntries=3\n")
    target = os.path.join(folder, "saved.m3u")
    program, main = started_main_window(display)
    try:
        open_playlist(program, main, playlist)
        wait_for(lambda: "source: " + paths[0] in program.log_text(), 10, "the first entry to play")
        check(not [w for w in program.windows() if w[3] == "Quorvale" and w[1] < 580],
              "a message box showed for a playlist that could be read")
        program.focus(main)
        program.keys("alt+a")   # the Save As button
        data = saved_through_the_dialog(program, main, target)
        expected = b"".join(path.encode() + b"\r\n" for path in paths)
        check(data == expected, "plain list bytes differ:\n%r\nexpected\n%r" % (data, expected))
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def clear_from_text_box_then_close_asks(display):
    folder = tempfile.mkdtemp(dir=WORK)
    playlist, _ = make_playlist(folder, ["x.wav", "y.wav"])
    program, main = started_main_window(display)
    try:
        open_playlist(program, main, playlist)
        program.focus(main)
        menu_bar = main[2] - 514
        program.click(main, 100, menu_bar + 35 + 10)  # into txtFileName
        program.keys("ctrl+c")
        # The list is now empty and marked so: Save refuses with "List Is Empty".
        program.keys("ctrl+s")
        refusal = program.window(lambda w: w[3] == "Quorvale" and w[0] != main[0], "the List Is Empty message")
        display.screenshot("e2e-list-is-empty")
        program.focus(refusal)
        program.keys("Return")
        wait_for(lambda: not [w for w in program.windows() if w[0] == refusal[0]], 5, "the message to close")
        program.focus(main)
        program.keys("ctrl+x")
        prompt = program.titled("Save?")
        display.screenshot("e2e-save-prompt")
        program.focus(prompt)
        program.keys("Escape")  # Cancel
        program.gone("Save?")
        time.sleep(0.5)
        check(program.running(), "Cancel at the save prompt ended the program")
        program.focus(main)
        program.keys("ctrl+x")
        prompt = program.titled("Save?")
        program.focus(prompt)
        program.keys("alt+n")
        status = program.wait_exit(10)
        check(status == 0, "the program ended with status %d" % status)
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def clear_then_undo_brings_the_list_back(display):
    folder = tempfile.mkdtemp(dir=WORK)
    playlist, paths = make_playlist(folder, ["one.wav", "two.wav", "three.wav"])
    target = os.path.join(folder, "back.m3u")
    program, main = started_main_window(display)
    try:
        open_playlist(program, main, playlist)
        program.focus(main)
        program.keys("ctrl+c")  # Clear
        # The list is empty now: Save As refuses it.
        program.keys("alt+a")
        refusal = program.window(lambda w: w[3] == "Quorvale" and w[0] != main[0], "the List Is Empty message")
        program.focus(refusal)
        program.keys("Return")
        wait_for(lambda: not [w for w in program.windows() if w[0] == refusal[0]], 5, "the message to close")
        program.focus(main)
        program.keys("ctrl+z")  # Undo
        time.sleep(0.3)
        display.screenshot("e2e-undo-clear")
        program.keys("alt+a")
        data = saved_through_the_dialog(program, main, target)
        expected = b"".join(p.encode() + b"\r\n" for p in paths)
        check(data == expected, "m3u bytes differ:\n%r\nexpected\n%r" % (data, expected))
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def close_box_with_changes_asks_yes_or_no(display):
    # On a heavily loaded machine the first key press after the window takes
    # the focus is now and then not delivered, and the unchanged list closes
    # without a question. Only a program that ended without asking is started
    # again; one that stays up without the question fails at once, and one
    # that never asks fails every attempt.
    for attempt in range(3):
        program, main = started_main_window(display)
        program.keys("ctrl+c")  # Clear: the list counts as changed
        program.close_window(main)
        try:
            prompt = program.titled("Save?")
            break
        except Failure:
            ended = not program.running()
            program.stop()
            if not ended or attempt == 2:
                raise
    try:
        program.focus(prompt)
        # Only Yes or No answers it: Esc and the close box leave it open.
        program.keys("Escape")
        program.close_window(prompt)
        time.sleep(0.5)
        check([w for w in program.windows() if w[3] == "Save?"], "the two-button prompt closed without an answer")
        check(program.running(), "the program ended without an answer")
        program.focus(program.titled("Save?"))
        program.keys("alt+n")
        status = program.wait_exit(10)
        check(status == 0, "the program ended with status %d" % status)
    finally:
        program.stop()


def yes_then_cancelled_save_keeps_the_list(display):
    """An untitled list with changes: New, Yes to saving, then the save
    dialog cancelled. The list must still be there to save."""
    folder = tempfile.mkdtemp(dir=WORK)
    song = os.path.join(folder, "kept.wav")
    write_wav(song)
    target = os.path.join(folder, "kept.m3u")
    program, main = started_main_window(display)
    try:
        program.keys("ctrl+a")  # Add
        dialog = program.window(lambda w: w[0] != main[0] and w[3] != "Quorvale", "the add dialog")
        program.focus(dialog)
        program.type(song)
        program.keys("Return")
        wait_for(lambda: "source: " + song in program.log_text(), 10, "the added entry to play")
        program.focus(main)
        program.keys("ctrl+n")
        prompt = program.titled("Save?")
        program.focus(prompt)
        program.keys("alt+y")
        dialog = program.window(lambda w: w[0] != main[0] and w[3] not in ("Quorvale", "Save?"), "the save dialog")
        program.focus(dialog)
        program.keys("Escape")
        wait_for(lambda: not [w for w in program.windows() if w[0] == dialog[0]], 10, "the save dialog to close")
        program.focus(main)
        program.keys("ctrl+s")  # still untitled: asks for a name
        data = saved_through_the_dialog(program, main, target)
        check(data == song.encode() + b"\r\n", "the saved list is %r" % data)
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def playlist_named_on_the_command_line_plays(display):
    folder = tempfile.mkdtemp(dir=WORK)
    playlist, paths = make_playlist(folder, ["first.wav", "second.wav"])
    # Named relative to the folder the program starts in, as a shell user does.
    program = Program(display, cwd=folder, args=[os.path.basename(playlist)])
    try:
        program.splash()
        check("source:" not in program.log_text(), "something played while the splash window showed")
        program.main_window(timeout=10)
        wait_for(lambda: "source: " + paths[0] in program.log_text(), 10, "the first entry to play")
        display.screenshot("e2e-command-line-playlist")
        check("error:" not in program.log_text(), "the player reported an error: " + program.log_text())
        check(not [w for w in program.windows() if w[3] == "Quorvale" and w[1] < 580],
              "a message box showed for a playlist that could be read")
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def save_past_the_file_size_limit_fails_with_a_message(display):
    """A save that meets the file-size limit is reported, and the program, its
    list and the old file live on."""
    folder = tempfile.mkdtemp(dir=WORK)
    playlist, paths = make_playlist(folder, ["first.wav"])
    # Far longer than the limit once written; only the first entry plays.
    entries = paths + [os.path.join(folder, "missing %04d.wav" % i) for i in range(1000)]
    old = b"".join(entry.encode() + b"\r\n" for entry in entries)
    with open(playlist, "wb") as out:
        out.write(old)
    program, main = started_main_window(display, file_size_limit=16384)
    try:
        open_playlist(program, main, playlist)
        program.focus(main)
        x, y = first_row_point(main)
        program.click(main, x, y)
        program.keys("Down", "ctrl+u")  # the list differs from the file now
        program.keys("ctrl+s")
        message = program.window(lambda w: w[3] == "Quorvale" and w[0] != main[0], "the failed-save message")
        display.screenshot("e2e-save-past-the-size-limit")
        check(program.running(), "the program ended at the save")
        with open(playlist, "rb") as file:
            check(file.read() == old, "the old playlist was changed")
        check(sorted(os.listdir(folder)) == ["first.wav", "songs.m3u"],
              "files were left in the folder: %s" % os.listdir(folder))
        program.focus(message)
        program.keys("Return")
        wait_for(lambda: not [w for w in program.windows() if w[0] == message[0]], 5, "the message to close")
        # The list is still unsaved, so leaving asks.
        program.focus(main)
        program.keys("ctrl+x")
        prompt = program.titled("Save?")
        program.focus(prompt)
        program.keys("alt+n")
        status = program.wait_exit(10)
        check(status == 0, "the program ended with status %d" % status)
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def unreadable_playlist_on_the_command_line_is_told(display):
    folder = tempfile.mkdtemp(dir=WORK)
    missing = os.path.join(folder, "missing.m3u")
    program = Program(display, args=[missing])
    try:
        main = program.main_window(timeout=10)
        message = program.window(lambda w: w[3] == "Quorvale" and w[0] != main[0], "the read-error message")
        display.screenshot("e2e-command-line-missing")
        program.focus(message)
        program.keys("Return")
        wait_for(lambda: not [w for w in program.windows() if w[0] == message[0]], 5, "the message to close")
        time.sleep(0.3)
        check(program.running(), "the program ended after the read-error message")
        check("source:" not in program.log_text(), "something played: " + program.log_text())
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def key_on_splash_opens_nothing(display):
    folder = tempfile.mkdtemp(dir=WORK)
    playlist, _ = make_playlist(folder, ["only.wav"])
    program = Program(display, args=[playlist])
    try:
        splash = program.splash()
        program.focus(splash)
        program.keys("Escape")
        status = program.wait_exit(5)
        check(status == 0, "the program ended with status %d" % status)
        check("source:" not in program.log_text(), "the playlist was opened: " + program.log_text())
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


def press_ok_on_message(program, main, what):
    message = program.window(lambda w: w[3] == "Quorvale" and w[0] != main[0], what)
    program.focus(message)
    program.keys("Return")
    wait_for(lambda: not [w for w in program.windows() if w[0] == message[0]], 5, what + " to close")
    program.focus(main)


def moved_music_repaired_through_the_list_menu(display):
    """The music of a playlist moved: Find Moved Files, Remove Duplicates and Remove Missing Entries from the
    List menu by its access keys repair it, Save writes it, and Undo takes the last repair back."""
    folder = tempfile.mkdtemp(dir=WORK)
    os.makedirs(os.path.join(folder, "list"))
    album = os.path.join(folder, "new", "Artist", "Album")
    os.makedirs(album)
    for name in ["a.wav", "b.wav"]:
        write_wav(os.path.join(album, name), seconds=1.0)
    playlist = os.path.join(folder, "list", "songs.m3u")
    entries = [b"../old/Album/a.wav", b"../old/Album/b.wav", b"../old/Album/a.wav", b"../old/Album/nowhere.wav"]
    with open(playlist, "wb") as out:
        out.write(b"".join(e + b"\r\n" for e in entries))
    program, main = started_main_window(display)
    try:
        open_playlist(program, main, playlist)
        program.focus(main)
        program.keys("alt+l")
        program.keys("f")  # Find Moved Files...
        dialog = program.window(lambda w: w[0] != main[0] and w[3] != "Quorvale", "the folder dialog")
        program.focus(dialog)
        program.type(os.path.join(folder, "new"))
        program.keys("Return")
        press_ok_on_message(program, main, "the message that counts the moved files")
        display.screenshot("e2e-moved-files-found")
        program.keys("alt+l")
        program.keys("d")  # Remove Duplicates
        time.sleep(0.3)
        program.keys("alt+l")
        program.keys("m")  # Remove Missing Entries
        time.sleep(0.3)
        program.keys("ctrl+s")
        repaired = b"../new/Artist/Album/a.wav\r\n../new/Artist/Album/b.wav\r\n"
        wait_for(lambda: open(playlist, "rb").read() == repaired, 10, "the repaired playlist to be saved")
        program.keys("ctrl+z")  # the missing entry comes back
        time.sleep(0.3)
        program.keys("ctrl+s")
        wait_for(lambda: open(playlist, "rb").read() == repaired + b"../old/Album/nowhere.wav\r\n", 10,
                 "the undone repair to be saved")
        # Nothing is missing any more but nowhere.wav: the item says so when
        # nothing is left to find.
        program.keys("alt+l")
        program.keys("m")
        time.sleep(0.3)
        program.keys("alt+l")
        program.keys("m")
        press_ok_on_message(program, main, "the message that no entry names a missing file")
    finally:
        program.stop()
        shutil.rmtree(folder, ignore_errors=True)


SCENARIOS = [
    splash_then_main_window,
    key_on_splash_ends_program,
    open_shows_entries_and_plays_the_first,
    shift_up_then_save_as_pls,
    titled_playlist_from_another_player_keeps_its_titles,
    playlist_with_lf_line_ends_opens_whole,
    clear_from_text_box_then_close_asks,
    clear_then_undo_brings_the_list_back,
    close_box_with_changes_asks_yes_or_no,
    yes_then_cancelled_save_keeps_the_list,
    save_past_the_file_size_limit_fails_with_a_message,
    playlist_named_on_the_command_line_plays,
    unreadable_playlist_on_the_command_line_is_told,
    key_on_splash_opens_nothing,
    moved_music_repaired_through_the_list_menu,
]


def main():
    global BINARY, WORK
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    WORK = os.path.abspath(sys.argv[2])
    os.makedirs(WORK, exist_ok=True)
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print("missing tool: " + tool)
            return 1

    display = Display()
    passed = failed = 0
    try:
        for scenario in SCENARIOS:
            name = scenario.__name__
            try:
                scenario(display)
                passed += 1
                print("PASS   : " + name)
            except Exception as error:  # report every scenario, then fail the run
                failed += 1
                print("FAIL!  : %s: %s" % (name, error))
                traceback.print_exc()
                display.screenshot("e2e-failure-" + name)
    finally:
        display.stop()
    print("e2e: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
