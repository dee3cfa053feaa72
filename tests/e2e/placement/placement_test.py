#!/usr/bin/python3
"""Where the main window and the dialogs are placed on a desktop with panels: two docks of
our own reserve the screen's top and bottom edges, so the work area the window manager
announces is the screen less both. Read back through the frames openbox reports and the
profile the program writes at exit."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop
from desktop import (check, first_run_placement, outer_rectangle, profile_path, px,
                     stored_placement, summary, wait_for, window_titled, work_area)

TAVO, DOCK = sys.argv[1], sys.argv[2]
TOP_PANEL, BOTTOM_PANEL = 32, 40


def start_dock(edge, thickness):
    dock = subprocess.Popen([DOCK, edge, str(thickness)], stdout=subprocess.PIPE, text=True)
    if dock.stdout.readline().strip() != "ready":
        raise RuntimeError("the %s dock did not start" % edge)
    return dock


def write_profile(text):
    path = profile_path()
    if text is None:
        if os.path.exists(path):
            os.unlink(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("[TAVO]\n" + text)


def run(name, picture, tmp, profile, expected, look=None):
    """Starts the program on the profile, checks where its window lies, lets look act on it,
    closes it and checks that the profile holds that placement."""
    write_profile(profile)
    env = dict(os.environ, TMP=tmp)
    env.pop("TEMP", None)
    prog = desktop.Program([TAVO, picture], env)
    try:
        main = window_titled(lambda t: t.startswith("TAVO - "))
        if not check("%s: the picture opens" % name, main is not None):
            prog.explain()
            return
        placed = wait_for(lambda: outer_rectangle(main[0]) == expected and expected)
        if not check("%s: the window's outer rectangle is %s" % (name, expected), placed):
            print("  it is %s" % (outer_rectangle(main[0]),), flush=True)
        if look:
            look(main)
        if check("%s: closing ends the program" % name, prog.close_window(main[0]) == 0):
            stored = stored_placement()
            check("%s: the profile stores that placement: %s" % (name, stored),
                  tuple(px(v) for v in stored) == expected)
    finally:
        prog.kill()


def colour_window_centred(area):
    def look(main):
        desktop.key(main[0], "ctrl+c")
        colours = window_titled(lambda t: t == "表示色変更")
        if not check("the colour window opens", colours is not None):
            return
        outer = outer_rectangle(colours[0])
        x, y, width, height = area
        check("its centre lies at a third of the work area's width and half its height: %s"
              % (outer,), outer is not None and
              abs(outer[0] + outer[2] / 2 - (x + width / 3)) <= 1.5 and
              abs(outer[1] + outer[3] / 2 - (y + height / 2)) <= 1.5)
        desktop.key(colours[0], "Escape")
        check("Esc closes it", desktop.no_window_titled(lambda t: t == "表示色変更"))
    return look


def main():
    docks = [start_dock("top", TOP_PANEL), start_dock("bottom", BOTTOM_PANEL)]
    try:
        screen = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                text=True).stdout.split()
        width, height = int(screen[0]), int(screen[1])
        expected_area = (0, TOP_PANEL, width, height - TOP_PANEL - BOTTOM_PANEL)
        area = wait_for(lambda: work_area() == expected_area and expected_area)
        if not check("the panels take their edges out of the work area", area):
            print("  the work area is %s" % (work_area(),), flush=True)
            return summary()
        first = first_run_placement(area)
        bottom = area[1] + area[3]
        with tempfile.TemporaryDirectory() as tmp:
            picture = os.path.join(tmp, "wide.bid")
            with open(picture, "wb") as f:
                f.write(b"%5d%4d Bit Image Data" % (2000, 1600) + b"\r" * 10 +
                        bytes(2000 // 8 * 1600))
            run("first run", picture, tmp, None, first, colour_window_centred(area))
            run("stored under the top panel", picture, tmp,
                "TOP=0\nLEFT=600\nHEIGHT=6000\nWIDTH=9000\n", (40, first[1], 600, first[3]))
            run("stored reaching under the bottom panel", picture, tmp,
                "TOP=6000\nLEFT=600\nHEIGHT=15000\nWIDTH=9000\n",
                (40, 400, 600, bottom - 400))
            # Cut to one pixel along both directions, or stored that small: no frame and menu
            # bar fit, so the first run's placement is taken and stored again.
            corner = (bottom - 1) * desktop.TWIPS, (width - 1) * desktop.TWIPS
            run("stored one pixel inside the work area's corner", picture, tmp,
                "TOP=%d\nLEFT=%d\nHEIGHT=600\nWIDTH=600\n" % corner, first)
            run("stored 15 twips high and wide", picture, tmp,
                "TOP=3000\nLEFT=3000\nHEIGHT=15\nWIDTH=15\n", first)
    finally:
        for dock in docks:
            dock.kill()
            dock.wait()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
