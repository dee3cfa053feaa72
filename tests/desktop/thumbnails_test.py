#!/usr/bin/python3
"""Thumbnails and GTK programs: bidthumbnail, the GdkPixbuf loader through a small GdkPixbuf
program and through gdk-pixbuf-thumbnailer, all compared pixel for pixel with what bidtobmp
writes (natural size) or with each other (reduced: they share one reduction)."""
import io
import os
import random
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e", "support"))
import desktop  # noqa: E402
from desktop import check  # noqa: E402

BIDTOBMP, BIDTHUMBNAIL, PIXBUF_LOAD, LOADER, QUERY_LOADERS, MIME_PACKAGE = sys.argv[1:7]
SYSTEM_LOADERS = os.path.join(os.path.dirname(QUERY_LOADERS), "2.10.0", "loaders")


def bid(width, height, rows=None, seed=1):
    header = b"%5d%4d Bit Image Data\r\n" % (width, height)
    header += b"K" * (32 - len(header))
    row_bytes = (width + 7) // 8
    if rows is None:
        rng = random.Random(seed)
        rows = bytes(rng.getrandbits(8) for _ in range(row_bytes * height))
    return header + rows


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def pixels(image):
    return image.convert("RGB").tobytes()


def bidtobmp_picture(path, folder):
    out = os.path.join(folder, "expected.bmp")
    subprocess.run([BIDTOBMP, "-o", out, path], check=True)
    return Image.open(out).convert("RGB")


def run(args, env=None):
    return subprocess.run(args, capture_output=True, env=env)


def peak_kb(done):
    """The peak address space pixbuf_load reports, in kB."""
    lines = [l for l in done.stderr.decode().splitlines() if l.startswith("peak ")]
    return int(lines[0].split()[1]) if lines else None


def claims_largest(folder, env):
    """A 40-byte file whose header claims the largest picture, under a 256 MB address-space
    limit: refused as cut short, at (whole or reduced) no more cost than a tiny picture."""
    if "asan" in os.environ.get("LD_PRELOAD", ""):
        print("skipped - the sanitizer reserves more address space than any limit allows")
        return
    claim = os.path.join(folder, "claim.bid")
    write(claim, bid(99999, 9999, b"\0" * 8))
    tiny = os.path.join(folder, "tiny.bid")
    write(tiny, bid(8, 1))
    limited = ["prlimit", "--as=%d" % (256 << 20), PIXBUF_LOAD]
    for size in ([], ["128"]):
        baseline = peak_kb(run(limited + [tiny] + size, env))
        done = run(limited + [claim] + size, env)
        peak = peak_kb(done)
        check("GdkPixbuf refuses a 40-byte file claiming 99999 x 9999%s as cut short, taking "
              "%s kB beside %s kB for 8 x 1 (%s)"
              % (" at 128" if size else "", peak, baseline, done.stderr.decode().strip()),
              done.returncode == 1 and b"cut short" in done.stderr and baseline and peak and
              peak < baseline + 16 * 1024)


def main():
    folder = tempfile.mkdtemp(prefix="tavo-thumbnails-")
    # GdkPixbuf's own loaders (PNG is built in) with ours, in a cache of this test's own.
    cache = os.path.join(folder, "loaders.cache")
    system = sorted(os.path.join(SYSTEM_LOADERS, n) for n in os.listdir(SYSTEM_LOADERS))
    made = run([QUERY_LOADERS] + system + [LOADER])
    write(cache, made.stdout)
    # GdkPixbuf finds a picture's type through the MIME database, as installed.
    packages = os.path.join(folder, "share", "mime", "packages")
    os.makedirs(packages)
    write(os.path.join(packages, "tavo-bid.xml"), open(MIME_PACKAGE, "rb").read())
    subprocess.run(["update-mime-database", os.path.dirname(packages)], check=True)
    env = dict(os.environ, GDK_PIXBUF_MODULE_FILE=cache,
               XDG_DATA_DIRS=os.path.join(folder, "share") + ":/usr/share")
    check("the loaders cache names the BID loader", b'"image/x-bid"' in made.stdout)

    small = os.path.join(folder, "small")  # no extension: found by its signature
    write(small, bid(63, 41))
    expected = bidtobmp_picture(small, folder)

    loaded = run([PIXBUF_LOAD, small], env)
    check("GdkPixbuf loads a BID file (%s)" % loaded.stderr.decode().strip(),
          loaded.returncode == 0)
    if loaded.returncode == 0:
        image = Image.open(io.BytesIO(loaded.stdout))
        check("GdkPixbuf gives exactly the pixels of bidtobmp",
              image.size == expected.size and pixels(image) == pixels(expected))

    # gdk-pixbuf-thumbnailer enlarges a picture smaller than the size asked for; ours never.
    for tool, args in (("bidthumbnail", [BIDTHUMBNAIL, "-s", "256"]),
                       ("gdk-pixbuf-thumbnailer", ["gdk-pixbuf-thumbnailer", "-s", "64"])):
        out = os.path.join(folder, tool + ".png")
        done = run(args + [small, out], env)
        ok = check("%s makes a thumbnail (%s)" % (tool, done.stderr.decode().strip()),
                   done.returncode == 0 and os.path.exists(out))
        if ok:
            image = Image.open(out)
            check("%s of a small picture has exactly the pixels of bidtobmp" % tool,
                  image.size == expected.size and pixels(image) == pixels(expected))

    # Thumbnails as large as the picture keep every pixel (several stored PNG blocks here).
    whole = os.path.join(folder, "whole.bid")
    write(whole, bid(400, 300, seed=2))
    out = os.path.join(folder, "whole.png")
    done = run([BIDTHUMBNAIL, "-s", "400", whole, out])
    check("bidthumbnail -s 400 of a 400 x 300 picture has exactly the pixels of bidtobmp",
          done.returncode == 0 and
          pixels(Image.open(out)) == pixels(bidtobmp_picture(whole, folder)))

    # A thumbnail service creates OUT and reads the thumbnail through the descriptor it holds
    # (here OUT held longer than the thumbnail, which must not keep a tail of the old bytes).
    with open(os.path.join(folder, "held.png"), "w+b") as held:
        held.write(b"x" * 300000)
        held.flush()
        done = run([BIDTHUMBNAIL, "-s", "400", whole, held.name])
        held.seek(0)
        written = held.read()
    check("bidthumbnail writes into an OUT held open, as a whole PNG",
          done.returncode == 0 and written == open(out, "rb").read())

    # A large sparse picture: thin lines and lone dots must survive the reduction, and the
    # loader reduces exactly as the thumbnailer does.
    width, height = 3000, 2000
    rows = bytearray((width // 8) * height)
    for x in range(width // 8):
        rows[1001 * (width // 8) + x] = 0xFF  # a horizontal line one pixel thick
    for y in range(height):
        rows[y * (width // 8) + 1500 // 8] |= 0x80 >> (1500 % 8)  # a vertical line
    rows[77 * (width // 8) + 2999 // 8] |= 0x80 >> (2999 % 8)  # a lone dot
    large = os.path.join(folder, "large.bid")
    write(large, bid(width, height, bytes(rows)))
    reduced = {}
    for tool, args in (("bidthumbnail", [BIDTHUMBNAIL, "-s", "128", large]),
                       ("gdk-pixbuf-thumbnailer", ["gdk-pixbuf-thumbnailer", "-s", "128", large])):
        out = os.path.join(folder, tool + "-large.png")
        done = run(args + [out], env)
        if check("%s reduces a large picture" % tool, done.returncode == 0):
            reduced[tool] = Image.open(out).convert("RGB")
    loaded = run([PIXBUF_LOAD, large, "128"], env)
    if check("GdkPixbuf loads it at a smaller size", loaded.returncode == 0):
        reduced["pixbuf_load"] = Image.open(io.BytesIO(loaded.stdout)).convert("RGB")
    first = reduced.get("bidthumbnail")
    if first:
        check("the thumbnail is 128 x 85", first.size == (128, 85))
        dark = {(x, y) for y in range(first.size[1]) for x in range(first.size[0])
                if first.getpixel((x, y)) != (255, 255, 255)}
        check("the lines and the dot stay dark",
              all((x, 1001 * 85 // 2000) in dark for x in range(128)) and
              all((1500 * 128 // 3000, y) in dark for y in range(85)) and
              (127, 77 * 85 // 2000) in dark and len(dark) == 128 + 85 - 1 + 1)
        for tool, image in ((t, i) for t, i in reduced.items() if t != "bidthumbnail"):
            check("%s reduces as bidthumbnail does" % tool, pixels(image) == pixels(first))

    # Bad files: an error, and nothing written (an existing OUT stays as it was).
    write(os.path.join(folder, "text.bid"), b"just some text, not a picture\r\n")
    write(os.path.join(folder, "short.bid"), bid(64, 40)[:-1])
    os.mkdir(os.path.join(folder, "dir.bid"))
    cases = [("text.bid", 2), ("short.bid", 1), ("missing.bid", 1), ("dir.bid", 1)]
    for name, status in cases:
        out = os.path.join(folder, "out-" + name + ".png")
        done = run([BIDTHUMBNAIL, "-s", "128", os.path.join(folder, name), out])
        check("bidthumbnail on %s exits %d and writes nothing" % (name, status),
              done.returncode == status and not os.path.exists(out) and done.stderr)
        kept = os.path.join(folder, "kept.png")
        write(kept, b"earlier")
        run([BIDTHUMBNAIL, os.path.join(folder, name), kept])
        check("bidthumbnail on %s leaves an existing OUT" % name,
              open(kept, "rb").read() == b"earlier")
        done = run([PIXBUF_LOAD, os.path.join(folder, name)], env)
        check("GdkPixbuf refuses %s" % name, done.returncode == 1 and not done.stdout)
    claims_largest(folder, env)
    for args in ([], ["-s"], ["-s", "0", small, "o.png"], ["-x", small, "o.png"], [small]):
        check("bidthumbnail %s is a usage error" % " ".join(args),
              run([BIDTHUMBNAIL] + args).returncode == 64)
    # The synopsis of the manual page, in the other tools' words.
    done = run([BIDTHUMBNAIL, "--help"])
    check("bidthumbnail --help begins with its synopsis",
          done.returncode == 0 and done.stdout.startswith(
              b"usage: bidthumbnail [-s SIZE] [--] IN.bid OUT.png\n"))

    subprocess.run(["rm", "-rf", folder])
    return desktop.summary()


sys.exit(main())
