#!/usr/bin/python3
"""Other programs read our BMP files: ImageMagick, netpbm's bmptopnm, Pillow and Qt's reader
must each give exactly the pixels of the BID source, in the palette's colours."""
import os
import random
import subprocess
import sys
import tempfile

import pixel_readers
from pixel_readers import expected_pixels, parse_pnm, pnm_header, write_bid

BIDTOBMP, QT_READER = sys.argv[1], sys.argv[2]
TEST_PAGE = "/usr/share/cups/data/default-testpage.pdf"


def read_qt(path):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return parse_pnm(subprocess.run([QT_READER, path], check=True, capture_output=True,
                                    env=env).stdout)


READERS = {**pixel_readers.READERS, "Qt": read_qt}


def document_page(folder):
    """A real page (CUPS's test page) rendered to one bit by ghostscript: a PBM's raster is a
    BID's rows."""
    pbm = os.path.join(folder, "page.pbm")
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw", "-r100",
                    "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + pbm, TEST_PAGE], check=True)
    data = open(pbm, "rb").read()
    tokens, at = pnm_header(data)
    return int(tokens[1]), int(tokens[2]), data[at:]


def main():
    rng = random.Random(7)
    failures = passes = 0
    with tempfile.TemporaryDirectory() as folder:
        cases = []
        for w, h in [(24, 5), (63, 7), (64, 3), (96, 1), (9, 9)]:
            rounded = (w + 7) // 8 * 8
            cases.append(("%dx%d" % (w, h), w, h, bytes(rng.randrange(256) for _ in range(rounded // 8 * h))))
        cases.append(("document page", *document_page(folder)))
        palettes = [("black on white", None, (255, 255, 255), (0, 0, 0)),
                    ("blue on red", ("ff0000", "0000ff"), (255, 0, 0), (0, 0, 255))]
        for name, w, h, rows in cases:
            bid = os.path.join(folder, "in.bid")
            write_bid(bid, w, h, rows)
            for pname, colours, back, fore in palettes:
                bmp = os.path.join(folder, "out.bmp")
                args = [BIDTOBMP] + (["--back", colours[0], "--fore", colours[1]] if colours else [])
                subprocess.run(args + ["-o", bmp, bid], check=True)
                want = expected_pixels(w, h, rows, back, fore)
                for reader, read in READERS.items():
                    got = read(bmp)
                    label = "%s, %s, read by %s" % (name, pname, reader)
                    if got == want:
                        passes += 1
                        print("ok - " + label)
                    else:
                        failures += 1
                        print("FAILED - %s: got %dx%d, want %dx%d" % (label, got[0], got[1], want[0], want[1]))
    print("%d passed, %d failed" % (passes, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
