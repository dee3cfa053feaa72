#!/usr/bin/python3
"""Other programs read bidconvert's files: every pixel of every page must be the BID source's,
in its colours, and the files must say what they are (Group 4, one bit, the resolution)."""
import os
import random
import re
import subprocess
import sys
import tempfile

from PIL import Image

from pixel_readers import expected_pixels, parse_pnm, read_pillow, write_bid

BIDCONVERT = sys.argv[1]
WHITE, BLACK, RED, BLUE = (255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 0, 255)
# name, --back and --fore (none for the default), the colours readers must show
PALETTES = [("black on white", None, WHITE, BLACK),
            ("white on black", ("000000", "ffffff"), BLACK, WHITE),
            ("blue on red", ("ff0000", "0000ff"), RED, BLUE)]


def run(*args):
    return subprocess.run(list(args), check=True, capture_output=True).stdout


def pdf_images(pdf):
    """pdfimages -list as (page, width, height, colour, bits, encoding, x-ppi) rows."""
    rows = []
    for line in run("pdfimages", "-list", pdf).decode().splitlines()[2:]:
        f = line.split()
        rows.append((int(f[0]), int(f[3]), int(f[4]), f[5], int(f[7]), f[8], int(f[12])))
    return rows


def pdf_pages_by_pdfimages(pdf, folder):
    """Each image pdfimages takes out, as black (1 bits) and white."""
    prefix = os.path.join(folder, "img")
    run("pdfimages", pdf, prefix)
    names = sorted(n for n in os.listdir(folder) if n.startswith("img-"))
    pages = [parse_pnm(open(os.path.join(folder, n), "rb").read()) for n in names]
    for n in names:
        os.remove(os.path.join(folder, n))
    return pages


def pdf_pages_by_ghostscript(pdf, folder, dpi):
    """Each page rendered by ghostscript at the resolution: exactly the picture's pixels."""
    out = os.path.join(folder, "gs-%d.ppm")
    run("gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r%d" % dpi,
        "-dInterpolateControl=0", "-sOutputFile=" + out, pdf)
    names = sorted((n for n in os.listdir(folder) if n.startswith("gs-")),
                   key=lambda n: int(n[3:-4]))
    pages = [parse_pnm(open(os.path.join(folder, n), "rb").read()) for n in names]
    for n in names:
        os.remove(os.path.join(folder, n))
    return pages


def tiff_pages_by_pillow(path):
    pages = []
    with Image.open(path) as img:
        for index in range(img.n_frames):
            img.seek(index)
            rgb = img.convert("RGB")
            pages.append((rgb.width, rgb.height, list(rgb.getdata())))
    return pages


class Checks:
    def __init__(self):
        self.passes = self.failures = 0

    def check(self, label, ok, detail=""):
        if ok:
            self.passes += 1
            print("ok - " + label)
        else:
            self.failures += 1
            print("FAILED - %s %s" % (label, detail))


def check_tiff(c, label, tif, wants, photometric, dpi):
    info = run("tiffinfo", tif).decode()
    c.check(label + ": tiffinfo, a directory a page", info.count("TIFF Directory at") == len(wants))
    c.check(label + ": tiffinfo, Group 4 one bit",
            info.count("Compression Scheme: CCITT Group 4") == len(wants) and
            info.count("Bits/Sample: 1") == len(wants), info)
    c.check(label + ": tiffinfo, " + photometric,
            info.count("Photometric Interpretation: " + photometric) == len(wants), info)
    c.check(label + ": tiffinfo, %d dpi" % dpi,
            info.count("Resolution: %d, %d pixels/inch" % (dpi, dpi)) == len(wants), info)
    c.check(label + ": Pillow, every pixel", tiff_pages_by_pillow(tif) == wants)


def check_pdf(c, label, pdf, wants, fores, colour, dpi, folder):
    """pdfimages shows a grey image in its colours, a palette image's indices as black (1) on
    white (0): fores."""
    images = pdf_images(pdf)
    c.check(label + ": pdfimages -list, one one-bit Group 4 image a page at %d ppi" % dpi,
            images == [(n + 1, w[0], w[1], colour, 1, "ccitt", dpi) for n, w in enumerate(wants)],
            str(images))
    c.check(label + ": pdfimages, every pixel",
            pdf_pages_by_pdfimages(pdf, folder) == (fores if colour == "index" else wants))
    c.check(label + ": ghostscript, every pixel in its colours",
            pdf_pages_by_ghostscript(pdf, folder, dpi) == wants)


def main():
    rng = random.Random(23)
    c = Checks()
    with tempfile.TemporaryDirectory() as folder:
        pictures = []
        for w, h in [(63, 7), (64, 3), (24, 5), (96, 2)]:
            rows = bytes(rng.randrange(256) for _ in range((w + 7) // 8 * h))
            bid = os.path.join(folder, "p%d.bid" % w)
            write_bid(bid, w, h, rows)
            pictures.append((bid, w, h, rows))
        bids = [p[0] for p in pictures]
        for pname, colours, back, fore in PALETTES:
            args = ["--back", colours[0], "--fore", colours[1]] if colours else []
            wants = [expected_pixels(w, h, rows, back, fore) for _, w, h, rows in pictures]
            fores = [expected_pixels(w, h, rows, WHITE, BLACK) for _, w, h, rows in pictures]
            for (bid, w, h, _), want in zip(pictures, wants):
                label = "%d x %d, %s" % (w, h, pname)
                png = os.path.join(folder, "out.png")
                run(BIDCONVERT, "--to", "png", "--dpi", "600", *args, "-o", png, bid)
                c.check(label + ": Pillow reads the PNG", read_pillow(png) == want)
                check = run("pngcheck", "-v", png).decode()
                kind = "1-bit grayscale" if pname != "blue on red" else "1-bit palette"
                c.check(label + ": pngcheck, " + kind + " at 600 dpi",
                        kind in check and "(600 dpi)" in check and "No errors" in check, check)
            tif = os.path.join(folder, "all.tif")
            run(BIDCONVERT, "--to", "tiff", *args, "-o", tif, *bids)
            photometric = {"black on white": "min-is-white", "white on black": "min-is-black"}
            check_tiff(c, "multi-page TIFF, " + pname, tif, wants,
                       photometric.get(pname, "palette color (RGB from colormap)"), 300)
            pdf = os.path.join(folder, "all.pdf")
            # At 24 dpi the smallest picture (2 rows) is a page of 6 points: no page is grown
            # to the least size (pdf_pages_test.py), so Ghostscript renders just the picture.
            run(BIDCONVERT, "--to", "pdf", "--dpi", "24", *args, "-o", pdf, *bids)
            check_pdf(c, "PDF, " + pname, pdf, wants, fores,
                      "index" if pname == "blue on red" else "gray", 24, folder)
        # One input each, next to it, through the same writers.
        run(BIDCONVERT, "--to", "tiff", bids[0])
        one = expected_pixels(*pictures[0][1:], WHITE, BLACK)
        check_tiff(c, "a TIFF next to its input", bids[0][:-4] + ".tif", [one], "min-is-white",
                   300)
        run(BIDCONVERT, "--to", "pdf", "--dpi", "72", bids[0])
        check_pdf(c, "a PDF next to its input", bids[0][:-4] + ".pdf", [one], [one], "gray", 72,
                  folder)
    print("%d passed, %d failed" % (c.passes, c.failures))
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
