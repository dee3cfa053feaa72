#!/usr/bin/python3
"""Printing as a person does it on a real X server with a window manager: Ctrl+P, Enter, and
the page comes out of a cups-pdf printer on a CUPS server of the test's own. The document TAVO
sent (from the server's spool) and the page cups-pdf made are read back with pdfimages: each
holds the picture as one one-bit image of its own size, pixel for pixel, also for a picture
wider than the page; a coloured picture comes out in exactly its two colours, and one printed
in several bands of rows shows whole at its place and scale on the rendered page. The window's
outer size never changes meanwhile. The largest picture prints in a TAVO held to 1.2 GB of
address space, or is refused with a message, and TAVO goes on with its temporary picture."""
import os
import subprocess
import sys
import tempfile
import threading

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop  # noqa: E402
from desktop import click, check, key, skip, summary, wait_for, window_titled  # noqa: E402
from private_cups import PrivateCups  # noqa: E402

TAVO = sys.argv[1]
TWIPS = 15  # twips a pixel at 96 dpi
BLUE, LIGHT_YELLOW = (0, 0, 255), (255, 255, 224)


def foreground(x, y):
    return (x * 7 + y * 3) % 5 < 2 or x == y


def write_bid(path, width, height):
    stride = (width + 7) // 8
    rows = bytearray(stride * height)
    for y in range(height):
        for x in range(width):
            if foreground(x, y):
                rows[y * stride + x // 8] |= 0x80 >> (x % 8)
    with open(path, "wb") as f:
        f.write((b"%5d%4d Bit Image Data" % (width, height)).ljust(32, b"\r") + bytes(rows))


CELL = 128  # the side of a square of the chequerboard, in picture pixels


def chequer(x, y):
    return (x // CELL + y // CELL) % 2 == 0


def write_chequerboard_bid(path, width, height):
    """The chequerboard of CELL pixels a side, written a row pattern at a time."""
    stride = (width + 7) // 8
    patterns = []
    for phase in (0, 1):
        row = bytearray(stride)
        for x in range(width):
            if chequer(x, phase * CELL):
                row[x // 8] |= 0x80 >> (x % 8)
        patterns.append(bytes(row))
    with open(path, "wb") as f:
        f.write((b"%5d%4d Bit Image Data" % (width, height)).ljust(32, b"\r"))
        f.write(b"".join(patterns[(y // CELL) % 2] for y in range(height)))


def images(pdf):
    """(width, height, bits per component) of each image pdfimages lists."""
    out = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout
    rows = [line.split() for line in out.splitlines()[2:]]
    return [(int(r[3]), int(r[4]), int(r[7])) for r in rows if len(r) >= 13]


def wrong_pixels(pdf, folder, width, height):
    """How many pixels of the first image pdfimages extracts differ from the picture (black
    foreground on white)."""
    prefix = os.path.join(folder, "extracted")
    subprocess.run(["pdfimages", "-png", pdf, prefix], check=True)
    image = Image.open(prefix + "-000.png").convert("L")
    if image.size != (width, height):
        return width * height
    data = image.load()
    return sum((data[x, y] < 128) != foreground(x, y) for y in range(height) for x in range(width))


def at_twips(twips):
    return round(twips / TWIPS)


def pick_colours(main):
    """Blue on light yellow, picked in the colour window (presets row 7 column 1 for FORE and
    row 4 column 3 for BACK); whether the window closed on Enter."""
    key(main, "ctrl+c")
    box = window_titled(lambda t: t == "表示色変更")
    if box is None:
        return False
    for option, (row, column) in ((1080, (7, 1)), (120, (4, 3))):
        click(box[0], at_twips(option) + 10, at_twips(128))
        click(box[0], at_twips(120 + 600 * (column - 1)) + 16, at_twips(240 * row) + 8)
    # The window manager may hold clicks back, but not keys: Enter waits until the preview's
    # background shows the last click's colour.
    preview = (at_twips(2040) + 4, at_twips(1560) + 4)
    if not desktop.wait_for_screen(box[0], lambda s: s.getpixel(preview) == LIGHT_YELLOW):
        return False
    key(box[0], "Return")
    return desktop.no_window_titled(lambda t: t == "表示色変更")


def wrong_colours(pdf, folder, width, height):
    """How many pixels of the picture on the rendered page are not exactly blue where it has
    its foreground and light yellow elsewhere. At 384 dpi a picture pixel is 4 x 4 page pixels,
    which poppler draws without smoothing; the picture starts at the first coloured pixel."""
    prefix = os.path.join(folder, os.path.basename(pdf) + ".page")
    subprocess.run(["pdftoppm", "-r", "384", "-singlefile", "-png", pdf, prefix], check=True)
    page = Image.open(prefix + ".png").convert("RGB")
    box = Image.eval(page, lambda v: 255 - v).getbbox()
    if box is None:
        return width * height
    data = page.load()
    return sum(data[box[0] + 4 * x + 2, box[1] + 4 * y + 2] !=
               (BLUE if foreground(x, y) else LIGHT_YELLOW)
               for y in range(height) for x in range(width))


def coloured_picture_printed(cups, tmp):
    """Blue on light yellow: TAVO's document holds the picture's colour image and its one-bit
    mask, both of its size, losslessly, and the page shows exactly its two colours at its
    pixels."""
    width, height = 64, 40
    prog, folder = start_on_picture(cups, tmp, "coloured", width, height)
    try:
        printout = printed(cups, prog, "coloured", coloured=True)
        if not printout:
            return
        document, page = printout
        # Ghostscript, which makes cups-pdf's page, merges the mask into the image.
        for what, pdf, want in (("the document TAVO sent", document, 2),
                                ("the page cups-pdf made", page, 1)):
            out = subprocess.run(["pdfimages", "-list", pdf], capture_output=True,
                                 text=True).stdout
            listed = [(r[2], int(r[3]), int(r[4]), int(r[7]), r[8])
                      for r in (line.split() for line in out.splitlines()[2:]) if len(r) >= 13]
            check("coloured: %s holds a lossless image of %d x %d%s (got %s)"
                  % (what, width, height, " and its one-bit mask" * (want - 1), listed),
                  len(listed) == want and listed[0][1:3] == (width, height) and
                  listed[0][4] != "jpeg" and
                  listed[1:] == [("mask", width, height, 1, "image")] * (want - 1))
            wrong = wrong_colours(pdf, folder, width, height)
            check("coloured: %s shows the picture in exactly its two colours (%d wrong)"
                  % (what, wrong), wrong == 0)
    finally:
        prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO - "))


def misplaced_squares(pdf, folder, width, height):
    """The page rendered at 72 dpi against the chequerboard at its place and scale: the
    picture's box (where the page is not white) must have the picture's proportions, and the
    middle of every whole square in it the square's colour. Returns the squares that differ
    (or a message), and the box."""
    prefix = os.path.join(folder, os.path.basename(pdf) + ".page")
    subprocess.run(["pdftoppm", "-r", "72", "-singlefile", "-png", pdf, prefix], check=True)
    page = Image.open(prefix + ".png").convert("RGB")
    box = Image.eval(page, lambda v: 255 - v).getbbox()
    if box is None:
        return ["an empty page"], box
    box_width, box_height = box[2] - box[0], box[3] - box[1]
    if abs(box_width * height - box_height * width) > 2 * max(width, height):
        return ["a box of %d x %d pt" % (box_width, box_height)], box
    data = page.load()
    wrong = []
    for row in range(height // CELL):
        for column in range(width // CELL):
            x = box[0] + (column + 0.5) * CELL * box_width / width
            y = box[1] + (row + 0.5) * CELL * box_height / height
            red, _, blue = data[int(x), int(y)]
            shown = red < 128 and blue > 128  # blue rather than light yellow
            if shown != chequer(column * CELL, row * CELL):
                wrong.append((column, row))
    return wrong, box


def banded_picture_printed(cups, tmp):
    """A coloured picture of a few million pixels goes to the printer in bands of rows; on the
    rendered page they join into the whole picture at its place and scale."""
    width, height = 2048, 2600  # two bands of coloured rows
    prog, folder = start_on_picture(cups, tmp, "banded", width, height, write_chequerboard_bid)
    try:
        printout = printed(cups, prog, "banded", coloured=True)
        if not printout:
            return
        document, page = printout
        bands = [size for size in images(document) if size[0] == width]  # an image and a mask each
        check("banded: the document TAVO sent holds the picture in several bands (%s)" % bands,
              len(bands) > 2 and sum(size[1] for size in bands) == 2 * height)
        for what, pdf in (("the document TAVO sent", document), ("the page cups-pdf made", page)):
            wrong, box = misplaced_squares(pdf, folder, width, height)
            check("banded: %s shows every square of the picture at its place and scale (box %s, "
                  "wrong %s)" % (what, box, wrong[:8]), not wrong)
    finally:
        prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO - "))


def outer_size(window_id):
    """The window's outer size, frame included."""
    return desktop.outer_rectangle(window_id, 5)[2:]


class SizeWatch:
    """The outer sizes the window takes while it is watched."""

    def __init__(self, window_id):
        self.window_id, self.sizes, self.done = window_id, set(), threading.Event()
        self.thread = threading.Thread(target=self.watch)

    def watch(self):
        while not self.done.wait(0.02):
            self.sizes.add(outer_size(self.window_id))

    def __enter__(self):
        self.sizes.add(outer_size(self.window_id))
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.thread.join()


def placed(main, what):
    """Waits until the window stands where the program places it on a first run: until the
    window manager has framed it, the program sizes it by a guess of the frame, so its size is
    watched from then on."""
    first = desktop.first_run_placement(desktop.work_area())
    if not check("%s: the window stands where the program places it" % what,
                 wait_for(lambda: desktop.outer_rectangle(main) == first)):
        print("  it is %s" % (desktop.outer_rectangle(main),), flush=True)


def print_page(cups, main, what):
    """Ctrl+P and Enter; the new document in the spool and the new page of cups-pdf."""
    documents, pages = len(cups.documents()), len(cups.pages_printed())
    placed(main, what)
    with SizeWatch(main) as watch:
        key(main, "ctrl+p")
        box = window_titled(lambda t: t == "BID印刷")
        if not check("%s: Ctrl+P asks before printing" % what, box is not None):
            return None, None
        key(box[0], "Return")
        document = wait_for(lambda: cups.documents()[documents:], 60)
        # cups-pdf writes its page in steps: it is there once it reads as a PDF with images.
        page = wait_for(lambda: [p for p in cups.pages_printed()[pages:] if images(p)], 60)
        after = outer_size(main)
    check("%s: the window's outer size stays %s during and after the print (saw %s)"
          % (what, after, sorted(watch.sizes)), watch.sizes == {after})
    if not check("%s: the job reaches the printer" % what, document and page):
        print(cups.log())
        return None, None
    return document[0], page[0]


def start_on_picture(cups, tmp, name, width, height, write=write_bid):
    """TAVO on a new picture in a folder of its own, which is also its temporary folder, printing
    to the private CUPS server; and that folder."""
    folder = os.path.join(tmp, name)
    os.mkdir(folder)
    write(os.path.join(folder, "PIC.BID"), width, height)
    env = cups.env(dict(os.environ, TMP=folder))
    env.pop("TEMP", None)
    return desktop.Program([TAVO, os.path.join(folder, "PIC.BID")], env), folder


def printed(cups, prog, name, coloured=False):
    """Waits for TAVO's window, picks blue on light yellow where asked and prints: the document
    TAVO sent and the page cups-pdf made, or None once a check has said what went wrong."""
    found = window_titled(lambda t: t.startswith("TAVO - "))
    if not check("%s: the picture opens in a window" % name, found is not None):
        prog.explain()
        return None
    main = found[0]
    if coloured and not check("%s: blue on light yellow is picked" % name, pick_colours(main)):
        prog.explain()
        return None
    document, page = print_page(cups, main, name)
    if not document:
        prog.explain()
        return None
    return document, page


def picture_printed(cups, tmp, name, width, height):
    prog, folder = start_on_picture(cups, tmp, name, width, height)
    try:
        printout = printed(cups, prog, name)
        if not printout:
            return
        document, page = printout
        want = (width, height, 1)
        for what, pdf in (("the document TAVO sent", document), ("the page cups-pdf made", page)):
            listed = images(pdf)
            check("%s: %s holds one one-bit image of %d x %d (got %s)"
                  % (name, what, want[0], want[1], listed), listed == [want])
            wrong = wrong_pixels(pdf, folder, width, height)
            check("%s: the image of %s is the picture pixel for pixel (%d wrong)"
                  % (name, what, wrong), wrong == 0)
        check("%s: TAVO is still running" % name, prog.running())
    finally:
        prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO - "))


def largest_under_a_memory_limit(cups, tmp):
    """The largest picture printed by a TAVO held to 1.2 GB of address space: the job reaches
    the printer (or TAVO says it has no memory), and TAVO goes on as it was."""
    folder = os.path.join(tmp, "largest")
    os.mkdir(folder)
    path = os.path.join(folder, "PIC.BID")
    with open(path, "wb") as f:
        f.write(b"999999999 Bit Image Data".ljust(32, b"\r"))
        f.truncate(32 + 12500 * 9999)  # the rows are a hole, read as zeros
    env = cups.env(dict(os.environ, TMP=folder))
    env.pop("TEMP", None)
    prog = desktop.Program(["prlimit", "--as=1200000000", TAVO, path], env)
    try:
        found = window_titled(lambda t: t.startswith("TAVO - "), 120)
        if not check("largest: the picture opens under the limit", found is not None):
            prog.explain()
            return
        main = found[0]
        documents = len(cups.documents())
        placed(main, "largest")
        with SizeWatch(main) as watch:
            key(main, "ctrl+p")
            box = window_titled(lambda t: t == "BID印刷")
            if not check("largest: Ctrl+P asks before printing", box is not None):
                return
            key(box[0], "Return")
            # Either the document arrives, or a message says there is no memory for it.
            outcome = wait_for(lambda: ("sent" if cups.documents()[documents:] else
                                        "refused" if window_titled(lambda t: t == "TAVO", 0)
                                        else None), 120)
        # The message comes once the print has given up: a job would be in the spool by now.
        sent_anyway = outcome == "refused" and cups.documents()[documents:]
        cups.run("cancel", "-a")  # the printer need not render a page of 10^9 pixels
        check("largest: the print is sent or refused for want of memory (%s)" % outcome,
              outcome is not None)
        check("largest: a refused print sends no part of the page", not sent_anyway)
        check("largest: TAVO goes on", prog.running())
        check("largest: the window's outer size never changed (saw %s)" % sorted(watch.sizes),
              len(watch.sizes) == 1)
        temporaries = [n for n in os.listdir(folder) if n.startswith("~TV")]
        check("largest: the temporary picture is still there (%s)" % temporaries,
              len(temporaries) == 1 and
              os.path.getsize(os.path.join(folder, temporaries[0])) == 62 + 12500 * 9999)
    finally:
        prog.kill()
        desktop.no_window_titled(lambda t: t.startswith("TAVO - "))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        cups = PrivateCups()
        try:
            why = cups.start()
            if why:
                skip("printing on a private CUPS server", why)
                return summary()
            picture_printed(cups, tmp, "natural", 64, 40)
            picture_printed(cups, tmp, "wide", 2000, 200)
            coloured_picture_printed(cups, tmp)
            banded_picture_printed(cups, tmp)
            if desktop.sanitized(TAVO):
                skip("printing the largest picture under a limit", "the sanitizer reserves "
                     "more address space than the limit allows")
            else:
                largest_under_a_memory_limit(cups, tmp)
        finally:
            cups.stop()
    return summary()


if __name__ == "__main__":
    sys.exit(main())
