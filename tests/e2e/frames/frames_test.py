#!/usr/bin/python3
"""How the windows are framed on a real X server with a window manager: where the main
window's frame lies on a first run and what of the picture and its bars is then on screen;
the chooser's frame, its centring, the closes it refuses, its focus order and Enter in each
of its elements. Read back through the frame extents the window manager reports, window
properties and screenshots of the whole screen."""
import io
import os
import random
import struct
import subprocess
import sys
import tempfile

import numpy
from PIL import Image, ImageDraw, ImageOps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop
from desktop import check, summary, wait_for, window_titled

TAVO = sys.argv[1]
BAR = 17  # the scroll bars' thickness
def write_bid(path, width, height, seed):
    """A BID picture of random pixels (any misplaced row or column shows); returns it as
    the screen shows it, foreground black on white."""
    rows = random.Random(seed).randbytes(width // 8 * height)
    header = b"%5d%4d Bit Image Data" % (width, height)
    with open(path, "wb") as f:
        f.write(header.ljust(32, b"\r") + rows)
    ink = Image.frombytes("1", (width, height), rows)
    return ImageOps.invert(ink.convert("L")).convert("RGB")


def screen():
    done = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True)
    if done.returncode != 0 or not done.stdout:
        return None
    return Image.open(io.BytesIO(done.stdout)).convert("RGB")


def xprop(window_id, name):
    done = subprocess.run(["xprop", "-id", window_id, name], capture_output=True, text=True)
    text = done.stdout.strip()
    return text.split("=", 1)[1].strip() if "=" in text else None


def client_rect(window_id):
    """The client window's rectangle on the screen. (xdotool's geometry counts the frame's
    offset twice for a framed window, so xwininfo is asked instead.)"""
    done = subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True)
    if done.returncode != 0:
        return None
    info = {}
    for line in done.stdout.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            info[key.strip()] = value.strip()
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
            int(info["Width"]), int(info["Height"]), info.get("Map State"))


def outer_rect(window_id):
    """The frame's rectangle: the client's grown by the frame extents the window manager
    reports (left, right, top, bottom); None until it reports them."""
    client, extents = client_rect(window_id), xprop(window_id, "_NET_FRAME_EXTENTS")
    if not client or not extents:
        return None
    left, right, top, bottom = (int(v) for v in extents.split(","))
    x, y, w, h, _ = client
    return (x - left, y - top, w + left + right, h + top + bottom)


def viewable(window_id):
    client = client_rect(window_id)
    return client is not None and client[4] == "IsViewable"


def window_manager_caught_up(window_id):
    """Returns once the window manager has handled every request sent to it so far: it
    handles them in order, so once a harmless state change asked for now shows, the earlier
    ones (a close, a minimize) have been handled and passed on to the program."""
    above = lambda: "_NET_WM_STATE_ABOVE" in (xprop(window_id, "_NET_WM_STATE") or "")
    subprocess.run(["wmctrl", "-i", "-r", window_id, "-b", "add,above"], check=True)
    caught_up = wait_for(above)
    subprocess.run(["wmctrl", "-i", "-r", window_id, "-b", "remove,above"], check=True)
    return caught_up and wait_for(lambda: not above())


def start(args, tmp, cwd):
    env = dict(os.environ, TMP=tmp)
    env.pop("TEMP", None)
    here = os.getcwd()
    os.chdir(cwd)  # the chooser starts in the program's current folder
    try:
        return desktop.Program([TAVO] + args, env)
    finally:
        os.chdir(here)


def keys(window_id, *names):
    desktop.activate(window_id)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "30"] + list(names),
                   check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def first_run(tmp):
    """Empty profile: the frame ends exactly at the screen's right and bottom edges, so the
    bars are on screen, and End puts the picture's last column and row against them."""
    width, height = 2000, 1600
    path = os.path.join(tmp, "large.bid")
    picture = write_bid(path, width, height, 1)
    prog = start([path], tmp, tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("first run: the picture opens in a window", main is not None):
            prog.explain()
            return
        shot = screen()
        size = shot.size
        outer = wait_for(lambda: (lambda o: o if o and o[0] + o[2] == size[0] and
                                  o[1] + o[3] == size[1] else None)(outer_rect(main[0])))
        if not check("first run: the frame ends at the screen's right and bottom edges",
                     outer is not None):
            print("  screen %s, frame %s, extents %s" % (
                size, outer_rect(main[0]), xprop(main[0], "_NET_FRAME_EXTENTS")), flush=True)
            return
        check("first run: the frame keeps the same margin at the left and the top",
              outer[0] == outer[1] > 0)
        x, y, w, h, _ = client_rect(main[0])
        # The unscrolled picture starts at the client area's top-left corner, below the menu.
        corner = picture.crop((0, 0, 200, 60)).tobytes()

        def below_menu():
            s = screen()
            top = next((t for t in range(60)
                        if s.crop((x, y + t, x + 200, y + t + 60)).tobytes() == corner), None)
            return (s, top) if top is not None else None

        found = wait_for(below_menu)
        if not check("first run: the picture is shown below the menu bar", found):
            return
        shot, menu = found
        area = (x, y + menu, x + w, y + h)  # the client area on the screen
        client_w, client_h = area[2] - area[0], area[3] - area[1]
        bar_row = shot.crop((area[0] + 40, area[3] - BAR // 2 - 1,
                             area[2] - BAR - 40, area[3] - BAR // 2))
        greys = sum(n for n, c in bar_row.getcolors(1 << 16)
                    if c not in ((0, 0, 0), (255, 255, 255)))
        check("first run: the horizontal bar is on screen at the client area's bottom",
              greys > 0.9 * bar_row.width)
        right, bottom = width - client_w + BAR, height - client_h + BAR
        seen_w, seen_h = client_w - BAR, client_h - BAR
        expected = picture.crop((right, bottom, right + seen_w, bottom + seen_h)).tobytes()
        keys(main[0], "End")
        ended = wait_for(lambda: (lambda s: s is not None and s.crop(
            (area[0], area[1], area[0] + seen_w, area[1] + seen_h)).tobytes() == expected)(
            screen()))
        check("End: the picture's last column and row lie against the bars", ended)
        prog.close_window(main[0])
    finally:
        prog.kill()


def client_origin(window_id, picture):
    """Where the client area's top-left corner lies on the screen, found as the place below
    the menu bar where the unscrolled picture starts; with a screenshot of that moment."""
    x, y, _, _, _ = client_rect(window_id)
    corner = picture.crop((0, 0, 200, 60)).tobytes()

    def found():
        s = screen()
        top = next((t for t in range(60)
                    if s and s.crop((x, y + t, x + 200, y + t + 60)).tobytes() == corner), None)
        return (x, y + top) if top is not None else None

    return wait_for(found)


def shows(origin, expected):
    """True once the screen shows expected at the client area's origin."""
    box = (origin[0], origin[1], origin[0] + expected.width, origin[1] + expected.height)
    want = expected.tobytes()
    return wait_for(lambda: (lambda s: s is not None and s.crop(box).tobytes() == want)(screen()))


def stretched(picture, factor):
    """The picture stretched by factor as the zoom draws it in one piece: the factor in
    single precision, the sizes rounded; reducing ANDs the colours of the source pixels that
    fall on one pixel (black wins), enlarging repeats them."""
    z = struct.unpack("f", struct.pack("f", factor))[0]
    width, height = round(picture.width * z), round(picture.height * z)
    black = numpy.asarray(picture.convert("L")) == 0
    # Prefix sums: the number of black pixels in any block of the source in one step.
    sums = numpy.zeros((black.shape[0] + 1, black.shape[1] + 1), dtype=numpy.int64)
    sums[1:, 1:] = black.cumsum(0).cumsum(1)

    def spans(count, source):
        starts = [i * source // count for i in range(count)]
        ends = [max(a + 1, (i + 1) * source // count) for i, a in enumerate(starts)]
        return numpy.array(starts), numpy.array(ends)

    x0, x1 = spans(width, picture.width)
    y0, y1 = spans(height, picture.height)
    inside = (sums[numpy.ix_(y1, x1)] - sums[numpy.ix_(y0, x1)] - sums[numpy.ix_(y1, x0)] +
              sums[numpy.ix_(y0, x0)])
    return Image.fromarray(numpy.where(inside > 0, 0, 255).astype(numpy.uint8)).convert("RGB")


def zoom_and_draw(tmp):
    """The zoom keys on screen against a model of the stretch, then a line and a box dragged
    with the mouse in edit mode against a model of the shapes."""
    path = os.path.join(tmp, "small.bid")
    picture = write_bid(path, 400, 300, 2)
    prog = start([path], tmp, tmp)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - ") and "small.bid" in t)
        origin = main and client_origin(main[0], picture)
        if not check("zoom: the picture is shown", origin):
            prog.explain()
            return
        for key, factor in (("F2", 0.5), ("F3", 0.33), ("F4", 0.25), ("F5", 0.67), ("F6", 2),
                            ("F2", 0.5)):
            keys(main[0], key)
            check("zoom: %s shows the picture stretched by %s" % (key, factor),
                  shows(origin, stretched(picture, factor)))
        keys(main[0], "ctrl+a")
        check("zoom: Ctrl+A shows the picture at its natural size", shows(origin, picture))

        expected = picture.copy()
        pen = ImageDraw.Draw(expected)
        keys(main[0], "ctrl+e", "ctrl+l")
        drag(origin, (40, 40), (340, 140))
        # Slope 1/3: the ideal line never passes midway between two pixels.
        for x in range(40, 341):
            expected.putpixel((x, round(40 + (x - 40) / 3)), (0, 0, 0))
        check("edit mode: a line dragged with the mouse, both end points included",
              shows(origin, expected))
        keys(main[0], "alt+p", "b")  # the tool menu's box item
        drag(origin, (260, 250), (60, 180))
        pen.rectangle((60, 180, 260, 250), outline=(0, 0, 0))
        check("edit mode: a box dragged with the mouse, the rubber bands gone",
              shows(origin, expected))
        prog.close_window(main[0])
    finally:
        prog.kill()


def drag(origin, start, end):
    """Presses the left button at start (client pixels), moves by way of two points, and
    lets go at end."""
    at = lambda p: [str(origin[0] + p[0]), str(origin[1] + p[1])]
    middle = ((start[0] + end[0]) // 2, start[1] + 7)
    subprocess.run(["xdotool", "mousemove", "--sync"] + at(start) + ["mousedown", "1"] +
                   ["mousemove", "--sync"] + at(middle) + ["mousemove", "--sync"] + at(end) +
                   ["mouseup", "1"], check=True)


def chooser(tmp):
    """Without a file the chooser comes up at once: a dialog with a title only, centred on
    the screen, that ignores the window manager's close and minimize and closes through
    Enter from each of its elements."""
    folder = os.path.join(tmp, "pictures")
    os.makedirs(os.path.join(folder, "sub"), exist_ok=True)
    for i, name in enumerate(("A.BID", "B.BID", "C.BID", "D.BID", "E.BID")):
        write_bid(os.path.join(folder, name), 64, 40, 10 + i)
    prog = start([], tmp, folder)
    try:
        found = window_titled(lambda t: t == "ファイルオープン")
        main = window_titled(lambda t: t == "TAVO Ver1.5b")
        if not check("chooser: comes up over the main window", found and main):
            prog.explain()
            return
        dialog = found[0]
        hints = xprop(dialog, "_MOTIF_WM_HINTS")
        check("chooser: the hints ask for a title and a border, and moving as the only action",
              hints == "0x3, 0x4, 0xa, 0x0, 0x0")
        types = xprop(dialog, "_NET_WM_WINDOW_TYPE") or ""
        check("chooser: is a dialog", types.startswith("_NET_WM_WINDOW_TYPE_DIALOG"))
        allowed = xprop(dialog, "_NET_WM_ALLOWED_ACTIONS") or ""
        check("chooser: the window manager offers neither resizing nor maximizing",
              "RESIZE" not in allowed and "MAXIMIZE" not in allowed)
        # Openbox never takes the close and minimize actions away from a window (it ignores
        # those bits of the hints on purpose): the chooser refuses them itself.
        print("  the window manager allows: %s" % allowed, flush=True)
        outer = wait_for(lambda: outer_rect(dialog))
        size = screen().size
        check("chooser: its frame is centred on the screen",
              outer and abs(2 * outer[0] + outer[2] - size[0]) <= 1 and
              abs(2 * outer[1] + outer[3] - size[1]) <= 1)

        # Openbox minimizes the main window with its dialog; the program undoes it.
        subprocess.run(["wmctrl", "-i", "-c", dialog], check=True)
        keys(dialog, "alt+F4")
        subprocess.run(["xdotool", "windowminimize", dialog], check=True)
        check("chooser: the window manager has handled the closes and the minimize",
              window_manager_caught_up(dialog))
        check("chooser: a minimize is undone, the main window's too",
              wait_for(lambda: viewable(dialog) and viewable(main[0])))
        # Five Tabs from the file list reach the name box; Enter there presses "OK". Had a
        # close been taken, the keys would reach the main window and nothing would open.
        keys(dialog, *["Tab"] * 5)
        type_text("A.BID")
        keys(dialog, "Return")
        check("chooser: stays through the closes; Tab order reaches the name box; Enter opens",
              window_titled(lambda t: t == "TAVO - %s/A.BID (64 x 40)" % folder))

        steps = [
            # element, keys before the name is typed, keys after it, file that opens
            ("the file list", ["Down", "Down"], None, "B.BID"),
            ("the directory list", ["Tab"] * 5, ["shift+Tab"] * 4, "C.BID"),
            ("the drive list", ["Tab"] * 5, ["shift+Tab"] * 3, "D.BID"),
            ("the mask box", ["Tab"] * 5, ["Tab"], "E.BID"),
        ]
        for element, before, after, name in steps:
            keys(main[0], "ctrl+o")
            again = window_titled(lambda t: t == "ファイルオープン")
            if not check("chooser: Ctrl+O shows it again", again):
                return
            keys(again[0], *before)
            if after is not None:
                type_text(name)
                keys(again[0], *after)
            keys(again[0], "Return")
            check("chooser: Enter in %s presses OK" % element,
                  window_titled(lambda t: t == "TAVO - %s/%s (64 x 40)" % (folder, name)))
        prog.close_window(main[0])
    finally:
        prog.kill()


def main():
    desktop.require("xdotool", "wmctrl", "import", "xprop", "xwininfo")
    with tempfile.TemporaryDirectory() as tmp:
        first_run(tmp)
        zoom_and_draw(tmp)
        chooser(tmp)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
