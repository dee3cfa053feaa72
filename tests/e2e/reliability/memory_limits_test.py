#!/usr/bin/python3
"""TAVO held to the address-space limits users meet (1.2 GB, 800 MB, 600 MB, and the lowest at
which it starts with the picture), with the largest picture a header can describe and an A4
page at 1200 dpi, each a box with a dot a row: every command either works or says
"メモリが足りません" (a message titled TAVO), never aborts and never hangs, TAVO answers after
each one, the temporary picture and the files stay as they were, and SIGTERM still ends it
with status 0 and its temporary picture gone."""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile

TAVO = os.path.abspath(sys.argv[1])
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402
from desktop import check, key, skip, summary, wait_for, window_titled  # noqa: E402
from private_cups import PrivateCups  # noqa: E402

PICTURES = {"largest": (100000, 9999), "A4 1200 dpi": (14032, 9920)}
LIMITS = [1200000000, 800000000, 600000000]
# Below the table's levels, the starts tried in turn to find the lowest that shows the picture.
LOWER = [500000000, 400000000, 300000000, 250000000, 200000000, 150000000]
START_DEADLINE = 120


def write_box(path, width, height):
    """A box along the picture's edges and one dot a row, a diagonal that wraps."""
    row_bytes = (width + 7) // 8
    header = ("%5d%4d Bit Image Data" % (width, height)).encode() if width < 100000 else \
        b"999999999 Bit Image Data"
    full = b"\xff" * row_bytes
    with open(path, "wb") as f:
        f.write(header.ljust(32, b"\r"))
        for y in range(height):
            if y in (0, height - 1):
                f.write(full)
                continue
            row = bytearray(row_bytes)
            for x in (0, width - 1, 1 + (y * 37) % (width - 2)):
                row[x // 8] |= 0x80 >> (x % 8)
            f.write(row)


def write_small(path):
    with open(path, "wb") as f:
        f.write(b"    8   2 Bit Image Data".ljust(32, b"\r") + b"\x81\x7e")


class Run:
    """One TAVO under one limit, in a folder of its own that is its temporary folder too, with
    the picture and a small one after it for Space."""

    def __init__(self, tmp, picture, limit, cups):
        self.folder = tempfile.mkdtemp(prefix="limit-", dir=tmp)
        self.name = "%s at %d MB" % (picture, limit // 1000000)
        self.picture = os.path.join(self.folder, "A.BID")
        shutil.copyfile(os.path.join(tmp, picture + ".bid"), self.picture)
        write_small(os.path.join(self.folder, "B.BID"))
        self.inputs = self.snapshot(["A.BID", "B.BID"])
        env = cups.env(dict(os.environ, TMP=self.folder)) if cups else dict(os.environ,
                                                                            TMP=self.folder)
        env.pop("TEMP", None)
        self.messages = []
        os.chdir(self.folder)  # the chooser starts here, in the folder TAVO is started in
        self.prog = desktop.Program(["prlimit", "--as=%d" % limit, TAVO, self.picture], env)

    def snapshot(self, names):
        return {n: os.stat(os.path.join(self.folder, n)).st_mtime_ns for n in names}

    def temporaries(self):
        return glob.glob(os.path.join(self.folder, "~TV*"))

    def leftovers(self):
        return glob.glob(os.path.join(self.folder, ".tavo-save-*"))

    def main_window(self, timeout=desktop.DEADLINE):
        """The main window, with a picture or without (a message box is titled TAVO alone)."""
        return window_titled(lambda t: t.startswith("TAVO ") and t != "TAVO", timeout)

    def dismiss_messages(self):
        """Answers the messages that are up (a message box is titled TAVO alone)."""
        while True:
            box = window_titled(lambda t: t == "TAVO", 1)
            if not box:
                return
            self.messages.append(box[1])
            key(box[0], "Return")
            desktop.wait_for(lambda: box[0] not in [w for w, _ in desktop.windows()], 10)

    def answers(self, main):
        """The about window, which every mode of these steps offers, opens from the menu and
        closes again: TAVO's event loop runs."""
        shown = len(visible_windows())
        key(main, "alt+h")
        if not wait_for(lambda: len(visible_windows()) > shown):
            return False  # the menu did not open
        subprocess.run(["xdotool", "key", "Down", "Return"], check=True)
        about = window_titled(lambda t: t == "ＴＡＶＯについて")
        if not about:
            return False
        key(about[0], "Return")
        return desktop.no_window_titled(lambda t: t == "ＴＡＶＯについて")

    def after(self, main, step, before=None):
        """Whether TAVO goes on after the step, as it was; before: the messages seen before
        the step began."""
        before = len(self.messages) if before is None else before
        self.dismiss_messages()
        what = "%s, %s" % (self.name, step)
        said = len(self.messages) - before
        answers = check(what + ": TAVO runs" + (" (it said it has no memory)" if said else ""),
                        self.prog.running()) and \
            check(what + ": TAVO answers", self.answers(main))
        check(what + ": one temporary picture", len(self.temporaries()) == 1)
        check(what + ": no new file left half-written", self.leftovers() == [])
        check(what + ": the pictures are as they were",
              self.snapshot(["A.BID", "B.BID"]) == self.inputs)
        return answers

    def end(self):
        self.prog.proc.send_signal(signal.SIGTERM)
        status = self.prog.wait(desktop.DEADLINE)
        check("%s: SIGTERM ends TAVO with status 0 (%s)" % (self.name, status), status == 0)
        check("%s: the temporary picture is gone" % self.name, self.temporaries() == [])
        if desktop.results["failed"]:
            self.prog.explain()
        self.prog.kill()


def visible_windows():
    """TAVO's mapped windows, menus that are open among them."""
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "tavo"],
                          capture_output=True, text=True)
    return done.stdout.split()


def drag(main, start, end):
    desktop.activate(main)
    subprocess.run(["xdotool", "mousemove", "--window", main, str(start[0]), str(start[1]),
                    "mousedown", "1", "mousemove", "--window", main, str(end[0]), str(end[1]),
                    "mouseup", "1"], check=True)


def double_click(main, at):
    desktop.activate(main)
    subprocess.run(["xdotool", "mousemove", "--window", main, str(at[0]), str(at[1]),
                    "click", "--repeat", "2", "--delay", "80", "1"], check=True)


def clipboard(target):
    done = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                          capture_output=True, timeout=120)
    return done.stdout if done.returncode == 0 else b""


def save_line(run, main):
    """Ctrl+S in edit mode with the line tool: the chooser, and Return in it."""
    key(main, "ctrl+s")
    chooser = window_titled(lambda t: t == "ファイルセーブ")
    if not check(run.name + ": Ctrl+S shows the chooser", chooser is not None):
        return
    key(chooser[0], "Return")
    desktop.no_window_titled(lambda t: t == "ファイルセーブ")
    run.dismiss_messages()
    saved = os.path.join(run.folder, "LINE.BMP")
    check(run.name + ": LINE.BMP is whole or there is none",
          not os.path.exists(saved) or open(saved, "rb").read(2) == b"BM")


def copy_and_paste(run, main):
    key(main, "ctrl+Insert")
    targets = wait_for(lambda: clipboard("TARGETS"), 30) or b""
    data = clipboard("image/png") if b"image/png" in targets else b""
    check(run.name + ": a paste gets a PNG or nothing",
          not data or data[:8] == b"\x89PNG\r\n\x1a\n")


def print_picture(run, main):
    key(main, "ctrl+p")
    box = window_titled(lambda t: t == "BID印刷")
    if check(run.name + ": Ctrl+P asks before printing", box is not None):
        key(box[0], "Return")
        desktop.no_window_titled(lambda t: t == "BID印刷")


def steps(run, main, cups):
    """The commands in order, each followed by the checks that TAVO goes on as it was."""
    table = [
        ("zoom 1/2", lambda: key(main, "F2")),
        ("zoom 2/1", lambda: key(main, "F6")),
        ("standard view", lambda: key(main, "ctrl+a")),
        ("edit mode", lambda: key(main, "ctrl+e")),
        ("line tool", lambda: key(main, "ctrl+l")),
        ("a line", lambda: drag(main, (40, 60), (300, 220))),
        ("Ctrl+Z", lambda: key(main, "ctrl+z")),
        ("Ctrl+Y", lambda: key(main, "ctrl+y")),
        ("the LINE save through the chooser", lambda: save_line(run, main)),
        ("copy, then paste in another program", lambda: copy_and_paste(run, main)),
        ("filled box tool and a fill", lambda: (key(main, "alt+p"), key(main, "p"),
                                                 double_click(main, (150, 150)))),
        ("Ctrl+Z after the fill", lambda: key(main, "ctrl+z")),
        ("Ctrl+Y after the fill", lambda: key(main, "ctrl+y")),
        ("edit mode off", lambda: key(main, "ctrl+e")),
        ("Ctrl+G", lambda: key(main, "ctrl+g")),
    ]
    if cups:
        table.append(("print", lambda: (print_picture(run, main), cups.run("cancel", "-a"))))
    table.append(("Space", lambda: key(main, "space")))
    for name, act in table:
        before = len(run.messages)
        act()
        if not run.after(main, name, before):
            return  # the rest would only wait for the same


def started(run):
    """The main window once the start-up is over: the picture shown, or the memory message."""
    main = wait_for(lambda: window_titled(lambda t: t.startswith("TAVO - "), 0) or
                    window_titled(lambda t: t == "TAVO", 0) or not run.prog.running(),
                    START_DEADLINE)
    run.dismiss_messages()
    return run.main_window(10) if run.prog.running() else None


def table_row(tmp, picture, limit, cups):
    run = Run(tmp, picture, limit, cups)
    try:
        main = started(run)
        shown = main is not None and main[1].startswith("TAVO - ")
        check("%s: the picture opens or the memory message shows (%s)"
              % (run.name, run.messages or "shown"), main is not None)
        if main and run.after(main[0], "start-up"):
            steps(run, main[0], cups)
        run.end()
        return shown
    finally:
        run.prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO"), 10)


def starts(tmp, picture, limit):
    """Whether TAVO shows the picture under limit; otherwise it ends or says so, never aborts."""
    run = Run(tmp, picture, limit, None)
    try:
        main = started(run)
        shown = bool(main) and main[1].startswith("TAVO - ")
        status = run.prog.proc.poll()
        check("%s: the start shows the picture, or says why not and goes on or ends (%s, %s)"
              % (run.name, run.messages, status),
              main is not None or (status is not None and status >= 0))
        return shown
    finally:
        run.prog.proc.send_signal(signal.SIGTERM)
        run.prog.wait(desktop.DEADLINE)
        run.prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO"), 10)


def main():
    if desktop.sanitized(TAVO):
        skip("TAVO under address-space limits", "the sanitizer reserves more address space "
             "than the limits allow")
        return summary()
    desktop.require("xdotool", "wmctrl", "xclip", "prlimit")
    with tempfile.TemporaryDirectory() as tmp:
        cups = PrivateCups()
        if cups.start():
            cups = None
        try:
            for picture, (width, height) in PICTURES.items():
                write_box(os.path.join(tmp, picture + ".bid"), width, height)
                lowest = None
                for limit in LOWER:
                    if not starts(tmp, picture, limit):
                        break
                    lowest = limit
                print("# %s: the lowest limit of those tried that shows it: %s"
                      % (picture, lowest), flush=True)
                for limit in LIMITS + ([lowest] if lowest else []):
                    table_row(tmp, picture, limit, cups)
        finally:
            if cups:
                cups.stop()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
