#!/usr/bin/python3
"""The program under Wayland: a private weston compositor (headless, pixman renderer) with
its desktop shell and panel. TAVO starts on Qt's Wayland platform, shows the picture named on
its command line (read back through weston's screenshooter), opens the chooser when started
without one, and ends cleanly on SIGTERM with its temporary picture removed. What the
program asks of the compositor is read from its Wayland protocol log (WAYLAND_DEBUG); it says
nothing else on standard error: no warning of anything that only X has."""
import glob
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile

from PIL import Image, ImageOps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop
from desktop import check, summary, wait_for

TAVO = sys.argv[1]
SOCKET = "tavo-wayland"
CHOOSER_CLIENT = (6000 // 15, 3045 // 15)  # the chooser's client area in pixels


class Compositor:
    """weston on a private runtime folder (owner only, as Wayland requires)."""

    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="tavo-wayland-")
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            self.env.pop(name, None)
        self.log = os.path.join(self.runtime, "weston.log")
        # --debug lets the screenshooter take the screen.
        self.proc = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--width=1280",
             "--height=1024", "--socket=" + SOCKET, "--idle-time=0", "--debug",
             "--log=" + self.log], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.client_env = dict(self.env, WAYLAND_DISPLAY=SOCKET)

    def ready(self):
        """Whether the socket takes clients and the desktop shell is on its way."""
        if not os.path.exists(os.path.join(self.runtime, SOCKET)) or not os.path.exists(self.log):
            return False
        with open(self.log) as log:
            return "launching" in log.read()

    def screenshot(self):
        """The whole screen, or None."""
        folder = tempfile.mkdtemp(dir=self.runtime)
        try:
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.client_env,
                           capture_output=True, timeout=desktop.DEADLINE)
            shots = glob.glob(os.path.join(folder, "*.png"))
            return Image.open(shots[0]).convert("RGB") if shots else None
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


class ProtocolLog:
    """What a client asked of the compositor, from its WAYLAND_DEBUG log: each toplevel
    window's title and the size of the last buffer put on its surface."""
    NEW_XDG_SURFACE = re.compile(r"get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)")
    NEW_TOPLEVEL = re.compile(r"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)")
    TITLE = re.compile(r'xdg_toplevel@(\d+)\.set_title\("(.*)"\)')
    NEW_BUFFER = re.compile(r"create_buffer\(new id wl_buffer@(\d+), -?\d+, (\d+), (\d+),")
    ATTACH = re.compile(r"-> wl_surface@(\d+)\.attach\(wl_buffer@(\d+)")

    def __init__(self, path):
        self.path = path

    def lines(self):
        with open(self.path, "rb") as f:
            return f.read().decode("utf-8", "replace").splitlines()

    def windows(self):
        """{title: (width, height)} of the toplevels whose surface holds a buffer."""
        surface_of, toplevel_surface, titles, buffers, shown = {}, {}, {}, {}, {}
        for line in self.lines():
            if m := self.NEW_XDG_SURFACE.search(line):
                surface_of[m[1]] = m[2]
            elif m := self.NEW_TOPLEVEL.search(line):
                toplevel_surface[m[2]] = surface_of.get(m[1])
            elif m := self.TITLE.search(line):
                titles[m[1]] = m[2]
            elif m := self.NEW_BUFFER.search(line):
                buffers[m[1]] = (int(m[2]), int(m[3]))
            elif m := self.ATTACH.search(line):
                shown[m[1]] = buffers.get(m[2])
        return {titles[t]: shown[s] for t, s in toplevel_surface.items()
                if t in titles and shown.get(s)}

    def other_lines(self):
        """What the program said besides the protocol log."""
        return [line for line in self.lines() if line.strip() and not line.startswith("[")]


def write_bid(path, width, height):
    """A picture of random pixels; returns it as the screen shows it, black on white."""
    rows = random.Random(19).randbytes(width // 8 * height)
    with open(path, "wb") as f:
        f.write(("%5d%4d Bit Image Data" % (width, height)).encode().ljust(32, b"\r") + rows)
    return ImageOps.invert(Image.frombytes("1", (width, height), rows).convert("L"))


def shows(screen, picture):
    """Whether the picture lies somewhere on the screen, every pixel as it is."""
    gray = screen.convert("L")
    first = picture.crop((0, 0, picture.width, 1)).tobytes()
    for y in range(gray.height - picture.height + 1):
        row = gray.crop((0, y, gray.width, y + 1)).tobytes()
        x = row.find(first)
        while x >= 0:
            if x + picture.width <= gray.width and gray.crop(
                    (x, y, x + picture.width, y + picture.height)).tobytes() == picture.tobytes():
                return True
            x = row.find(first, x + 1)
    return False


def run(compositor, tmp, name, args, expect):
    """Starts the program, lets expect look at it, ends it with SIGTERM."""
    log = os.path.join(tmp, name + ".log")
    env = dict(compositor.client_env, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client",
               TMP=tmp, XDG_CONFIG_HOME=os.path.join(tmp, name + "-config"))
    env.pop("TEMP", None)
    protocol = ProtocolLog(log)
    with open(log, "wb") as err:
        prog = subprocess.Popen([TAVO] + args, env=env, stderr=err)
    try:
        expect(protocol)
        prog.send_signal(signal.SIGTERM)
        try:
            status = prog.wait(timeout=desktop.DEADLINE)
        except subprocess.TimeoutExpired:
            status = None
        check("%s: SIGTERM ends the program normally (status %s)" % (name, status), status == 0)
        check("%s: its temporary picture is gone" % name,
              not glob.glob(os.path.join(tmp, "~TV*.TMP")))
        said = protocol.other_lines()
        check("%s: it says nothing but its protocol log" % name, not said)
        for line in said[:20]:
            print("  " + line, flush=True)
    finally:
        if prog.poll() is None:
            prog.kill()
            prog.wait()


def main():
    compositor = Compositor()
    try:
        if not check("weston starts with its desktop shell", wait_for(compositor.ready)):
            return summary()
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "random.bid")
            picture = write_bid(path, 128, 64)
            title = "TAVO - %s (128 x 64)" % path

            def picture_shown(protocol):
                window = wait_for(lambda: protocol.windows().get(title))
                check("the main window is shown with the picture's title: %s" % (window,),
                      window is not None)
                check("the screen shows the picture, every pixel as it is",
                      wait_for(lambda: (lambda s: s is not None and shows(s, picture))(
                          compositor.screenshot())))
                check("the temporary picture is there while it runs",
                      len(glob.glob(os.path.join(tmp, "~TV*.TMP"))) == 1)

            run(compositor, tmp, "with a picture", [path], picture_shown)

            def chooser_shown(protocol):
                chooser = wait_for(lambda: protocol.windows().get("ファイルオープン"))
                check("without a picture the chooser opens, its client area whole: %s"
                      % (chooser,), chooser is not None and
                      chooser[0] >= CHOOSER_CLIENT[0] and chooser[1] >= CHOOSER_CLIENT[1])

            run(compositor, tmp, "without a picture", [], chooser_shown)
    finally:
        compositor.close()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
