#!/usr/bin/python3
"""The program as the desktop starts it: installed into a scratch prefix and run through the
Exec line of its installed desktop entry on a BID file without extension, as a file manager
does; and run on names that look like options or are not valid UTF-8."""
import os
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import desktop  # noqa: E402
from desktop import check  # noqa: E402

BUILD = sys.argv[1]


def bid(width, height):
    """A picture with a black frame on white."""
    header = b"%5d%4d Bit Image Data\r\n" % (width, height)
    header += b"K" * (32 - len(header))
    row_bytes = width // 8
    full = b"\xff" * row_bytes
    inner = bytes([0x80] + [0] * (row_bytes - 2) + [0x01])
    return header + full + inner * (height - 2) + full


def picture_on_screen(image):
    """The black frame of the test picture and white inside it."""
    colours = dict((c, n) for n, c in image.getcolors(1 << 20) or [])
    return colours.get((0, 0, 0), 0) >= 2 * 64 + 2 * 38 and colours.get((255, 255, 255), 0) > 0


def run_and_close(what, args, cwd, expected_title, env=None):
    """Starts the program in cwd, waits for the title and the picture on screen, and closes
    the window."""
    os.chdir(cwd)
    program = desktop.Program(args, env)
    try:
        found = desktop.window_titled(lambda title: title == expected_title)
        if not check("%s: the window shows %r" % (what, expected_title), found is not None):
            print("  windows: %r" % desktop.windows())
            program.explain()
            return
        check("%s: the picture is on screen" % what,
              desktop.wait_for_screen(found[0], picture_on_screen) is not None)
        check("%s: closing ends the program" % what, program.close_window(found[0]) == 0)
    finally:
        program.kill()


def desktop_exec(entry, path):
    """The command a file manager runs for one file: the Exec line with %f expanded."""
    line = next(l for l in open(entry, encoding="utf-8") if l.startswith("Exec="))
    return [path if word == "%f" else word for word in shlex.split(line[len("Exec="):].strip())]


def main():
    scratch = tempfile.mkdtemp(prefix="tavo-desktop-")
    prefix = os.path.join(scratch, "prefix")
    subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                   capture_output=True)
    env = dict(os.environ, PATH=os.path.join(prefix, "bin") + ":" + os.environ["PATH"],
               TMP=scratch)
    env.pop("TEMP", None)
    pictures = os.path.join(scratch, "Pictures")
    os.mkdir(pictures)

    scan = os.path.join(pictures, "scan")  # no extension, no dot anywhere
    with open(scan, "wb") as f:
        f.write(bid(64, 40))
    command = desktop_exec(os.path.join(prefix, "share/applications/example.users.tavo.desktop"), scan)
    check("the Exec line runs the installed tavo", command[0] == "tavo")
    run_and_close("the file manager's command", command, pictures,
                  "TAVO - %s (64 x 40)" % scan, env)

    odd = os.path.join(pictures.encode(), b"caf\xe9.bid")  # Latin-1, not UTF-8
    with open(odd, "wb") as f:
        f.write(bid(64, 40))
    run_and_close("a name that is not UTF-8", [b"tavo", odd], pictures,
                  "TAVO - %s (64 x 40)" % odd.decode("utf-8", "replace"), env)

    with open(os.path.join(pictures, "-platform.BID"), "wb") as f:
        f.write(bid(64, 40))
    run_and_close("tavo -- -platform", ["tavo", "--", "-platform"], pictures,
                  "TAVO - -platform.BID (64 x 40)", env)
    with open(os.path.join(pictures, "-platform x.bid"), "wb") as f:
        f.write(bid(64, 40))
    run_and_close("tavo -platform x.bid", ["tavo", "-platform", "x.bid"], pictures,
                  "TAVO - -platform x.bid (64 x 40)", env)

    os.chdir("/")
    subprocess.run(["rm", "-rf", scratch])
    return desktop.summary()


sys.exit(main())
