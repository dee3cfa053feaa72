#!/usr/bin/python3
"""Space and BackSpace under a real window manager: a control with the focus that acts on the
key (the corner button on Space) takes it, also while no file is open; otherwise the keys open
the next and the previous BID file, named in the title as the first one was named."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402
from desktop import check, click, key, summary, wait_for, window_titled  # noqa: E402

TAVO = sys.argv[1]
BAR = 17  # the scroll bars' thickness, and the corner button's size
WIDE, HIGH = 1504, 1100  # larger than the window: both bars and the corner button show


def write_bid(path, width, height, rows):
    with open(path, "wb") as f:
        f.write((b"%5d%4d Bit Image Data" % (width, height)).ljust(32, b"\r"))
        f.write(rows)


def title_is(text):
    return window_titled(lambda t: t == text) is not None


def menu_height(window_id):
    """Where the picture starts below the menu bar: its first row is black, the rest white."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return None
    return next((y for y in range(1, 80) if shot.getpixel((100, y)) == (0, 0, 0) and
                 shot.getpixel((100, y + 1)) == (255, 255, 255)), None)


def hidden_picture_shown(window_id, menu):
    """Whether the 32 x 32 square at (16, 16) of the client area shows anything but the white
    picture under it (None when no screenshot could be taken)."""
    shot = desktop.screenshot(window_id)
    if shot is None:
        return None
    square = shot.crop((16, menu + 16, 48, menu + 48))
    return any(p != (255, 255, 255) for p in square.getdata())


def press_corner_button(window_id):
    """A click on the corner button, which takes the focus as a click does."""
    width, height = desktop.client_rectangle(window_id)[2:]
    click(window_id, width - BAR // 2, height - BAR // 2)


def open_missing(main):
    """Ctrl+O, a name that does not exist, OK, and the message answered: no file is open."""
    key(main, "ctrl+o")
    chooser = window_titled(lambda t: t == "ファイルオープン")
    if not check("Ctrl+O shows the chooser", chooser is not None):
        return False
    click(chooser[0], 40, 30)  # into the file-name box FILETEXT
    subprocess.run(["xdotool", "type", "--delay", "20", "missing.bid"], check=True)
    key(chooser[0], "Return")
    message = window_titled(lambda t: t == "TAVO")
    if not check("a missing file is a message", message is not None):
        return False
    key(message[0], "Return")
    return desktop.no_window_titled(lambda t: t in ("TAVO", "ファイルオープン"))


def run(folder, temp):
    first = bytes([0xFF]) * (WIDE // 8) + bytes(WIDE // 8 * (HIGH - 1))
    write_bid(os.path.join(folder, "a.bid"), WIDE, HIGH, first)
    write_bid(os.path.join(folder, "b.bid"), 40, 24, bytes(5 * 24))
    env = dict(os.environ, TMP=temp)
    env.pop("TEMP", None)
    prog = desktop.Program([TAVO, "a.bid"], env, cwd=folder)
    try:
        big = "TAVO - a.bid (%d x %d)" % (WIDE, HIGH)
        if not check("started as 'tavo a.bid', the title is '%s'" % big, title_is(big)):
            prog.explain()
            return
        main = window_titled(lambda t: t == big)[0]
        menu = wait_for(lambda: menu_height(main))
        if not check("the picture shows below the menu bar", menu is not None):
            return
        check("the hidden picture is hidden at first",
              wait_for(lambda: hidden_picture_shown(main, menu) is False))
        press_corner_button(main)
        check("a click on the corner button shows the hidden picture",
              wait_for(lambda: hidden_picture_shown(main, menu)))
        key(main, "space")
        check("Space on the focused corner button hides it again",
              wait_for(lambda: hidden_picture_shown(main, menu) is False))
        check("and opens no other file: the title stays '%s'" % big, title_is(big))

        # Tab takes the focus on to a scroll bar, which does nothing with Space.
        key(main, "Tab")
        key(main, "space")
        small = "TAVO - b.bid (40 x 24)"
        check("on a scroll bar Space opens the next file, named as the first: '%s'" % small,
              title_is(small))
        key(main, "BackSpace")
        check("BackSpace the one before: '%s'" % big, title_is(big))

        # With no file open (an open that failed) Space still goes to the corner button.
        menu = wait_for(lambda: menu_height(main))
        press_corner_button(main)
        check("the corner button shows the hidden picture again",
              wait_for(lambda: hidden_picture_shown(main, menu)))
        if open_missing(main):
            desktop.activate(main)
            key(main, "space")
            check("with no file open, Space on the focused corner button hides the picture",
                  wait_for(lambda: hidden_picture_shown(main, menu) is False))
            check("and opens nothing: the title stays '%s'" % big, title_is(big))
        check("TAVO is still running", prog.running())
    finally:
        prog.kill()


def main():
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as temp:
        run(folder, temp)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
