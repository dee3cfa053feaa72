#!/usr/bin/python3
"""The program as the desktop starts it: installed into a scratch prefix and run through the
Exec line of its installed desktop entry on a BID file without extension, as a file manager
does; and run on names that look like options or are not valid UTF-8."""
import os
import shlex
import subprocess
import sys
import tempfile
import time

from PIL import Image

BUILD = sys.argv[1]
failures = []


def check(what, ok):
    print(("ok - " if ok else "FAILED - ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def bid(width, height):
    """A picture with a black frame on white."""
    header = b"%5d%4d Bit Image Data\r\n" % (width, height)
    header += b"K" * (32 - len(header))
    row_bytes = width // 8
    full = b"\xff" * row_bytes
    inner = bytes([0x80] + [0] * (row_bytes - 2) + [0x01])
    return header + full + inner * (height - 2) + full


def windows():
    out = subprocess.run(["wmctrl", "-l"], capture_output=True).stdout
    rows = []
    for line in out.splitlines():
        parts = line.split(None, 3)
        rows.append((parts[0].decode(), parts[3].decode("utf-8", "replace") if len(parts) > 3 else ""))
    return rows


def wait_for(predicate, timeout=60.0):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


def screenshot(window_id, folder):
    path = os.path.join(folder, "shot.png")
    subprocess.run(["import", "-window", window_id, path], check=True, capture_output=True)
    return Image.open(path).convert("RGB")


def run_and_close(what, args, cwd, expected_title, env=None):
    """Starts the program, waits for the title, checks that the picture is on screen and
    closes the window."""
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen(args, cwd=cwd, env=env, stdout=log, stderr=log)
    try:
        found = wait_for(lambda: next((w for w in windows() if w[1] == expected_title), None))
        if not check("%s: the window shows %r" % (what, expected_title), found is not None):
            log.seek(0)
            print("  windows: %r\n  it said: %s" % (windows(), log.read().decode(errors="replace")[-2000:]))
            return
        time.sleep(0.3)
        colours = dict((c, n) for n, c in screenshot(found[0], cwd).getcolors(1 << 20) or [])
        check("%s: the picture is on screen" % what,
              colours.get((0, 0, 0), 0) >= 2 * 64 + 2 * 38 and colours.get((255, 255, 255), 0) > 0)
        subprocess.run(["wmctrl", "-i", "-c", found[0]], check=True)
        check("%s: closing ends the program" % what, proc.wait(timeout=20) == 0)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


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
    command = desktop_exec(os.path.join(prefix, "share/applications/tavo.desktop"), scan)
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

    subprocess.run(["rm", "-rf", scratch])
    print("%d failed" % len(failures))
    return 1 if failures else 0


sys.exit(main())
