#!/usr/bin/python3
"""OpenCV's side of the gdi comparison, single-threaded, on the pages written by
gdi_write_page as 8-bit pixels: prints "name milliseconds" lines, the median of several runs.

usage: cv2_side.py PAGES_DIR
"""
import statistics
import sys
import time

import cv2
import numpy as np

FACTORS = ["0.25", "0.33", "0.5", "0.67", "2"]


def median_ms(run, prepare=lambda: None, min_runs=5, min_seconds=0.5):
    times = []
    started = time.perf_counter()
    while len(times) < min_runs or time.perf_counter() - started < min_seconds:
        argument = prepare()
        t = time.perf_counter()
        run(argument)
        times.append(time.perf_counter() - t)
    return statistics.median(times) * 1000.0


def load(pages, dpi):
    image = cv2.imread("%s/page%d.pbm" % (pages, dpi), cv2.IMREAD_GRAYSCALE)
    if image is None:
        sys.exit("cv2_side.py: cannot read the page at %d dpi" % dpi)
    return image


def main():
    cv2.setNumThreads(1)
    pages = sys.argv[1]
    for dpi in (300, 1200):
        image = load(pages, dpi)
        height, width = image.shape
        for factor in FACTORS:
            # The factor as the single-precision value the program passes, the size rounded
            # half to even like ours.
            z = float(np.float32(factor))
            size = (int(round(width * z)), int(round(height * z)))
            ms = median_ms(lambda _: cv2.resize(image, size, interpolation=cv2.INTER_NEAREST))
            print("zoom/%ddpi/%s %.3f" % (dpi, factor, ms))
        # The background is white (255) and everything drawn is black (0); a fill with zero
        # tolerance from the corner fills the same 4-connected area as a boundary fill.
        work = image.copy()

        def refill():
            np.copyto(work, image)
            return work

        ms = median_ms(lambda img: cv2.floodFill(img, None, (0, 0), 0, flags=4), refill)
        print("floodfill/%ddpi %.3f" % (dpi, ms))


main()
