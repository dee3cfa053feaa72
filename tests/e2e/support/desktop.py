"""What an end-to-end test sees of the private X session (windows, titles, geometry,
screenshots) and the waits built on it.

A test never sleeps for a fixed time: it waits for what it needs (a window, a title, a file,
a pixel) until a deadline, and fails at the deadline. Import it with

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
    import desktop
"""
import glob
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

# Generous, because a loaded machine (sanitizer builds testing in parallel) can take long
# for each step; a test that passes does not wait for it.
DEADLINE = 60.0
POLL = 0.05

# What the last failed wait saw, for the test's report.
last_seen = None


# What one test's checks found: each is printed as it is made, the counts at the end.
results = {"passed": 0, "failed": 0, "skipped": 0}


def check(what, ok):
    results["passed" if ok else "failed"] += 1
    print(("ok - " if ok else "FAILED - ") + what, flush=True)
    return ok


def skip(what, why):
    results["skipped"] += 1
    print("skipped - %s: %s" % (what, why), flush=True)


def sanitized(program):
    """True for a program built with AddressSanitizer, which reserves far more address space
    than the memory limits of the tests allow, so it cannot start under them."""
    return "libasan" in subprocess.run(["ldd", program], capture_output=True,
                                       text=True).stdout


def require(*tools):
    """Ends the test at once, naming the first of the tools it needs that is not installed."""
    for tool in tools:
        if not shutil.which(tool):
            sys.exit("missing " + tool)


def summary():
    """Prints the counts and gives the test's exit status."""
    skipped = ", %d skipped" % results["skipped"] if results["skipped"] else ""
    print("%d passed, %d failed%s" % (results["passed"], results["failed"], skipped))
    return 1 if results["failed"] else 0


def wait_for(predicate, timeout=DEADLINE):
    """Calls predicate until it returns something true and returns that; None when the
    deadline passes first. The last value seen is kept in last_seen."""
    global last_seen
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        last_seen = value
        if time.monotonic() >= end:
            return None
        time.sleep(POLL)


def windows():
    """(id, title) of every managed window, as the window manager lists them."""
    done = subprocess.run(["wmctrl", "-l"], capture_output=True, text=True)
    if done.returncode != 0 and not windows.reported:
        windows.reported = True
        print("wmctrl -l failed: " + done.stderr.strip(), flush=True)
    rows = []
    for line in done.stdout.splitlines():
        parts = line.split(None, 3)
        rows.append((parts[0], parts[3] if len(parts) > 3 else ""))
    return rows


windows.reported = False


def window_titled(predicate, timeout=DEADLINE):
    """The first managed window (id, title) whose title satisfies predicate."""
    return wait_for(lambda: next((w for w in windows() if predicate(w[1])), None), timeout)


def no_window_titled(predicate, timeout=DEADLINE):
    """True once no managed window's title satisfies predicate."""
    return wait_for(lambda: not any(predicate(t) for _, t in windows()), timeout) is not None


def geometry(window_id):
    """Position and size (x, y, width, height) of the window as the window manager placed
    it, or None when it is gone."""
    done = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window_id],
                          capture_output=True, text=True)
    if done.returncode != 0:
        return None
    values = dict(line.split("=", 1) for line in done.stdout.split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def wait_for_geometry(window_id, predicate, timeout=DEADLINE):
    """The window's geometry once it satisfies predicate."""
    return wait_for(lambda: (lambda g: g if g and predicate(g) else None)(geometry(window_id)),
                    timeout)


def screenshot(window_id):
    """The window's pixels as an RGB image (None when it cannot be taken). Nothing is
    written to disk, so tests running side by side cannot mix up their pictures."""
    done = subprocess.run(["import", "-window", window_id, "png:-"], capture_output=True)
    if done.returncode != 0 or not done.stdout:
        return None
    return Image.open(io.BytesIO(done.stdout)).convert("RGB")


def wait_for_screen(window_id, predicate, timeout=DEADLINE):
    """The window's screenshot once predicate(image) holds."""
    return wait_for(lambda: (lambda s: s if s and predicate(s) else None)(screenshot(window_id)),
                    timeout)


def wait_for_files(pattern, count=1, timeout=DEADLINE):
    """The files matching the glob pattern once there are exactly count (at least 1) of them."""
    return wait_for(lambda: (lambda f: f if len(f) == count else None)(glob.glob(pattern)),
                    timeout)


def wait_until_gone(pattern, timeout=DEADLINE):
    """True once no file matches the glob pattern."""
    return wait_for(lambda: not glob.glob(pattern), timeout) is not None


def activate(window_id):
    """Gives the window the focus, as a person's click would."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window_id], capture_output=True)
    return wait_for(lambda: active_window() == int(window_id, 0))


def active_window():
    done = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
    return int(done.stdout) if done.returncode == 0 and done.stdout.strip() else None


def click(window_id, x, y):
    """A left click at a point of the window's client area."""
    activate(window_id)
    subprocess.run(["xdotool", "mousemove", "--window", window_id, str(x), str(y),
                    "click", "1"], check=True)


def key(window_id, name):
    """Types a key into the window once it has the focus."""
    activate(window_id)
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


class Program:
    """The program under test, with what it says on standard error kept for the report."""

    def __init__(self, command, env=None, cwd=None):
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(command, env=env, cwd=cwd, stderr=self.log)

    def running(self):
        return self.proc.poll() is None

    def explain(self):
        """What the program said, and its state, for a check that failed."""
        self.log.seek(0)
        said = self.log.read().decode(errors="replace").strip()
        state = "running" if self.running() else "ended with %s" % self.proc.returncode
        print("  the program is %s; it said:\n%s" % (state, said[-3000:]), flush=True)

    def wait(self, timeout=DEADLINE):
        """The exit status once the program has ended; None when it is still running at the
        deadline."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def close_window(self, window_id, timeout=DEADLINE):
        """Closes the window through the window manager and waits for the program to end."""
        subprocess.run(["wmctrl", "-i", "-c", window_id], check=True)
        return self.wait(timeout)

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()


def frame_extents(window_id):
    """(left, right, top, bottom) of the frame the window manager put around the window, or
    None until it reports one."""
    out = subprocess.run(["xprop", "-id", window_id, "_NET_FRAME_EXTENTS"],
                         capture_output=True, text=True).stdout
    if "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def client_rectangle(window_id):
    """The client window's rectangle on the screen (x, y, width, height). (xdotool's geometry
    counts the frame's offset twice for a framed window, so xwininfo is asked.)"""
    done = subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True)
    if done.returncode != 0:
        return None
    info = dict((k.strip(), v.strip()) for k, v in
                (line.split(":", 1) for line in done.stdout.splitlines() if ":" in line))
    return tuple(int(info[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))


def profile_path():
    """The program's profile in the session's private configuration folder."""
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "tavo", "tavo.ini")


def profile_values():
    """Every key of the profile and its value; nothing while there is no profile."""
    if not os.path.exists(profile_path()):
        return {}
    with open(profile_path(), encoding="utf-8") as f:
        rows = [line.split("=", 1) for line in f if "=" in line]
    return {k.strip(): v.strip() for k, v in rows}


def stored_placement():
    """The outer rectangle the profile holds, in twips: left, top, width, height."""
    values = profile_values()
    return tuple(int(values[k]) for k in ("LEFT", "TOP", "WIDTH", "HEIGHT"))


def work_area():
    """(x, y, width, height) of the first desktop's work area, as the window manager says."""
    out = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], capture_output=True,
                         text=True).stdout
    return tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4]) if "=" in out else None


TWIPS = 15  # twips a pixel at 96 DPI


def px(twips):
    return int(twips / TWIPS + 0.5)


def first_run_placement(area):
    """The first run's outer rectangle on the work area: 320 twips from its top and left,
    as much short of its size, so it ends at the work area's right and bottom edges."""
    x, y, width, height = (v * TWIPS for v in area)
    return (px(x + 320), px(y + 320), px(width - 320), px(height - 320))


def outer_rectangle(window_id, timeout=DEADLINE):
    """The window's outer rectangle, frame included, once the window manager has framed it."""
    def framed():
        extents, client = frame_extents(window_id), client_rectangle(window_id)
        if not extents or not client or extents == (0, 0, 0, 0):
            return None
        left, right, top, bottom = extents
        x, y, width, height = client
        return (x - left, y - top, width + left + right, height + top + bottom)
    return wait_for(framed, timeout)
