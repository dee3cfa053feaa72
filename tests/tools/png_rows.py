#!/usr/bin/python3
"""Writes the rows of a one-bit grey PNG as a PBM (1 black), inflating its data a piece at a
time with zlib, so that a picture of any size is read in little memory. Only the unfiltered
rows this reader needs are taken; anything else is an error."""
import struct
import sys
import zlib

INVERT = bytes(255 - b for b in range(256))  # a grey PNG's 1 is white


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    at, inflate, pending, out = 8, zlib.decompressobj(), b"", sys.stdout.buffer
    width = height = stride = 0
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if zlib.crc32(data[at + 4:at + 8 + size]) != struct.unpack(">I", data[at + 8 + size:at + 12 + size])[0]:
            sys.exit("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (1, 0):
                sys.exit("not a one-bit grey PNG")
            stride = (width + 7) // 8
            out.write(b"P4\n%d %d\n" % (width, height))
        elif kind == b"IDAT":
            pending += inflate.decompress(body)
            rows = len(pending) // (stride + 1)
            for y in range(rows):
                row = pending[y * (stride + 1):(y + 1) * (stride + 1)]
                if row[0] != 0:
                    sys.exit("a filtered row")
                out.write(row[1:].translate(INVERT))
            pending = pending[rows * (stride + 1):]
        at += 12 + size
    if pending or not inflate.eof:
        sys.exit("the image data does not end with the last row")


if __name__ == "__main__":
    main()
