#!/usr/bin/python3
"""Every PDF page bidconvert writes is within the sizes readers take (3 to 14 400 units a side,
larger units through /UserUnit), checked by qpdf, and keeps the picture's pixels at their
resolution, as Ghostscript renders the page at it."""
import json
import os
import random
import subprocess
import sys
import tempfile

from pixel_readers import pnm_header, write_bid

BIDCONVERT = sys.argv[1]
A4 = (2480, 3508)
# label, width, height, --dpi
CASES = [("99999 x 3", 99999, 3, 300),
         ("11 rows", 64, 11, 300),
         ("A4 at 1 dpi", *A4, 1),
         ("A4 at 65535 dpi", *A4, 65535),
         ("A4 at 300 dpi", *A4, 300),
         ("one pixel at 100000 dpi", 8, 1, 100000)]


def run(*args):
    return subprocess.run(list(args), check=True, capture_output=True).stdout


def page_box(pdf):
    """The one page's MediaBox and UserUnit, as qpdf reads the file."""
    objects = json.loads(run("qpdf", "--json=2", "--json-key=qpdf", pdf))["qpdf"][1]
    for value in objects.values():
        d = value.get("value")
        if isinstance(d, dict) and d.get("/Type") == "/Page":
            return d["/MediaBox"], d.get("/UserUnit", 1)
    raise AssertionError("no page")


def render(pdf, dpi, folder):
    """The page as Ghostscript renders it at dpi, in grey (its one-bit devices halftone what
    they take for grey at such resolutions): width, height, rows of packed bits (1 dark).
    Its halftone set-up refuses resolutions below its screen's unless told the screen's."""
    out = os.path.join(folder, "page.pgm")
    run("gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r%d" % dpi,
        "-dDITHERPPI=%d" % min(dpi, 72), "-dInterpolateControl=0", "-sOutputFile=" + out, pdf)
    data = open(out, "rb").read()
    os.remove(out)
    tokens, at = pnm_header(data)
    width, height = int(tokens[1]), int(tokens[2])
    grey = data[at:at + width * height]
    # Dark as a string of bits, padded to whole bytes, as a PBM row holds it.
    dark = bytes.maketrans(bytes(range(256)), b"1" * 128 + b"0" * 128)
    padding = b"0" * (-width % 8)
    rows = []
    for y in range(height):
        bits = grey[y * width:(y + 1) * width].translate(dark) + padding
        rows.append(int(bits, 2).to_bytes(len(bits) // 8, "big"))
    return width, height, rows


def window(row, row_width, x, width):
    """width bits of a packed row from bit x on, as an integer."""
    return (int.from_bytes(row, "big") >> (row_width - x - width)) & ((1 << width) - 1)


def main():
    rng = random.Random(32)
    passes = failures = 0

    def check(label, ok, detail=""):
        nonlocal passes, failures
        passes += ok
        failures += not ok
        print(("ok - " if ok else "FAILED - ") + label + ("" if ok else " " + str(detail)))

    with tempfile.TemporaryDirectory() as folder:
        for label, width, height, dpi in CASES:
            row_bytes = (width + 7) // 8
            rows = rng.randbytes(row_bytes * height)
            bid, pdf = os.path.join(folder, "in.bid"), os.path.join(folder, "out.pdf")
            write_bid(bid, width, height, rows)
            run(BIDCONVERT, "--to", "pdf", "--dpi", str(dpi), "-o", pdf, bid)
            checked = subprocess.run(["qpdf", "--check", pdf], capture_output=True, text=True)
            check(label + ": qpdf finds no fault",
                  checked.returncode == 0 and "No syntax or stream encoding errors" in checked.stdout,
                  checked.stdout + checked.stderr)
            box, unit = page_box(pdf)
            sides = [float(box[2]) - float(box[0]), float(box[3]) - float(box[1])]
            check(label + ": each side 3 to 14400 units", all(3 <= s <= 14400 for s in sides),
                  (box, unit))
            physical = [s * unit / 72 for s in sides]
            least = [width / dpi, height / dpi]
            check(label + ": the page holds the picture's physical size",
                  all(p >= w * (1 - 1e-9) for p, w in zip(physical, least)), (physical, least))
            page_width, page_height, page = render(pdf, dpi, folder)
            rounded = row_bytes * 8
            grown = [page_width != rounded, page_height != height]
            pixel = 72 / (dpi * unit)
            check(label + ": rendered at %d dpi, the page is the picture unless it is small" % dpi,
                  all(not g or s < 3 + pixel for g, s in zip(grown, sides)) and
                  page_width >= rounded and page_height >= height,
                  (page_width, page_height, sides))
            left = (page_width - rounded) // 2
            top = page_height - height - (page_height - height) // 2
            same = all(window(page[top + y], len(page[0]) * 8, left, rounded) ==
                       int.from_bytes(rows[y * row_bytes:(y + 1) * row_bytes], "big")
                       for y in range(height))
            check(label + ": every pixel, in the middle of the page", same)
            blank = all(not any(page[y]) for y in list(range(top)) +
                        list(range(top + height, page_height)))
            check(label + ": nothing else on the page", blank)
    print("%d passed, %d failed" % (passes, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
