"""Other programs' readers of picture files, each giving (width, height, [(r, g, b)])."""
import subprocess

from PIL import Image


def write_bid(path, width, height, rows):
    line = b"%5d%4d Bit Image Data" % (width, height)
    with open(path, "wb") as f:
        f.write(line.ljust(32, b"\r") + rows)


def expected_pixels(width, height, rows, back, fore):
    """The picture as other programs must show it: the rounded width, row by row from the top."""
    rounded = (width + 7) // 8 * 8
    row_bytes = rounded // 8
    out = []
    for y in range(height):
        row = rows[y * row_bytes:(y + 1) * row_bytes]
        for x in range(rounded):
            out.append(fore if row[x >> 3] & (0x80 >> (x & 7)) else back)
    return rounded, height, out


def pnm_header(data):
    """The header fields of a binary PBM, PGM or PPM and where its raster starts."""
    tokens, at = [], 0
    while len(tokens) < (3 if data[:2] == b"P4" else 4):
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        tokens.append(data[start:at])
    return tokens, at + 1


def parse_pnm(data):
    """A binary PBM, PGM or PPM of any maxval."""
    tokens, at = pnm_header(data)
    body = data[at:]
    kind, w, h = tokens[0], int(tokens[1]), int(tokens[2])
    if kind == b"P4":
        stride = (w + 7) // 8
        return w, h, [(0, 0, 0) if body[y * stride + (x >> 3)] & (0x80 >> (x & 7)) else
                      (255, 255, 255) for y in range(h) for x in range(w)]
    maxval = int(tokens[3])
    if maxval > 255:
        raise ValueError("16-bit PNM")
    scale = lambda v: v * 255 // maxval
    if kind == b"P5":
        return w, h, [(scale(v),) * 3 for v in body[:w * h]]
    return w, h, [tuple(scale(v) for v in body[i:i + 3]) for i in range(0, 3 * w * h, 3)]


def read_pillow(path):
    img = Image.open(path).convert("RGB")
    return img.width, img.height, list(img.getdata())


def read_imagemagick(path):
    return parse_pnm(subprocess.run(["convert-im6.q16", path, "-depth", "8", "ppm:-"],
                                    check=True, capture_output=True).stdout)


def read_netpbm(path):
    tool = "pngtopnm" if path.endswith(".png") else "bmptopnm"
    return parse_pnm(subprocess.run([tool, path], check=True, capture_output=True).stdout)


READERS = {"ImageMagick": read_imagemagick, "netpbm": read_netpbm, "Pillow": read_pillow}
