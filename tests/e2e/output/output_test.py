#!/usr/bin/python3
"""Getting pictures out, as a person does it on a real X server with a window manager: save
with Ctrl+S, copy with Ctrl+Insert (the real X clipboard, read back with xclip), a clip drag
and fit to picture with Ctrl+G (printing has a test of its own, tests/e2e/print). Every
picture that comes out is read back by ImageMagick, netpbm and Pillow."""
import glob
import os
import shutil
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


def frame_extents(window_id):
    """left, right, top, bottom of the frame the window manager drew."""
    out = run("xprop", "-id", window_id, "_NET_FRAME_EXTENTS", text=True).stdout
    if "=" not in out:
        return (0, 0, 0, 0)
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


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
    # The X server keeps the order of keys and pointer events: clip mode is on before the
    # press arrives, and the selection is taken after the release.
    key(main, "ctrl+k")
    x, y, _, _ = client_geometry(main)
    at = lambda px, py: [str(x + origin[0] + px), str(y + origin[1] + py)]
    subprocess.run(["xdotool", "mousemove", *at(10, 20), "mousedown", "1",
                    "mousemove", *at(11, 22), "mousemove", *at(20, 30),
                    "mousemove", *at(13, 25), "mouseup", "1"], check=True)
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


def fit_to_picture(main):
    origin = picture_origin(main) or (0, 0)
    x, y, width, height = client_geometry(main)
    left, right, top, bottom = frame_extents(main)
    menu = origin[1]  # the picture starts right below the menu bar
    outer = ((width + left + right) * 15, (height + top + bottom) * 15)
    client = (width, height - menu)
    want_h = (outer[1] - 645) * (HEIGHT / client[1]) + 645
    want_w = outer[0] * (WIDTH / client[0])
    key(main, "ctrl+g")

    def placed():
        x, y, width, height = client_geometry(main)
        left, right, top, bottom = frame_extents(main)
        return (x - left, y - top, (width + left + right) * 15, (height + top + bottom) * 15)

    def arrived():
        got = placed()
        return got[:2] == (0, 0) and abs(got[2] - want_w) <= 15 and abs(got[3] - want_h) <= 15

    wait_for(arrived, 10)
    got = placed()
    check("Ctrl+G puts the frame at (0, 0) (got %d, %d)" % got[:2], got[:2] == (0, 0))
    check("with the outer size %d x %d twips the two formulas give (got %d x %d)"
          % (want_w, want_h, got[2], got[3]),
          abs(got[2] - want_w) <= 15 and abs(got[3] - want_h) <= 15)


def main():
    for tool in ("xdotool", "wmctrl", "xclip", "xprop", "xwininfo", "import-im6.q16"):
        if not shutil.which(tool):
            sys.exit("missing " + tool)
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
            fit_to_picture(main)
            if results["failed"]:
                prog.explain()
        finally:
            prog.kill()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
