#!/usr/bin/env python3
"""End-to-end tests: the built quorvale binary in a real X server (Xvfb),
driven with real key presses and clicks (xdotool), checking what lands on disk
and taking screenshots into the build folder.

usage: e2e.py <quorvale-binary> <work-dir>

Every process this script starts is stopped by its own id; nothing else is
touched.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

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
    """An Xvfb server of our own, on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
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

    def __init__(self, display, cwd=None):
        self.display = display
        self.log = open(os.path.join(WORK, "quorvale.log"), "a")
        self.process = subprocess.Popen([BINARY], env=display.env, cwd=cwd or WORK,
                                        stdout=self.log, stderr=self.log)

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


SCENARIOS = [
    splash_then_main_window,
    key_on_splash_ends_program,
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
