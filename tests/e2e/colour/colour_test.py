#!/usr/bin/python3
"""The colour window, the about window and the help viewer as a person meets them: the
program on a real X server with openbox, driven with xdotool, read back through window
titles, frames, screenshots and the temporary picture."""
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop
from desktop import (check, click, client_rectangle, frame_extents, outer_rectangle, results,
                     summary, wait_for, wait_for_screen, window_titled)

TAVO = sys.argv[1]
TWIPS = 15  # twips a pixel at 96 DPI
# The preset colours, row by row, of columns 1 to 3.
PRESETS = [
    [(0, 0, 0), (128, 128, 128), (255, 255, 255)],
    [(255, 0, 0), (255, 128, 128), (255, 192, 192)],
    [(255, 128, 0), (255, 192, 128), (255, 224, 192)],
    [(255, 255, 0), (255, 255, 128), (255, 255, 224)],
    [(0, 255, 0), (128, 255, 128), (192, 255, 192)],
    [(0, 255, 255), (128, 255, 255), (192, 255, 255)],
    [(0, 0, 255), (128, 128, 255), (192, 192, 255)],
    [(255, 0, 255), (255, 128, 255), (255, 192, 255)],
    [(64, 0, 0), (128, 0, 0), (192, 0, 0)],
    [(128, 64, 64), (128, 64, 0), (192, 64, 0)],
    [(64, 64, 0), (128, 128, 0), (192, 192, 0)],
    [(0, 64, 0), (0, 128, 0), (0, 192, 0)],
    [(0, 64, 64), (0, 128, 128), (0, 192, 192)],
]
def bid_picture(path, width, height, foreground):
    """A BID file whose pixel (x, y) is foreground where foreground(x, y) holds."""
    header = ("%5d%4d Bit Image Data" % (width, height)).encode().ljust(32, b"\r")
    rows = bytearray()
    for y in range(height):
        for byte in range(width // 8):
            bits = 0
            for bit in range(8):
                if foreground(byte * 8 + bit, y):
                    bits |= 0x80 >> bit
            rows.append(bits)
    with open(path, "wb") as out:
        out.write(header + bytes(rows))


def screen_size():
    out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                         text=True).stdout.split()
    return int(out[0]), int(out[1])


def keys(window_id, *names):
    """Types keys one after the other into the window, which is given the focus first only:
    a menu that a key opens keeps the keyboard for the keys that follow."""
    desktop.activate(window_id)
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def at_twips(twips):
    return round(twips / TWIPS)


def count_colour(image, colour):
    return sum(1 for pixel in image.getdata() if pixel == colour)


def centred_at_third(rect):
    """Whether the rectangle's centre lies at a third of the screen's width and at half its
    height (to the pixel that rounding leaves)."""
    width, height = screen_size()
    x, y, w, h = rect
    return abs(x + w / 2 - width / 3) <= 1.5 and abs(y + h / 2 - height / 2) <= 1.5


def placed_at_third(window_id):
    """The window's outer rectangle once its centre lies at a third of the screen's width and
    half its height (the program places a new window again once the window manager has framed
    it), or as it stands at the deadline."""
    centred = lambda r: r if r and centred_at_third(r) else None
    return wait_for(lambda: centred(outer_rectangle(window_id, 5))) or outer_rectangle(window_id)


def stays_open(title, seconds=1.5):
    """True when a window of that title is still there after the given time."""
    return wait_for(lambda: not any(t == title for _, t in desktop.windows()),
                    timeout=seconds) is None


def xprop(window_id, name):
    out = subprocess.run(["xprop", "-id", window_id, name], capture_output=True,
                         text=True).stdout
    return out.split("=", 1)[1].strip() if "=" in out else ""


def window_manager_caught_up(window_id):
    """Returns once the window manager has handled every request sent to it so far: it
    handles them in order, so once a harmless state change asked for now shows, the earlier
    ones have been handled."""
    above = lambda: "_NET_WM_STATE_ABOVE" in xprop(window_id, "_NET_WM_STATE")
    subprocess.run(["wmctrl", "-i", "-r", window_id, "-b", "add,above"], check=True)
    caught_up = wait_for(above)
    subprocess.run(["wmctrl", "-i", "-r", window_id, "-b", "remove,above"], check=True)
    return caught_up and wait_for(lambda: not above())


def keeps_its_size(name, window_id):
    """Asks the window manager to resize the window and to make it fill the screen, and
    checks that the window's outer rectangle stays as it is through both and after."""
    before = outer_rectangle(window_id)
    for request in (["-e", "0,-1,-1,500,400"], ["-b", "add,fullscreen"],
                    ["-b", "remove,fullscreen"]):
        subprocess.run(["wmctrl", "-i", "-r", window_id] + request, check=True)
        window_manager_caught_up(window_id)
        after = outer_rectangle(window_id)
        check("%s keeps its size after wmctrl %s: %s, then %s" % (
            name, " ".join(request), before, after), after == before)


def colour_window(main, tmp):
    desktop.key(main[0], "ctrl+c")
    colours = window_titled(lambda t: t == "表示色変更")
    if not check("Ctrl+C opens the colour window", colours is not None):
        return
    outer = placed_at_third(colours[0])
    client = client_rectangle(colours[0])
    left, right, top, bottom = frame_extents(colours[0])
    # The layout reaches Frame3's right edge (4935 twips) and bottom edge (3375 twips) and
    # keeps no margin on its top: the client area holds that at least, and the outer size is
    # 5025 x 3480 twips wherever the frame leaves that much room.
    expected = (max(at_twips(5025) - left - right, at_twips(4935)),
                max(at_twips(3480) - top - bottom, at_twips(3375)))
    check("its client area holds the layout: %s" % (client,),
          client is not None and client[2:] == expected)
    check("its outer size is 5025 x 3480 twips, grown to hold the client area: %s" % (outer,),
          outer is not None and outer[2:] == (expected[0] + left + right,
                                              expected[1] + top + bottom))
    if left + right <= at_twips(5025 - 4935):
        check("openbox's frame leaves room for the layout: the outer width is 5025 twips "
              "(%d px): %s" % (at_twips(5025), outer), outer and outer[2] == at_twips(5025))
    check("its centre lies at a third of the screen's width and half its height: %s" % (outer,),
          outer and centred_at_third(outer))
    # BACK is selected: each preset box, clicked in its middle, colours the preview's
    # background (read inside its border, clear of the outlines).
    preview = (at_twips(2040) + 4, at_twips(1560) + 4)
    picked = 0
    for row, colours_of_row in enumerate(PRESETS, 1):
        for column, colour in enumerate(colours_of_row):
            click(colours[0], at_twips(120 + 600 * column) + at_twips(495) // 2,
                  at_twips(240 * row) + at_twips(255) // 2)
            if wait_for_screen(colours[0], lambda s: s.getpixel(preview) == colour, timeout=10):
                picked += 1
            else:
                shot = desktop.screenshot(colours[0])
                print("  COL%d_%d %s: the preview shows %s" % (
                    row, column + 1, colour, shot and shot.getpixel(preview)), flush=True)
    check("every one of the 39 presets is picked by a click in its middle", picked == 39)
    subprocess.run(["wmctrl", "-i", "-c", colours[0]], check=True)
    check("the window manager cannot close it", stays_open("表示色変更"))
    keeps_its_size("the colour window", colours[0])

    # FORE, the red preset (row 2, column 1); BACK, the preset (192, 192, 255) (row 7, column 3).
    click(colours[0], at_twips(1080) + 10, at_twips(128))
    click(colours[0], at_twips(120) + 16, at_twips(2 * 240) + 8)
    click(colours[0], at_twips(120) + 10, at_twips(128))
    click(colours[0], at_twips(1320) + 16, at_twips(7 * 240) + 8)
    # The window manager may hold the clicks back while it answers a press, but not the keys:
    # Enter waits until the preview shows the last click's colour, so all four were taken.
    check("the last click colours the preview's background (192, 192, 255)",
          wait_for_screen(colours[0], lambda s: s.getpixel(preview) == (192, 192, 255)))
    shot = desktop.screenshot(colours[0])
    if shot:
        shot.save(os.path.join(tempfile.gettempdir(), "tavo-e2e-colour-window.png"))
    desktop.key(colours[0], "Return")
    check("Enter is ＯＫ and closes it", desktop.no_window_titled(lambda t: t == "表示色変更"))

    temps = glob.glob(os.path.join(tmp, "~TV*.TMP"))
    if check("one temporary picture", len(temps) == 1):
        palette = open(temps[0], "rb").read()[54:62]
        check("its palette holds the new colours, blue green red 0: %s" % palette.hex(),
              palette == bytes([255, 192, 192, 0, 0, 0, 255, 0]))
    shown = wait_for_screen(main[0], lambda s: count_colour(s, (255, 0, 0)) == 32 * 32 and
                            count_colour(s, (192, 192, 255)) >= 32 * 32)
    check("the picture is shown in the new colours", shown is not None)


def qt_japanese_texts_read(pid):
    """Whether the process holds Qt's Japanese translations (Qt maps the file it reads)."""
    with open("/proc/%d/maps" % pid) as maps:
        return any(line.rstrip().endswith("/qtbase_ja.qm") for line in maps)


def about_window(main):
    keys(main[0], "alt+h", "Down", "Return")
    about = window_titled(lambda t: t == "ＴＡＶＯについて")
    if not check("TAVOについて opens the about window", about is not None):
        return
    outer = placed_at_third(about[0])
    place = client_rectangle(about[0])
    check("its client area is 4050 x 1425 twips: %s" % (place,),
          place is not None and place[2:] == (270, 95))
    check("its centre lies at a third of the screen's width and half its height: %s" % (outer,),
          outer and centred_at_third(outer))
    shot = wait_for_screen(about[0], lambda s: s.size == (270, 95))
    if shot:
        shot.save(os.path.join(tempfile.gettempdir(), "tavo-e2e-about.png"))
        check("yellow background", shot.getpixel((2, 2)) == (255, 255, 128))
        label1 = shot.crop((8, 16, 8 + 257, 16 + 17))
        check("the description in blue on white",
              label1.getpixel((1, 1)) == (255, 255, 255) and
              any(b > 200 and r < 90 and g < 90 for r, g, b in label1.getdata()))
        version = shot.crop((208, 40, 208 + 57, 40 + 17))
        check("the version in red",
              any(r > 200 and g < 90 and b < 90 for r, g, b in version.getdata()))
    keeps_its_size("the about window", about[0])
    desktop.key(about[0], "Escape")
    check("Esc does not close it", stays_open("ＴＡＶＯについて"))
    subprocess.run(["wmctrl", "-i", "-c", about[0]], check=True)
    check("nor does the window manager", stays_open("ＴＡＶＯについて"))
    desktop.key(about[0], "Return")
    check("Enter does", desktop.no_window_titled(lambda t: t == "ＴＡＶＯについて"))


def chooser(main):
    desktop.key(main[0], "ctrl+o")
    opened = window_titled(lambda t: t == "ファイルオープン")
    if not check("Ctrl+O opens the chooser", opened is not None):
        return
    keeps_its_size("the chooser", opened[0])
    desktop.key(opened[0], "Escape")
    check("Esc closes it", desktop.no_window_titled(lambda t: t == "ファイルオープン"))


def help_viewer(main, prog):
    desktop.key(main[0], "F1")
    check("F1 in the picture area shows the main window's topic",
          window_titled(lambda t: t == "TAVO ヘルプ - メインウィンドウと画像の表示"))
    keys(main[0], "alt+b", "Down", "F1")
    check("F1 on an item of 拡大縮小 shows that menu's topic",
          window_titled(lambda t: t == "TAVO ヘルプ - 拡大縮小(B) メニュー"))
    keys(main[0], "alt+h", "Return")
    check("Help(&H) shows the index in the same window",
          window_titled(lambda t: t == "TAVO ヘルプ - 目次") and
          sum(1 for _, t in desktop.windows() if t.startswith("TAVO ヘルプ")) == 1)
    check("closing the main window ends the program", prog.close_window(main[0]) == 0)
    check("and the help window with it",
          desktop.no_window_titled(lambda t: t.startswith("TAVO ヘルプ")))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "half.bid")
        bid_picture(picture, 64, 32, lambda x, y: x < 32)
        # An English locale: Qt's own texts are Japanese all the same.
        env = dict(os.environ, TMP=tmp, LANG="C.UTF-8")
        for name in ("TEMP", "LC_ALL", "LC_MESSAGES", "LANGUAGE"):
            env.pop(name, None)
        prog = desktop.Program([TAVO, picture], env)
        try:
            main_window = window_titled(lambda t: t.startswith("TAVO - "))
            if check("the picture opens", main_window is not None):
                check("under LANG=C.UTF-8 it has read Qt's Japanese texts",
                      qt_japanese_texts_read(prog.proc.pid))
                colour_window(main_window, tmp)
                about_window(main_window)
                chooser(main_window)
                help_viewer(main_window, prog)
            if results["failed"]:
                prog.explain()
        finally:
            prog.kill()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
