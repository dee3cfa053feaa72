#!/usr/bin/python3
"""The largest picture copied by a TAVO held to 1.2 GB of address space, and pasted by another
program (xclip) on a real X server: the encoding runs when the paste asks, inside the window
system's event handling. The paste gets the picture exactly, or nothing when there is no memory
for it; TAVO goes on, with its temporary picture."""
import glob
import os
import struct
import subprocess
import sys
import tempfile
import zlib

TAVO = sys.argv[1]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402
from desktop import check, key, skip, summary, wait_for, window_titled  # noqa: E402

WIDTH, HEIGHT = 100000, 9999  # 99999 pixels a row in the header, a whole byte more in the rows
ROW = WIDTH // 8
LIMIT = 1200000000


def write_largest(path):
    """Rows of a pattern that changes from row to row, so that every byte counts."""
    pattern = bytes((i * 13) & 0xFF for i in range(256)) * (ROW // 256 + 2)
    with open(path, "wb") as f:
        f.write(b"999999999 Bit Image Data".ljust(32, b"\r"))
        for y in range(HEIGHT):
            start = (y * 7) % 256
            f.write(pattern[start:start + ROW])


def bmp_rows(data):
    """The palette and the rows, top first, of a one-bit bottom-up BMP."""
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if (width, height, bits) != (WIDTH, HEIGHT, 1):
        return None
    stride = (WIDTH + 31) // 32 * 4
    view = memoryview(data)
    return data[54:62], [bytes(view[offset + (HEIGHT - 1 - y) * stride:][:ROW])
                         for y in range(HEIGHT)]


def png_rows(data):
    """The palette (as BMP entries) and the rows of a one-bit palette PNG, read as a PNG reader
    reads it: chunk by chunk, the image data inflated as one stream."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat, palette, header = 8, zlib.decompressobj(), b"", None
    rows, pending = [], b""
    while at < len(data):
        size, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + size]
        if zlib.crc32(kind + body) != struct.unpack_from(">I", data, at + 8 + size)[0]:
            return None
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = b"".join(bytes((body[i + 2], body[i + 1], body[i], 0))
                               for i in range(0, len(body), 3))
        elif kind == b"IDAT":
            pending += idat.decompress(body)
            whole = len(pending) // (ROW + 1) * (ROW + 1)
            for i in range(0, whole, ROW + 1):
                if pending[i] != 0:
                    return None  # the rows are written unfiltered
                rows.append(pending[i + 1:i + 1 + ROW])
            pending = pending[whole:]
        at += 12 + size
    if header is None or header[:4] != (WIDTH, HEIGHT, 1, 3):
        return None
    return palette, rows


def clipboard(target):
    done = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                          capture_output=True, timeout=120)
    return done.stdout if done.returncode == 0 else b""


def paste_round(bid, tmp, limit):
    """Copies the picture in a TAVO held to limit bytes of address space, and pastes it."""
    env = dict(os.environ, TMP=tmp)
    env.pop("TEMP", None)
    prog = desktop.Program(["prlimit", "--as=%d" % limit, TAVO, bid], env)
    try:
        main_window = window_titled(lambda t: t.startswith("TAVO - ") and "100000" in t)
        if not check("%d: the largest picture opens" % limit, main_window is not None):
            prog.explain()
            return
        temps = glob.glob(os.path.join(tmp, "~TV*.TMP"))
        check("%d: the temporary picture is there" % limit, len(temps) == 1)
        source = bmp_rows(open(temps[0], "rb").read()) if temps else None
        key(main_window[0], "ctrl+Insert")
        targets = wait_for(lambda: clipboard("TARGETS"), 30) or b""
        check("%d: the copy offers image/bmp and image/png" % limit,
              b"image/bmp" in targets and b"image/png" in targets)
        for kind, read in (("bmp", bmp_rows), ("png", png_rows)):
            data = clipboard("image/" + kind)
            got = read(data) if data else None
            check("%d: the pasted %s is the picture exactly, or nothing (%d bytes)" %
                  (limit, kind, len(data)), not data or got == source)
            check("%d: TAVO goes on after the %s paste" % (limit, kind), prog.running())
        check("%d: the temporary picture is still there" % limit,
              all(os.path.exists(t) for t in temps))
        check("%d: TAVO still answers" % limit,
              window_titled(lambda t: t.startswith("TAVO - "), 10) is not None)
        if desktop.results["failed"]:
            prog.explain()
    finally:
        prog.kill()


def main():
    if desktop.sanitized(TAVO):
        skip("pasting the largest picture under a limit", "the sanitizer reserves more address "
             "space than the limit allows")
        return summary()
    desktop.require("xdotool", "wmctrl", "xclip", "prlimit")
    with tempfile.TemporaryDirectory() as tmp:
        bid = os.path.join(tmp, "LARGEST.BID")
        write_largest(bid)
        paste_round(bid, tmp, LIMIT)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
