#!/usr/bin/python3
"""The program as a person meets it: started on a real X server with a window manager,
driven with xdotool and wmctrl, read back through window titles, screenshots, the temporary
folder and the profile."""
import glob
import os
import stat
import subprocess
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop
from desktop import (check, profile_values, stored_placement, summary, wait_for,
                     wait_for_geometry, wait_for_screen, window_titled)

TAVO, SAMPLE = sys.argv[1], sys.argv[2]
ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources",
                     "icons", "hicolor")
BAR = 17  # the scroll bars' thickness, which the range rule counts in
def start(args, tmp):
    env = dict(os.environ, TMP=tmp)
    env.pop("TEMP", None)
    return desktop.Program([TAVO] + args, env)


def wheel(window_id, button):
    """Turns the wheel one notch over the middle of the window (4 up, 5 down)."""
    x, y, width, height = desktop.geometry(window_id)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
                    "click", str(button)], check=True)


class View:
    """The part of the picture a window of the given size shows, to compare with its
    screenshots pixel for pixel."""

    def __init__(self, picture, width, height):
        self.picture = picture
        self.width, self.height = width, height
        self.top = None  # the client area's top in the window, below the menu bar

    def find_client_area(self, shot):
        """The unscrolled picture starts at the client area's top-left corner, below the
        menu bar: True once it is found there."""
        corner = self.picture.crop((0, 0, 100, 60)).tobytes()
        self.top = next((y for y in range(80)
                         if shot.crop((0, y, 100, y + 60)).tobytes() == corner), None)
        return self.top is not None

    def scroll_maxima(self):
        """The scroll range of the standard view: picture size - client size + the bar."""
        return (self.picture.width - self.width + BAR,
                self.picture.height - (self.height - self.top) + BAR)

    def shows(self, shot, left, top):
        """True when the shot shows the picture scrolled by (left, top)."""
        w, h = self.width - BAR, self.height - self.top - BAR
        return (shot.crop((0, self.top, w, self.top + h)).tobytes() ==
                self.picture.crop((left, top, left + w, top + h)).tobytes())

    def vertical_scroll(self, shot):
        """How far down the shot shows the picture scrolled, if it is only scrolled down."""
        return next((y for y in range(1, self.scroll_maxima()[1] + 1) if self.shows(shot, 0, y)),
                    None)


def picture_shown(tmp):
    prog = start([SAMPLE], tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("the sample opens in a window", main is not None):
            prog.explain()
            return
        check("title names the file and the rounded size",
              main[1] == "TAVO - %s (504 x 300)" % SAMPLE)
        sizes = (16, 22, 24, 32, 48, 64, 128, 256)
        every = [(n, n) for n in sizes]
        # Set once the loop runs; while the property is written a reader may see part of it.
        icons = wait_for(lambda: (lambda i: i if sorted(i) == every else None)(
            window_icons(main[0]))) or window_icons(main[0])
        check("the window offers its icon at every size (%s)" % sorted(icons),
              sorted(icons) == every)
        check("each of 16 to 48 px as drawn for that size",
              all(icon_drawn(icons, n) for n in (16, 22, 24, 32, 48)))
        temps = glob.glob(os.path.join(tmp, "~TV*.TMP"))
        check("one temporary picture in TMP", len(temps) == 1)
        if not temps:
            return
        info = os.stat(temps[0])
        check("the temporary picture is the one-bit BMP of the sample",
              info.st_size == 62 + 64 * 300 and open(temps[0], "rb").read(2) == b"BM")
        check("the temporary picture is private", stat.S_IMODE(info.st_mode) == 0o600)
        view = View(Image.open(temps[0]).convert("RGB"), 300, 250)
        first = desktop.first_run_placement(desktop.work_area())
        check("the first run stands where the program places it",
              wait_for(lambda: desktop.outer_rectangle(main[0]) == first))
        # Smaller than the picture, so that there is something to scroll.
        subprocess.run(["xdotool", "windowsize", "--sync", main[0], "300", "250"], check=True)
        check("the window takes the size asked for",
              wait_for_geometry(main[0], lambda g: g[2:] == (300, 250)) is not None)
        before = wait_for_screen(main[0], view.find_client_area)
        if not check("the picture is shown from its top-left corner below the menu bar",
                     before is not None):
            return
        colours = before.getcolors(1 << 20) or []
        check("the picture is on screen (black strokes on white)",
              any(c == (0, 0, 0) and n > 500 for n, c in colours) and
              any(c == (255, 255, 255) and n > 5000 for n, c in colours))
        right, bottom = view.scroll_maxima()
        desktop.key(main[0], "End")
        check("End scrolls the picture to its bottom-right end",
              wait_for_screen(main[0], lambda s: view.shows(s, right, bottom)) is not None)
        desktop.key(main[0], "Home")
        check("Home scrolls it back",
              wait_for_screen(main[0], lambda s: view.shows(s, 0, 0)) is not None)
        wheel(main[0], 5)
        check("the wheel scrolls the picture down",
              wait_for_screen(main[0], view.vertical_scroll) is not None)
        code = prog.close_window(main[0])
        check("closing the window ends the program", code == 0)
        check("and deletes the temporary picture", not glob.glob(os.path.join(tmp, "~TV*.TMP")))
        stored = profile_values()
        check("and stores the window placement",
              all(k in stored for k in ("TOP", "LEFT", "HEIGHT", "WIDTH")))
    finally:
        prog.kill()


def window_icons(window_id):
    """The icons the window offers the window manager (_NET_WM_ICON): size -> ARGB values."""
    done = subprocess.run(["xprop", "-id", window_id, "-notype", "32c", "_NET_WM_ICON"],
                          capture_output=True, text=True)
    values = [int(v) for v in done.stdout.partition("=")[2].replace(",", " ").split()]
    icons = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        icons[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return icons


def icon_drawn(icons, size):
    """Whether the window's icon of this size is the PNG drawn for it, pixel for pixel."""
    drawn = Image.open(os.path.join(ICONS, "%dx%d" % (size, size), "tavo.png")).convert("RGBA")
    offered = icons.get((size, size), [])
    return len(offered) == size * size and all(
        (argb >> 24) == a and (a == 0 or (argb & 0xFFFFFF) == (r << 16 | g << 8 | b))
        for argb, (r, g, b, a) in zip(offered, drawn.getdata()))


def start_times_reported(tmp):
    """TAVO_START_TIMES makes the program write its start-up phases, on the monotonic clock,
    once the picture is painted."""
    env = dict(os.environ, TMP=tmp, TAVO_START_TIMES="1")
    # Read before the program starts: once started, it may reach main() before this process
    # runs again.
    started = time.monotonic_ns()
    prog = desktop.Program([TAVO, SAMPLE], env)

    def phases():
        prog.log.seek(0)
        lines = [line.split() for line in prog.log.read().decode(errors="replace").splitlines()]
        found = [(" ".join(w[1:-2]), int(w[-2])) for w in lines if w and w[0] == "tavo-start"]
        return found if found and found[-1][0] == "picture painted" else None
    try:
        found = wait_for(phases)
        if not check("the start-up phases are written once the picture is painted", found):
            prog.explain()
            return
        names = [name for name, _ in found]
        times = [at for _, at in found]
        check("from main() on, one line a phase, in the order they end",
              names[0] == "main" and len(set(names)) == len(names) and times == sorted(times)
              and started <= times[0] <= time.monotonic_ns())
    finally:
        prog.kill()


def placement_remembered(tmp):
    """A second run opens where the first was left; while it runs the profile holds the
    placement 320 twips further and larger."""
    stored = tuple(desktop.px(int(v)) for v in stored_placement())
    first = start([SAMPLE], tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("first run shows its window", main is not None):
            first.explain()
            return
        # A person moves the window once it stands where the program puts it: a request made
        # before, while the program still places it, is one the window manager then undoes.
        if not check("first run opens where the profile says",
                     wait_for(lambda: desktop.outer_rectangle(main[0]) == stored)):
            print("  it is %s" % (desktop.outer_rectangle(main[0]),), flush=True)
            return
        subprocess.run(["xdotool", "windowsize", "--sync", main[0], "600", "400"], check=True)
        sized = desktop.geometry(main[0])
        subprocess.run(["xdotool", "windowmove", "--sync", main[0], "150", "120"], check=True)
        # The program sees the new frame before the close that follows: the window system
        # delivers both in order.
        placed = wait_for_geometry(main[0],
                                   lambda g: g[2:] == (600, 400) and g[:2] != sized[:2])
        if not check("first run takes the placement asked for", placed is not None):
            return
        first.close_window(main[0])
        left = profile_values()
    finally:
        first.kill()
    second = start([SAMPLE], tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("second run shows its window", main is not None):
            second.explain()
            return
        if not check("the second run opens where the first was left",
                     wait_for_geometry(main[0], lambda g: g == placed) is not None):
            print("  placed %s, now %s" % (placed, desktop.geometry(main[0])), flush=True)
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
    prog = start([path], tmp)
    try:
        box = window_titled(lambda t: t == "TAVO")
        if not check("%s: a message box titled TAVO appears" % name, box is not None):
            prog.explain()
            return
        desktop.key(box[0], "Return")
        check("%s: the box closes on Enter" % name,
              desktop.no_window_titled(lambda t: t == "TAVO"))
        main = window_titled(lambda t: t.startswith("TAVO"))
        check("%s: the program goes on with no picture" % name,
              prog.running() and main is not None and main[1] == "TAVO Ver1.5b")
    finally:
        prog.kill()


def main():
    desktop.require("xdotool", "wmctrl", "import")
    with tempfile.TemporaryDirectory() as tmp:
        picture_shown(tmp)
        start_times_reported(tmp)
        placement_remembered(tmp)
        refused(tmp, "letter.txt", b"Dear reader,\r\nthis is not a picture.\r\n")
        refused(tmp, "missing.bid", None)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
