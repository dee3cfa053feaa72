#!/usr/bin/python3
"""Getting pictures out, as a person does it on a real X server with a window manager: save
with Ctrl+S, copy with Ctrl+Insert (the real X clipboard, read back with xclip) and a clip
drag (printing and fitting the window have tests of their own: tests/e2e/print, tests/e2e/fit).
Every picture that comes out is read back by ImageMagick, netpbm and Pillow."""
import glob
import os
import subprocess
import sys
import tempfile

TAVO, TOOLS = sys.argv[1], sys.argv[2]
sys.path.insert(0, TOOLS)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402
from desktop import check, key, results, summary, wait_for, window_titled  # noqa: E402
from pixel_readers import READERS  # noqa: E402

WIDTH, HEIGHT = 64, 40
def foreground(x, y):
    return (x * 7 + y * 3) % 5 < 2


def expected(left, top, width, height):
    """The pixels of a rectangle of the picture, black on white, as readers give them."""
    return width, height, [(0, 0, 0) if foreground(x, y) else (255, 255, 255)
                           for y in range(top, top + height) for x in range(left, left + width)]


def write_bid(path):
    rows = bytearray(WIDTH // 8 * HEIGHT)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if foreground(x, y):
                rows[y * WIDTH // 8 + x // 8] |= 0x80 >> (x % 8)
    data = (b"%5d%4d Bit Image Data" % (WIDTH, HEIGHT)).ljust(32, b"\r") + bytes(rows)
    with open(path, "wb") as f:
        f.write(data)
    return data


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, **kwargs)


def client_geometry(window_id):
    """Position on the screen and size of the window's own area (xdotool's position counts the
    frame twice under a reparenting window manager; xwininfo's does not)."""
    out = run("xwininfo", "-id", window_id, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))


def picture_origin(window_id):
    """Where the picture's top-left pixel is in the window: below the menu bar, found by its
    first 16 x 8 pixels."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return None
    for oy in range(0, 80):
        for ox in range(0, 8):
            if all((shot.getpixel((ox + x, oy + y)) == (0, 0, 0)) == foreground(x, y)
                   for y in range(8) for x in range(16)):
                return ox, oy
    return None


def clip_frame_shown(window_id, origin, corner, end):
    """Whether the picture on screen differs from the picture only on the outline of the box
    from corner to end, and there on its right and its bottom side too (a frame to an earlier
    point of the drag is elsewhere)."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return False
    (left, top), (right, bottom) = corner, end
    changed = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
               if (shot.getpixel((origin[0] + x, origin[1] + y)) == (0, 0, 0)) != foreground(x, y)]
    outline = lambda x, y: (left <= x <= right and top <= y <= bottom and
                            (x in (left, right) or y in (top, bottom)))
    return (all(outline(x, y) for x, y in changed) and any(x == right for x, _ in changed) and
            any(y == bottom for _, y in changed))


def readers_agree(what, path, want):
    for reader, read in READERS.items():
        try:
            got = read(path)
        except (subprocess.CalledProcessError, OSError, ValueError) as error:
            got = (0, 0, [str(error)])
        check("%s, read by %s" % (what, reader), got == want)


def clipboard(target):
    done = run("xclip", "-selection", "clipboard", "-t", target, "-o", timeout=30)
    return done.stdout if done.returncode == 0 else b""


def save_and_copy(tmp, main, folder, bid_bytes):
    bid = os.path.join(folder, "PIC.BID")
    key(main, "ctrl+s")
    box = window_titled(lambda t: t == "BMP保存")
    if check("Ctrl+S asks before saving", box is not None):
        key(box[0], "Return")
    bmp = os.path.join(folder, "PIC.BMP")
    temps = glob.glob(os.path.join(tmp, "~TV*.TMP"))
    check("Enter writes PIC.BMP equal to the temporary picture",
          wait_for(lambda: os.path.exists(bmp) and len(temps) == 1 and
                   open(bmp, "rb").read() == open(temps[0], "rb").read(), 15))
    if os.path.exists(bmp):
        readers_agree("the saved PIC.BMP", bmp, expected(0, 0, WIDTH, HEIGHT))
    check("the BID file is as it was", open(bid, "rb").read() == bid_bytes)

    key(main, "ctrl+Insert")
    targets = wait_for(lambda: clipboard("TARGETS"), 15) or b""
    check("Ctrl+Insert offers image/png and image/bmp on the clipboard",
          b"image/png" in targets and b"image/bmp" in targets)
    for kind in ("png", "bmp"):
        data = clipboard("image/" + kind)
        path = os.path.join(tmp, "pasted." + kind)
        with open(path, "wb") as f:
            f.write(data)
        readers_agree("the pasted %s of the picture" % kind, path, expected(0, 0, WIDTH, HEIGHT))


def clip_drag(tmp, main):
    origin = wait_for(lambda: picture_origin(main))
    if not check("the picture is on screen", origin is not None):
        return
    # Clip mode is on before the press arrives: the key reaches the window before the pointer
    # events that follow it.
    key(main, "ctrl+k")
    x, y, _, _ = client_geometry(main)
    at = lambda px, py: [str(x + origin[0] + px), str(y + origin[1] + py)]
    subprocess.run(["xdotool", "mousemove", *at(10, 20), "mousedown", "1",
                    "mousemove", *at(11, 22), "mousemove", *at(20, 30),
                    "mousemove", *at(13, 25), "mouseup", "1"], check=True)
    # The window manager holds the pointer's events back while it answers the press (its
    # click to focus), but not the keys: the copy waits until the frame stands where the drag
    # ended, which shows that the window has taken the press and the drag.
    check("the clip drag leaves its frame from (10, 20) to (13, 25) on screen",
          wait_for(lambda: clip_frame_shown(main, origin, (10, 20), (13, 25))))
    key(main, "ctrl+Insert")
    want = expected(10, 20, 4, 6)
    path = os.path.join(tmp, "selection.png")

    def pasted():
        with open(path, "wb") as f:
            f.write(clipboard("image/png"))
        try:
            return READERS["Pillow"](path) == want
        except OSError:
            return False

    if not check("a clip drag from (10, 20) to (13, 25) and Ctrl+Insert give its 4 x 6 pixels",
                 wait_for(pasted, 15)):
        try:
            print("  pasted %dx%d" % READERS["Pillow"](path)[:2])
        except OSError:
            print("  nothing readable pasted")
    readers_agree("the pasted selection", path, want)


def main():
    desktop.require("xdotool", "wmctrl", "xclip", "xprop", "xwininfo", "import-im6.q16")
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "pictures")
        os.mkdir(folder)
        bid_bytes = write_bid(os.path.join(folder, "PIC.BID"))
        env = dict(os.environ, TMP=tmp)
        env.pop("TEMP", None)
        prog = desktop.Program([TAVO, os.path.join(folder, "PIC.BID")], env)
        try:
            main_window = window_titled(lambda t: t.startswith("TAVO - "))
            if not check("the picture opens in a window", main_window is not None):
                prog.explain()
                return 1
            main = main_window[0]
            run("xdotool", "windowsize", "--sync", main, "400", "300")
            wait_for(lambda: client_geometry(main)[2:] == (400, 300))
            save_and_copy(tmp, main, folder, bid_bytes)
            clip_drag(tmp, main)
            if results["failed"]:
                prog.explain()
        finally:
            prog.kill()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
