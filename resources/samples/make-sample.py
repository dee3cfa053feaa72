#!/usr/bin/python3
"""Draws the bundled sample picture and writes it as a BID file.

The picture is a small drawing with text: a framed sheet with a house, a sun and the
words "TAVO" and "BIDビューア", one bit a pixel, foreground = 1.
"""
import sys

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 500, 300  # 500 is rounded up to 504 by the viewer
GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


def draw():
    img = Image.new("1", (WIDTH, HEIGHT), 0)
    d = ImageDraw.Draw(img)
    d.rectangle([4, 4, WIDTH - 5, HEIGHT - 5], outline=1, width=3)
    # a house
    d.polygon([(40, 170), (120, 90), (200, 170)], outline=1, fill=0)
    d.line([(40, 170), (120, 90), (200, 170)], fill=1, width=4)
    d.rectangle([60, 170, 180, 270], outline=1, width=4)
    d.rectangle([105, 215, 135, 270], fill=1)
    d.rectangle([72, 185, 95, 205], outline=1, width=2)
    d.rectangle([145, 185, 168, 205], outline=1, width=2)
    # the sun with rays
    d.ellipse([200, 30, 250, 80], outline=1, width=3)
    for dx, dy in [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)]:
        d.line([(225 + 32 * dx, 55 + 32 * dy), (225 + 44 * dx, 55 + 44 * dy)], fill=1, width=2)
    # a hatched ground line
    d.line([(12, 272), (WIDTH - 13, 272)], fill=1, width=2)
    for x in range(16, WIDTH - 16, 12):
        d.line([(x, 274), (x - 8, 284)], fill=1)
    d.text((270, 100), "TAVO", font=ImageFont.truetype(GOTHIC, 64), fill=1)
    d.text((270, 190), "BIDビューア", font=ImageFont.truetype(GOTHIC, 30), fill=1)
    return img


def bid_bytes(img):
    width = (img.width + 7) // 8 * 8
    row_bytes = width // 8
    line = b"%5d%4d Bit Image Data" % (img.width, img.height)
    header = (line + b"\r\n").ljust(32, b"\x1a")
    rows = bytearray()
    px = img.load()
    for y in range(img.height):
        for bx in range(row_bytes):
            byte = 0
            for bit in range(8):
                x = bx * 8 + bit
                if x < img.width and px[x, y]:
                    byte |= 0x80 >> bit
            rows.append(byte)
    return header + bytes(rows)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "tavo-sample.bid"
    with open(out, "wb") as f:
        f.write(bid_bytes(draw()))
