#!/usr/bin/python3
"""What a screen reader hears: the program's windows read over AT-SPI (as Orca reads them),
on a real X server with openbox and a session bus. Every element that is shown or can take
the focus has a role and a name to speak; the colour sliders read 0 to 255.

Run under dbus-run-session inside the X session (whose home folder holds the accessibility
bus the session bus starts); the program runs with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402
from desktop import check, key, summary, wait_for, window_titled  # noqa: E402

import pyatspi  # noqa: E402

TAVO = sys.argv[1]
# Roles that tell a listener nothing of what an element is.
NO_ROLE = {pyatspi.ROLE_FILLER, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID,
           pyatspi.ROLE_REDUNDANT_OBJECT}


def write_bid(path, width, height):
    with open(path, "wb") as f:
        f.write((b"%5d%4d Bit Image Data" % (width, height)).ljust(32, b"\r"))
        f.write(bytes(width // 8 * height))


def application(pid):
    """The program's accessible application, found by its process."""
    def found():
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            app = desk.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount:
                    return app
            except Exception:  # an application that went away meanwhile
                continue
        return None
    return wait_for(found)


def top_level(app, title):
    """The accessible window of that title."""
    def found():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == title:
                return window
        return None
    return wait_for(found)


def faults(node, path=""):
    """Every element under node, itself included, that is shown or takes the focus but has no
    role or no name: (its path, its role, its name)."""
    found = []
    states = node.getState()
    here = "%s/%s" % (path, node.getRoleName())
    shown = states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_FOCUSABLE)
    # A separator line is all its role says.
    if shown and node.getRole() != pyatspi.ROLE_SEPARATOR:
        if node.getRole() in NO_ROLE or not node.name.strip():
            found.append((here, node.getRoleName(), node.name))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found.extend(faults(child, "%s '%s'" % (here, node.name)))
    return found


def named(node, role):
    """Every element of that role under node: name -> element."""
    found = {}
    if node.getRole() == role:
        found[node.name] = node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found.update(named(child, role))
    return found


def check_window(app, title, what, role=None):
    window = top_level(app, title)
    if not check("%s is read over AT-SPI as '%s'" % (what, title), window is not None):
        return None
    if role is not None:
        check("%s is a %s (read: %s)" % (what, role, window.getRoleName()),
              window.getRoleName() == role)
    wrong = faults(window)
    for path, role_name, name in wrong:
        print("  no role or no name: [%s] '%s' at %s" % (role_name, name, path), flush=True)
    check("%s: every element shown or taking the focus has a role and a name" % what,
          not wrong)
    return window


def check_sliders(window):
    sliders = named(window, pyatspi.ROLE_SLIDER)
    wanted = {"BACK 赤": 255, "BACK 緑": 255, "BACK 青": 255,
              "FORE 赤": 0, "FORE 緑": 0, "FORE 青": 0}
    check("the six sliders are named by their colour %s" % sorted(sliders),
          set(sliders) == set(wanted))
    for name, value in wanted.items():
        if name in sliders:
            v = sliders[name].queryValue()
            check("the slider '%s' reads %s in 0 to 255 (read: %s in %s to %s)"
                  % (name, value, v.currentValue, v.minimumValue, v.maximumValue),
                  (v.minimumValue, v.maximumValue, v.currentValue) == (0, 255, value))
    if "FORE 赤" in sliders:
        # Set as a screen reader's user sets it: the thumb goes to that level.
        value = sliders["FORE 赤"].queryValue()
        value.currentValue = 128
        check("'FORE 赤' set to 128 over AT-SPI reads 128 (read: %s)" % value.currentValue,
              wait_for(lambda: value.currentValue == 128, 10))


def run(folder):
    picture = os.path.join(folder, "BIG.BID")
    write_bid(picture, 1504, 1100)  # larger than the window: both bars and the corner button
    env = dict(os.environ, TMP=folder, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("TEMP", None)
    prog = desktop.Program([TAVO, picture], env)
    try:
        title = "TAVO - %s (1504 x 1100)" % picture
        main = window_titled(lambda t: t == title)
        app = main and application(prog.proc.pid)
        if not check("the program's window is on the screen and on the accessibility bus",
                     app is not None):
            prog.explain()
            return
        main = main[0]
        check_window(app, title, "the main window", "frame")
        key(main, "alt+f")
        window = top_level(app, title)
        menus = window and named(window, pyatspi.ROLE_POPUP_MENU)
        opened = menus and wait_for(lambda: any(
            m.getState().contains(pyatspi.STATE_SHOWING) for m in menus.values()), 10)
        if check("Alt+F opens the ﾌｧｲﾙ menu (menus read: %s)" % sorted(menus or {}), opened):
            check_window(app, title, "the main window with its ﾌｧｲﾙ menu open")
        key(main, "Escape")
        key(main, "Escape")

        key(main, "ctrl+o")
        chooser = window_titled(lambda t: t == "ファイルオープン")
        if chooser:
            check_window(app, "ファイルオープン", "the open/save window")
            key(chooser[0], "Escape")
            desktop.no_window_titled(lambda t: t == "ファイルオープン")

        key(main, "ctrl+c")
        colours = window_titled(lambda t: t == "表示色変更")
        if colours:
            window = check_window(app, "表示色変更", "the colour window")
            if window is not None:
                check_sliders(window)
            key(colours[0], "Escape")
            desktop.no_window_titled(lambda t: t == "表示色変更")

        key(main, "alt+h")
        key(main, "Down")
        key(main, "Return")
        about = window_titled(lambda t: t == "ＴＡＶＯについて")
        if check("the about window opens from the その他 menu", about is not None):
            check_window(app, "ＴＡＶＯについて", "the about window")
            key(about[0], "Return")
            desktop.no_window_titled(lambda t: t == "ＴＡＶＯについて")

        key(main, "alt+h")
        key(main, "Return")
        help_window = window_titled(lambda t: t.startswith("TAVO ヘルプ"))
        if check("the help window opens from the その他 menu", help_window is not None):
            check_window(app, help_window[1], "the help window", "frame")
        check("TAVO is still running", prog.running())
    finally:
        prog.kill()


def main():
    with tempfile.TemporaryDirectory() as folder:
        run(folder)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
