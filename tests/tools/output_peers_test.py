#!/usr/bin/python3
"""Other programs read the BMP and PNG files our save and copy commands make: ImageMagick,
netpbm and Pillow must each give exactly the pixels of the picture."""
import os
import re
import subprocess
import sys
import tempfile

from pixel_readers import READERS


def colour_number(i):
    return (i & 0xFF, i >> 8, i * 37 & 0xFF)


def expected(name):
    kind, w, h = re.match(r"(surface-\d+|mono|drawn[23]-tile\d+)-(\d+)x(\d+)\.", name).groups()
    w, h = int(w), int(h)
    if kind == "mono" or kind.startswith("drawn"):
        back, fore = (0x11, 0x22, 0x33), (0xAA, 0xBB, 0xCC)
        box = fore if kind.startswith("drawn2") else (0x44, 0x55, 0x66)
        drawn = kind.startswith("drawn")
        return w, h, [box if drawn and 2 <= x <= 9 and 1 <= y <= 4 else
                      fore if (13 * x + 5 * y) % 3 == 0 else back
                      for y in range(h) for x in range(w)]
    n = int(kind.split("-")[1])
    return w, h, [colour_number((y * w + x) * 7 % n) for y in range(h) for x in range(w)]


def main():
    failures = passes = 0
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.argv[1], folder], check=True)
        names = sorted(os.listdir(folder))
        if len(names) < 30:
            print("FAILED - only %d sample files" % len(names))
            return 1
        for name in names:
            want = expected(name)
            for reader, read in READERS.items():
                label = "%s read by %s" % (name, reader)
                try:
                    got = read(os.path.join(folder, name))
                except (subprocess.CalledProcessError, OSError, ValueError) as error:
                    got = (0, 0, [str(error)])
                if got == want:
                    passes += 1
                    print("ok - " + label)
                else:
                    failures += 1
                    wrong = next((i for i, (a, b) in enumerate(zip(got[2], want[2])) if a != b), None)
                    print("FAILED - %s: got %dx%d, want %dx%d, first wrong pixel %s" %
                          (label, got[0], got[1], want[0], want[1], wrong))
    print("%d passed, %d failed" % (passes, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
