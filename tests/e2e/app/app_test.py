#!/usr/bin/python3
"""The program as a person meets it: started on a real X server with a window manager,
driven with xdotool and wmctrl, read back through window titles, screenshots, the temporary
folder and the profile."""
import glob
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time

from PIL import Image

TAVO, SAMPLE = sys.argv[1], sys.argv[2]
results = {"passed": 0, "failed": 0}


def check(what, ok):
    results["passed" if ok else "failed"] += 1
    print(("ok - " if ok else "FAILED - ") + what, flush=True)
    return ok


def wait_for(predicate, timeout=60.0):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


def windows():
    """(id, title) of every managed window."""
    done = subprocess.run(["wmctrl", "-l"], capture_output=True, text=True)
    if done.returncode != 0 and not windows.reported:
        windows.reported = True
        print("wmctrl -l failed: " + done.stderr.strip(), flush=True)
    out = done.stdout
    rows = []
    for line in out.splitlines():
        parts = line.split(None, 3)
        rows.append((parts[0], parts[3] if len(parts) > 3 else ""))
    return rows


windows.reported = False


def window_titled(predicate):
    return wait_for(lambda: next((w for w in windows() if predicate(w[1])), None))


def screenshot(window_id):
    path = os.path.join(tempfile.gettempdir(), "tavo-e2e-shot.png")
    subprocess.run(["import-im6.q16", "-window", window_id, path], check=True,
                   capture_output=True)
    return Image.open(path).convert("RGB")


def geometry(window_id):
    """Position and size of the window, as the window manager placed it."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window_id],
                         capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def profile_values():
    path = os.path.join(os.environ["XDG_CONFIG_HOME"], "tavo", "tavo.ini")
    if not os.path.exists(path):
        return {}
    rows = (line.split("=", 1) for line in open(path, encoding="utf-8") if "=" in line)
    return {k.strip(): v.strip() for k, v in rows}


def wheel(window_id, button):
    """Turns the wheel one notch over the middle of the window (4 up, 5 down)."""
    x, y, width, height = geometry(window_id)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
                    "click", str(button)], check=True)


def key(window_id, name):
    """Types a key into the window, as a person would after clicking it."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window_id], capture_output=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


class Program:
    def __init__(self, args, tmp):
        env = dict(os.environ, TMP=tmp)
        env.pop("TEMP", None)
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([TAVO] + args, env=env, stderr=self.log)

    def running(self):
        return self.proc.poll() is None

    def explain(self):
        """What the program said, and its state, for a check that failed."""
        self.log.seek(0)
        said = self.log.read().decode(errors="replace").strip()
        state = "running" if self.running() else "ended with %s" % self.proc.returncode
        print("  the program is %s; it said:\n%s" % (state, said[-3000:]), flush=True)

    def close_window(self, window_id):
        subprocess.run(["wmctrl", "-i", "-c", window_id], check=True)
        try:
            return self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return None

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()


def picture_shown(tmp):
    prog = Program([SAMPLE], tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("the sample opens in a window", main is not None):
            prog.explain()
            return
        check("title names the file and the rounded size",
              main[1] == "TAVO - %s (504 x 300)" % SAMPLE)
        temps = glob.glob(os.path.join(tmp, "~TV*.TMP"))
        check("one temporary picture in TMP", len(temps) == 1)
        if temps:
            info = os.stat(temps[0])
            check("the temporary picture is the one-bit BMP of the sample",
                  info.st_size == 62 + 64 * 300 and open(temps[0], "rb").read(2) == b"BM")
            check("the temporary picture is private", stat.S_IMODE(info.st_mode) == 0o600)
        # Smaller than the picture, so that there is something to scroll.
        subprocess.run(["xdotool", "windowsize", "--sync", main[0], "300", "250"], check=True)
        time.sleep(0.5)
        before = screenshot(main[0])
        colours = before.getcolors(1 << 20) or []
        check("the picture is on screen (black strokes on white)",
              any(c == (0, 0, 0) and n > 500 for n, c in colours) and
              any(c == (255, 255, 255) and n > 5000 for n, c in colours))
        key(main[0], "End")
        time.sleep(0.5)
        check("End scrolls the picture", screenshot(main[0]).tobytes() != before.tobytes())
        key(main[0], "Home")
        time.sleep(0.5)
        check("Home scrolls it back", screenshot(main[0]).tobytes() == before.tobytes())
        wheel(main[0], 5)
        time.sleep(0.5)
        check("the wheel scrolls the picture", screenshot(main[0]).tobytes() != before.tobytes())
        key(main[0], "Home")
        code = prog.close_window(main[0])
        check("closing the window ends the program", code == 0)
        check("and deletes the temporary picture", not glob.glob(os.path.join(tmp, "~TV*.TMP")))
        stored = profile_values()
        check("and stores the window placement",
              all(k in stored for k in ("TOP", "LEFT", "HEIGHT", "WIDTH")))
    finally:
        prog.kill()


def placement_remembered(tmp):
    """A second run opens where the first was left; while it runs the profile holds the
    placement 320 twips further and larger."""
    first = Program([SAMPLE], tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("first run shows its window", main is not None):
            return
        subprocess.run(["xdotool", "windowsize", "--sync", main[0], "600", "400"], check=True)
        subprocess.run(["xdotool", "windowmove", "--sync", main[0], "150", "120"], check=True)
        time.sleep(0.5)
        placed = geometry(main[0])
        first.close_window(main[0])
        left = profile_values()
    finally:
        first.kill()
    second = Program([SAMPLE], tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("second run shows its window", main is not None):
            return
        time.sleep(0.5)
        check("the second run opens where the first was left",
              geometry(main[0]) == placed)
        running = profile_values()
        check("while it runs the profile holds the placement + 320",
              all(int(running[k]) == int(left[k]) + 320 for k in ("TOP", "LEFT", "HEIGHT", "WIDTH")))
        second.close_window(main[0])
        check("its exit stores the placement again", profile_values() == left)
    finally:
        second.kill()


def refused(tmp, name, content):
    path = os.path.join(tmp, name)
    if content is not None:
        with open(path, "wb") as f:
            f.write(content)
    prog = Program([path], tmp)
    try:
        box = window_titled(lambda t: t == "TAVO")
        if not check("%s: a message box titled TAVO appears" % name, box is not None):
            prog.explain()
            return
        key(box[0], "Return")
        check("%s: the box closes on Enter" % name,
              wait_for(lambda: not any(t == "TAVO" for _, t in windows()), 5) is not None)
        main = window_titled(lambda t: t.startswith("TAVO"))
        check("%s: the program goes on with no picture" % name,
              prog.running() and main is not None and main[1] == "TAVO Ver1.5b")
    finally:
        prog.kill()


def main():
    for tool in ("xdotool", "wmctrl", "import-im6.q16"):
        if not shutil.which(tool):
            sys.exit("missing " + tool)
    with tempfile.TemporaryDirectory() as tmp:
        picture_shown(tmp)
        placement_remembered(tmp)
        refused(tmp, "letter.txt", b"Dear reader,\r\nthis is not a picture.\r\n")
        refused(tmp, "missing.bid", None)
    print("%d passed, %d failed" % (results["passed"], results["failed"]))
    return 1 if results["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
