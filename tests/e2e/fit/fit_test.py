#!/usr/bin/python3
"""Fit window to picture (Ctrl+G) under a real window manager: the client area becomes exactly
the picture, with no scroll bar, and fitting again changes nothing; a picture larger than the
screen gives a window inside the work area whose scroll bars reach the rest."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402
from desktop import check, key, summary, wait_for, window_titled  # noqa: E402

TAVO = sys.argv[1]
WIDTH, HEIGHT = 400, 300


def foreground(x, y):
    return (x * 7 + y * 3) % 5 < 2 or (x + 2 * y) % 97 == 0


def write_bid(path, width, height, rows):
    with open(path, "wb") as f:
        f.write((b"%5d%4d Bit Image Data" % (width, height)).ljust(32, b"\r"))
        f.write(rows)


def pattern_rows(width=WIDTH, height=HEIGHT):
    stride = width // 8
    rows = bytearray(stride * height)
    for y in range(height):
        for x in range(width):
            if foreground(x, y):
                rows[y * stride + x // 8] |= 0x80 >> (x % 8)
    return bytes(rows)


def placement(window_id):
    """The window's outer rectangle on the screen and its own area's size."""
    return desktop.outer_rectangle(window_id, 5), desktop.client_rectangle(window_id)[2:]


def menu_height(window_id):
    """Where the picture starts in the window: below the menu bar, found by its first rows."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return None
    for oy in range(0, 80):
        if all((shot.getpixel((x, oy + y)) == (0, 0, 0)) == foreground(x, y)
               for y in range(6) for x in range(40)):
            return oy
    return None


def wrong_pixels(window_id, top):
    """How many pixels of the window below the menu bar are not the picture's."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return -1
    return sum((shot.getpixel((x, top + y)) == (0, 0, 0)) != foreground(x, y)
               for y in range(HEIGHT) for x in range(WIDTH))


def largest_foreground(x, y):
    """The largest picture's pixel: row y holds the bytes y, y + 1 ... (modulo 256)."""
    return ((y + x // 8) % 256) >> (7 - x % 8) & 1 == 1


def shows_largest_from(shot, top, left_column, top_row, width=160, height=40):
    """Whether the window shows the largest picture from (left_column, top_row) on at its
    height top: its first rows and columns, pixel for pixel."""
    return all((shot.getpixel((x, top + y)) == (0, 0, 0)) ==
               largest_foreground(x + left_column, y + top_row)
               for y in range(height) for x in range(width))


def largest_top(window_id):
    """Where the largest picture starts in the window, from its corner: below the menu bar."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return None
    return next((oy for oy in range(80) if shows_largest_from(shot, oy, 0, 0)), None)


def start(folder, name, width, height, rows):
    path = os.path.join(folder, name)
    write_bid(path, width, height, rows)
    env = dict(os.environ, TMP=folder)
    env.pop("TEMP", None)
    prog = desktop.Program([TAVO, path], env)
    found = window_titled(lambda t: t.startswith("TAVO - ") and name in t)
    if not check("%s opens in a window" % name, found is not None):
        prog.explain()
        prog.kill()
        return None, None
    return prog, found[0]


def fit_small(folder):
    prog, main = start(folder, "FIT.BID", WIDTH, HEIGHT, pattern_rows())
    if not main:
        return
    try:
        menu = wait_for(lambda: menu_height(main))
        if not check("the picture is on screen below the menu bar", menu is not None):
            return
        key(main, "ctrl+g")
        want = (WIDTH, HEIGHT + menu)
        got = wait_for(lambda: placement(main)[1] == want and placement(main))
        check("after Ctrl+G the window's own area is the picture and the menu bar (%s, got %s)"
              % (want, placement(main)[1]), got)
        check("the client area shows exactly the picture, no scroll bar over it",
              wait_for(lambda: wrong_pixels(main, menu) == 0, 10))
        area = desktop.work_area()
        # Moving and sizing are two requests the window manager answers one by one.
        wait_for(lambda: (placement(main)[0] or ())[:2] == area[:2], 10)
        outer = placement(main)[0]
        check("the frame's corner is the work area's (%s, %s)" % (outer[:2], area[:2]),
              outer[:2] == area[:2])
        for _ in range(3):
            key(main, "ctrl+g")
        # The window takes its keys in order, and the window manager its requests: once the
        # colour window that a later Ctrl+C opens is up, the three Ctrl+G have been handled.
        key(main, "ctrl+c")
        box = window_titled(lambda t: t == "表示色変更")
        if check("a Ctrl+C after them opens the colour window", box is not None):
            key(box[0], "Escape")
            check("Escape closes it", desktop.no_window_titled(lambda t: t == "表示色変更"))
        check("three more Ctrl+G leave the same geometry (%s, got %s)"
              % (outer, placement(main)[0]), placement(main)[0] == outer)
    finally:
        prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO - "))


def fit_largest(folder):
    width, height = 99999, 9999
    stride = (width + 7) // 8
    base = bytes(range(256)) * (stride // 256 + 2)
    rows = b"".join(base[y % 256:y % 256 + stride] for y in range(height))
    prog, main = start(folder, "HUGE.BID", width, height, rows)
    if not main:
        return
    try:
        key(main, "ctrl+g")
        area = desktop.work_area()
        inside = lambda r: (r[0] >= area[0] and r[1] >= area[1] and
                            r[0] + r[2] <= area[0] + area[2] and r[1] + r[3] <= area[1] + area[3])
        filled = lambda r: r[2] >= area[2] - 1 and r[3] >= area[3] - 1
        got = wait_for(lambda: (lambda r: r if inside(r) and filled(r) else None)(
            placement(main)[0]), 30)
        check("the largest picture gives a window that fills the work area %s and stays in it "
              "(got %s)" % (area, placement(main)[0]), got)
        top = wait_for(lambda: largest_top(main))
        if not check("the largest picture is on screen from its corner below the menu bar",
                     top is not None):
            return
        for name, corner in (("Right", (1, 0)), ("Down", (1, 1))):
            key(main, name)
            check("the scroll bars reach the rest of the picture: after %s it shows from %s"
                  % (name, corner), desktop.wait_for_screen(
                      main, lambda shot: shows_largest_from(shot, top, *corner), 10))
        check("TAVO is still running", prog.running())
    finally:
        prog.kill()


def inside(rect, area):
    return (rect is not None and rect[0] >= area[0] and rect[1] >= area[1] and
            rect[0] + rect[2] <= area[0] + area[2] and rect[1] + rect[3] <= area[1] + area[3])


def shows_picture(window_id, menu, width, height):
    """Whether the window shows the picture from its top-left corner, every pixel it has room
    for, with none of them under a scroll bar: all of an axis the window holds whole."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return False
    seen_width, seen_height = min(width, shot.size[0]), min(height, shot.size[1] - menu)
    if seen_width < min(width, 200) or seen_height < min(height, 200):
        return False
    pixels = shot.load()
    return all((pixels[x, menu + y] == (0, 0, 0)) == foreground(x, y)
               for y in range(seen_height) for x in range(seen_width))


def handshake(main):
    """Returns once the keys typed before have been taken: the colour window Ctrl+C opens
    comes after them, and Esc closes it again."""
    key(main, "ctrl+c")
    colours = window_titled(lambda t: t == "表示色変更")
    if colours:
        key(colours[0], "Escape")
        desktop.no_window_titled(lambda t: t == "表示色変更")


def fit_stays(main, what):
    """Ctrl+G gives a frame inside the work area; a second Ctrl+G changes nothing."""
    area = desktop.work_area()
    outer = wait_for(lambda: (lambda r: r if inside(r, area) else None)(placement(main)[0]), 10)
    check("%s: the frame %s lies inside the work area %s" % (what, outer, area), outer)
    key(main, "ctrl+g")
    handshake(main)
    again = placement(main)[0]
    check("%s: a second Ctrl+G leaves the frame where it was (%s, got %s)" % (what, outer, again),
          outer is not None and again == outer)


def maximize(main):
    subprocess.run(["wmctrl", "-i", "-r", main, "-b", "add,maximized_vert,maximized_horz"],
                   check=True)
    area = desktop.work_area()
    return wait_for(lambda: (lambda r: r and r[2:] == area[2:])(placement(main)[0]), 10)


def fit_shape(folder, name, width, height, maximized=False):
    """Ctrl+G on a picture of that shape: the client area holds the whole picture on the axis
    the work area leaves room for, and the scroll bar of the other axis covers none of it."""
    prog, main = start(folder, name, width, height, pattern_rows(width, height))
    if not main:
        return
    what = "%d x %d%s" % (width, height, ", from maximized" if maximized else "")
    try:
        menu = wait_for(lambda: menu_height(main))
        if not check("%s: the picture is on screen below the menu bar" % what, menu is not None):
            return
        if maximized and not check("%s: the window is maximized" % what, maximize(main)):
            return
        key(main, "ctrl+g")
        check("%s: after Ctrl+G every pixel the window has room for is the picture's" % what,
              wait_for(lambda: shows_picture(main, menu, width, height)))
        fit_stays(main, what)
        check("%s: and the picture is still all there" % what,
              shows_picture(main, menu, width, height))
    finally:
        prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO - "))


def fit_without_picture(folder):
    """Ctrl+G with no picture (the chooser cancelled): the smallest usable window, its menu
    bar whole, not a strip."""
    env = dict(os.environ, TMP=folder)
    env.pop("TEMP", None)
    prog = desktop.Program([TAVO], env)
    try:
        chooser = window_titled(lambda t: t == "ファイルオープン")
        if not check("without a file the chooser opens", chooser is not None):
            return
        key(chooser[0], "Escape")
        main = window_titled(lambda t: t == "TAVO Ver1.5b")
        if not check("cancelled, the window stays without a picture", main is not None):
            return
        main = main[0]
        shot = wait_for(lambda: desktop.screenshot(main))
        menu = next((y for y in range(shot.size[1]) if shot.getpixel((2, y)) == (255, 255, 224)),
                    None)
        key(main, "ctrl+g")
        got = wait_for(lambda: (lambda c: c if c and c[3] == menu and c[2] >= 200 else None)(
            desktop.client_rectangle(main)), 10)
        check("no picture: Ctrl+G leaves the menu bar of height %s whole, %s"
              % (menu, desktop.client_rectangle(main)), got)
        fit_stays(main, "no picture")
    finally:
        prog.kill()


def main():
    with tempfile.TemporaryDirectory() as tmp:
        fit_small(tmp)
        for name, width, height, maximized in [("WIDE.BID", 3000, 200, False),
                                                ("TALL.BID", 200, 3000, False),
                                                ("MAX.BID", WIDTH, HEIGHT, True)]:
            fit_shape(tmp, name, width, height, maximized)
        fit_without_picture(tmp)
        fit_largest(tmp)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
