#!/usr/bin/python3
"""Thumbnails as a file manager gets them: the program installed into a scratch prefix, and
tumbler (the thumbnail service of Xfce's file manager) on a private session bus, asked through
its D-Bus interface for the thumbnail of a BID file. Once through the installed thumbnailer
entry (tumbler runs bidthumbnail and reads the PNG back through the file it created), once
through the installed GdkPixbuf loader (tumbler loads the picture itself, fitting it to 128
pixels while the rows arrive). Each thumbnail in the private cache is compared pixel for pixel
with the reduction worked out here.
    thumbnail_service_test.py BUILD-DIR GDK-PIXBUF-QUERY-LOADERS"""
import glob
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e", "support"))
import desktop  # noqa: E402
from desktop import check  # noqa: E402

BUILD, QUERY_LOADERS = sys.argv[1:3]
TUMBLERD = (glob.glob("/usr/lib/*/tumbler-1/tumblerd") + ["tumblerd not installed"])[0]
SERVICE = "org.freedesktop.thumbnails.Thumbnailer1"
WIDTH, HEIGHT = 400, 250  # fits 128 x 80


def sparse_picture(seed):
    """Rows of a mostly white picture: a few dots and one line, so the reduction shows."""
    rng = random.Random(seed)
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    for _ in range(60):
        pixels[rng.randrange(HEIGHT)][rng.randrange(WIDTH)] = 1
    for x in range(WIDTH):
        pixels[123][x] = 1
    return pixels


def bid_file(pixels):
    header = b"%5d%4d Bit Image Data\r\n" % (WIDTH, HEIGHT)
    header += b"K" * (32 - len(header))
    rows = bytearray()
    for row in pixels:
        for x in range(0, WIDTH, 8):
            rows.append(sum(bit << (7 - i) for i, bit in enumerate(row[x:x + 8])))
    return header + bytes(rows)


def reduction(pixels, width, height):
    """Destination pixel (i, j) is dark when any source pixel it combines is: the source
    columns [i * W / w, max(that + 1, (i + 1) * W / w)), and the rows alike."""
    def span(i, source, target):
        lo = i * source // target
        return range(lo, max(lo + 1, (i + 1) * source // target))
    return [[any(pixels[y][x] for y in span(j, HEIGHT, height) for x in span(i, WIDTH, width))
             for i in range(width)] for j in range(height)]


class Service:
    """A private session bus with tumblerd on it, in the environment given."""

    def __init__(self, folder, env):
        self.log_path = os.path.join(folder, "tumblerd.log")
        started = subprocess.run(
            ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1",
             "--address=unix:dir=" + folder], capture_output=True, text=True, check=True)
        address, pid = started.stdout.split()
        self.bus_pid = int(pid)
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=address)
        with open(self.log_path, "wb") as log:  # what it did, for the report
            self.tumbler = subprocess.Popen([TUMBLERD], env=dict(self.env, G_MESSAGES_DEBUG="all"),
                                            stdout=log, stderr=log)
        self.ready = subprocess.run(["gdbus", "wait", "--session", "--timeout",
                                     str(int(desktop.DEADLINE)), SERVICE],
                                    env=self.env).returncode == 0

    def queue(self, uri):
        call = subprocess.run(
            ["gdbus", "call", "--session", "--dest", SERVICE,
             "--object-path", "/org/freedesktop/thumbnails/Thumbnailer1",
             "--method", SERVICE + ".Queue", "['%s']" % uri, "['image/x-bid']",
             "normal", "foreground", "0"], env=self.env, capture_output=True, text=True)
        return call.returncode == 0

    def said(self, words):
        with open(self.log_path, errors="replace") as log:
            return [line.strip() for line in log if words in line]

    def errors(self):
        return self.said("Error signal")

    def stop(self):
        self.tumbler.terminate()
        self.tumbler.wait()
        os.kill(self.bus_pid, signal.SIGTERM)


def thumbnail_through(what, plugin, folder, env, pixels):
    """Asks tumbler for the thumbnail of a new BID file and compares what it caches; plugin
    is the name of tumbler's thumbnailer that is to make it."""
    picture = os.path.join(folder, what.replace(" ", "-"))  # no extension, as file managers meet it
    with open(picture, "wb") as f:
        f.write(bid_file(pixels))
    uri = "file://" + picture
    cached = os.path.join(env["XDG_CACHE_HOME"], "thumbnails", "normal",
                          hashlib.md5(uri.encode()).hexdigest() + ".png")
    service = Service(folder, env)
    try:
        if not check("tumbler starts on a private bus (%s)" % what, service.ready):
            return
        check("tumbler takes the request (%s)" % what, service.queue(uri))
        outcome = desktop.wait_for(lambda: os.path.exists(cached) or service.errors())
        if not check("tumbler makes the thumbnail %s (%s)" % (what, service.errors()),
                     outcome is True):
            return
        handled = service.said("Handling URI")
        check("tumbler's %s made it (%s)" % (plugin, handled),
              len(handled) == 1 and "tumbler-%s-DEBUG" % plugin in handled[0])
        desktop.wait_for(lambda: Image.open(cached).size)  # the cache writes its file whole
        image = Image.open(cached).convert("RGB")
        if check("the thumbnail %s is 128 x 80 (%s x %s)" % ((what,) + image.size),
                 image.size == (128, 80)):
            expected = reduction(pixels, 128, 80)
            wrong = [(x, y) for y in range(80) for x in range(128)
                     if image.getpixel((x, y)) != ((0, 0, 0) if expected[y][x] else (255,) * 3)]
            check("the thumbnail %s is the reduction pixel for pixel (%d wrong, first %s)"
                  % (what, len(wrong), wrong[:3]), not wrong)
    finally:
        service.stop()


def main():
    folder = tempfile.mkdtemp(prefix="tavo-tumbler-")
    prefix = os.path.join(folder, "prefix")
    installed = subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix],
                               capture_output=True, text=True)
    if not check("the program installs into a scratch prefix", installed.returncode == 0):
        print(installed.stdout + installed.stderr)
        return desktop.summary()
    # The installed thumbnailer entry, file type and tools, and nothing of this user's.
    env = dict(os.environ,
               PATH=os.path.join(prefix, "bin") + ":" + os.environ["PATH"],
               XDG_DATA_DIRS=os.path.join(prefix, "share") + ":/usr/share",
               XDG_DATA_HOME=os.path.join(folder, "data"),
               XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_CACHE_HOME=os.path.join(folder, "cache"))
    env.pop("GDK_PIXBUF_MODULE_FILE", None)
    thumbnail_through("by bidthumbnail", "desktop-thumbnailer", folder, env, sparse_picture(1))

    # GdkPixbuf's own loaders with ours: tumbler's GdkPixbuf thumbnailer, which comes before
    # the thumbnailer entries, then takes BID files.
    loaders = os.path.join(os.path.dirname(QUERY_LOADERS), "2.10.0", "loaders")
    ours = [os.path.join(root, name) for root, _, names in os.walk(os.path.join(prefix, "lib"))
            for name in names if name == "libpixbufloader-bid.so"]
    cache = subprocess.run([QUERY_LOADERS] + sorted(os.path.join(loaders, name) for name in
                                                    os.listdir(loaders)) + ours,
                           capture_output=True, check=True).stdout
    with open(os.path.join(folder, "loaders.cache"), "wb") as f:
        f.write(cache)
    check("the loaders cache names the installed BID loader", b'"image/x-bid"' in cache)
    env["GDK_PIXBUF_MODULE_FILE"] = os.path.join(folder, "loaders.cache")
    thumbnail_through("by the GdkPixbuf loader", "pixbuf-thumbnailer", folder, env, sparse_picture(2))

    shutil.rmtree(folder, ignore_errors=True)  # the bus may still be removing its socket
    return desktop.summary()


sys.exit(main())
