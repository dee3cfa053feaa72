#!/usr/bin/python3
"""The program under Wayland: a private weston compositor (headless, pixman renderer) with
its desktop shell and panel. TAVO starts on Qt's Wayland platform, shows the picture named on
its command line (read back through weston's screenshooter), opens the chooser when started
without one, keeps its window inside what weston leaves free beside its panel, and ends
cleanly on SIGTERM with its temporary picture removed; under a headless sway, which offers no
free area, it keeps to the output. What the program asks of the compositor is read from its
Wayland protocol log (WAYLAND_DEBUG); it says nothing else on standard error: no warning of
anything that only X has."""
import glob
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageOps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop
from desktop import check, summary, wait_for

TAVO = sys.argv[1]
SOCKET = "tavo-wayland"
CHOOSER_CLIENT = (6000 // 15, 3045 // 15)  # the chooser's client area in pixels
SCREEN = (1280, 1024)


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

    def panel_shown(self):
        """Whether the desktop shell's panel is on the screen: its stripe along the top is
        darker than the background below it. Until then weston leaves the whole output free
        for a window."""
        screen = self.screenshot()
        if screen is None:
            return False
        panel, below = sum(screen.getpixel((640, 16))), sum(screen.getpixel((640, 500)))
        return below > 0 and panel * 2 < below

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


class Sway:
    """sway, headless, on a private runtime folder: the compositor that offers a window no
    free area before it is shown. sway refuses to run as root, so as root it runs as nobody;
    the program reaches its socket by its path and keeps a runtime folder of its own."""

    def __init__(self):
        # In /tmp, where nobody can reach it (the test's own temporary folder may be private).
        self.runtime = tempfile.mkdtemp(prefix="tavo-sway-", dir="/tmp")
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write('output HEADLESS-1 mode 1280x1024\nfor_window [app_id="tavo"] floating enable\n')
        base = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            base.pop(name, None)
        env = dict(base, HOME=self.runtime, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_HEADLESS_OUTPUTS="1")
        command = ["sway", "-c", config]
        if os.geteuid() == 0:
            os.chown(self.runtime, 65534, 65534)
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        self.proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.client_runtime = tempfile.mkdtemp(prefix="tavo-sway-client-")
        os.chmod(self.client_runtime, 0o700)
        self.base_env = dict(base, XDG_RUNTIME_DIR=self.client_runtime)
        self.client_env = None

    def ready(self):
        """Whether sway's socket takes clients; its name is the one sway chose."""
        sockets = [n for n in os.listdir(self.runtime)
                   if n.startswith("wayland-") and not n.endswith(".lock")]
        if sockets:
            self.client_env = dict(self.base_env,
                                   WAYLAND_DISPLAY=os.path.join(self.runtime, sockets[0]))
        return bool(sockets)

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)
        shutil.rmtree(self.client_runtime, ignore_errors=True)


class ProtocolLog:
    """What a client asked of the compositor, from its WAYLAND_DEBUG log: each toplevel
    window's title and the size of the last buffer put on its surface."""
    NEW_XDG_SURFACE = re.compile(r"get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)")
    NEW_TOPLEVEL = re.compile(r"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)")
    TITLE = re.compile(r'xdg_toplevel@(\d+)\.set_title\("(.*)"\)')
    NEW_BUFFER = re.compile(r"create_buffer\(new id wl_buffer@(\d+), -?\d+, (\d+), (\d+),")
    ATTACH = re.compile(r"-> wl_surface@(\d+)\.attach\(wl_buffer@(\d+)")
    CONFIGURE = re.compile(r"\] xdg_toplevel@(\d+)\.configure\((\d+), (\d+),")
    GEOMETRY = re.compile(r"-> xdg_surface@(\d+)\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)")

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

    def free_size(self):
        """What the compositor said it leaves free for a window: the size of its first
        configure of a toplevel that never gets a title or a buffer."""
        toplevels, titled, sizes = [], set(), {}
        for line in self.lines():
            if m := self.NEW_TOPLEVEL.search(line):
                toplevels.append(m[2])
            elif m := self.TITLE.search(line):
                titled.add(m[1])
            elif m := self.CONFIGURE.search(line):
                sizes.setdefault(m[1], (int(m[2]), int(m[3])))
        return next((sizes[t] for t in toplevels if t not in titled and t in sizes), None)

    def window_geometry(self, title):
        """The last window geometry (width, height) the program gave the toplevel of that
        title."""
        xdg_surface_of, titles, geometry = {}, {}, {}
        for line in self.lines():
            if m := self.NEW_TOPLEVEL.search(line):
                xdg_surface_of[m[2]] = m[1]
            elif m := self.TITLE.search(line):
                titles[m[1]] = m[2]
            elif m := self.GEOMETRY.search(line):
                geometry[m[1]] = (int(m[2]), int(m[3]))
        return next((geometry.get(xdg_surface_of[t]) for t, named in titles.items()
                     if named == title and t in xdg_surface_of), None)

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


def client_ends_inside(screen):
    """Whether the main window's pale yellow client area ends above the screen's bottom edge
    (a window running past the edge is yellow down to the last row)."""
    red, green, blue = screen.convert("RGB").split()
    mask = ImageChops.darker(ImageChops.darker(red.point(lambda v: 255 if v == 255 else 0),
                                               green.point(lambda v: 255 if v == 255 else 0)),
                             blue.point(lambda v: 255 if v == 224 else 0))
    box = mask.getbbox()
    return box is not None and box[3] < screen.height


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
        if not check("weston starts with its desktop shell and its panel",
                     wait_for(compositor.ready) and wait_for(compositor.panel_shown)):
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
                free = protocol.free_size()
                size = protocol.window_geometry(title)
                check("weston tells what it leaves free beside its panel (%s), and the first "
                      "run's window keeps inside it (%s)" % (free, size),
                      free is not None and size is not None and free[1] < SCREEN[1] and
                      size[0] <= free[0] and size[1] <= free[1])
                check("the window's client area ends inside the screen, its last rows seen",
                      wait_for(lambda: (lambda s: s is not None and client_ends_inside(s))(
                          compositor.screenshot())))

            run(compositor, tmp, "with a picture", [path], picture_shown)

            def chooser_shown(protocol):
                chooser = wait_for(lambda: protocol.windows().get("ファイルオープン"))
                check("without a picture the chooser opens, its client area whole: %s"
                      % (chooser,), chooser is not None and
                      chooser[0] >= CHOOSER_CLIENT[0] and chooser[1] >= CHOOSER_CLIENT[1])

            run(compositor, tmp, "without a picture", [], chooser_shown)
    finally:
        compositor.close()
    under_sway()
    return summary()


def under_sway():
    """sway 1.7 (xdg-shell 2) answers a window not yet shown with 0 x 0: no free area is
    offered, and the program keeps to the output."""
    if not shutil.which("sway"):
        desktop.skip("under sway", "sway is not installed")
        return
    compositor = Sway()
    try:
        if not check("sway starts headless", wait_for(compositor.ready)):
            return
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "random.bid")
            write_bid(path, 128, 64)
            title = "TAVO - %s (128 x 64)" % path

            def kept_to_the_output(protocol):
                window = wait_for(lambda: protocol.windows().get(title))
                check("under sway the main window is shown with the picture's title: %s"
                      % (window,), window is not None)
                size = protocol.window_geometry(title)
                check("sway offers no free area (%s), and the window keeps to the output (%s)"
                      % (protocol.free_size(), size),
                      protocol.free_size() in (None, (0, 0)) and size is not None and
                      size[0] <= SCREEN[0] and size[1] <= SCREEN[1])

            run(compositor, tmp, "under sway", [path], kept_to_the_output)
    finally:
        compositor.close()


if __name__ == "__main__":
    sys.exit(main())
