#!/usr/bin/python3
"""Draws the program icon (a sheet with the letters BID) and the hidden picture of the main
window (a cat's face) as 32 x 32 XPM files in the 16 colours of the classic VGA palette."""

import math
from pathlib import Path

PALETTE = {
    ".": "None",  # transparent
    "k": "#000000", "r": "#800000", "g": "#008000", "y": "#808000",
    "b": "#000080", "m": "#800080", "c": "#008080", "s": "#C0C0C0",
    "d": "#808080", "R": "#FF0000", "G": "#00FF00", "Y": "#FFFF00",
    "B": "#0000FF", "M": "#FF00FF", "C": "#00FFFF", "w": "#FFFFFF",
}

SIZE = 32

FONT = {  # 5 x 7
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
}


def blank():
    return [["."] * SIZE for _ in range(SIZE)]


def icon():
    px = blank()
    left, top, right, bottom, fold = 5, 2, 26, 29, 6
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x > right - fold + (y - top) and y < top + fold:
                continue  # the folded corner is cut away
            edge = x in (left, right) or y in (top, bottom)
            px[y][x] = "k" if edge else "w"
    for i in range(fold + 1):  # the fold's diagonal and its grey back
        px[top + i][right - fold + i] = "k"
        for x in range(right - fold, right - fold + i):
            px[top + i][x] = "s" if px[top + i][x] != "k" else "k"
    for x in range(right - fold, right + 1):
        px[top + fold][x] = "k"
    for y in range(top, top + fold + 1):
        px[y][right - fold] = "k"
    for y in range(top + fold + 1, bottom):  # shadow along the right edge
        px[y][right - 1] = "s"
    colours = {"B": "b", "I": "R", "D": "b"}
    x0, y0 = 8, 11
    for n, letter in enumerate("BID"):
        for dy, row in enumerate(FONT[letter]):
            for dx, bit in enumerate(row):
                if bit == "#":
                    px[y0 + dy][x0 + n * 6 + dx] = colours[letter]
    for y in (21, 24, 27):  # lines of "text" under the letters
        for x in range(8, 24 if y != 27 else 18):
            px[y][x] = "d" if (x // 3) % 4 != 3 else "w"
    return px


def cat():
    px = blank()
    cx, cy = 15.5, 17.5

    def inside_ellipse(x, y, ex, ey, rx, ry):
        return ((x - ex) / rx) ** 2 + ((y - ey) / ry) ** 2 <= 1.0

    def inside_triangle(x, y, a, b, c):
        def side(p, q):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
        s1, s2, s3 = side(a, b), side(b, c), side(c, a)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

    ears = [((5, 2), (4, 15), (14, 9)), ((26, 2), (27, 15), (17, 9))]
    inner = [((6, 5), (6, 12), (11, 9)), ((25, 5), (25, 12), (20, 9))]
    for y in range(SIZE):
        for x in range(SIZE):
            p = (x + 0.5, y + 0.5)
            head = inside_ellipse(p[0], p[1], cx + 0.5, cy, 13, 11)
            ear = any(inside_triangle(p[0], p[1], *t) for t in ears)
            if head or ear:
                px[y][x] = "Y"
            if any(inside_triangle(p[0], p[1], *t) for t in inner):
                px[y][x] = "M"
    # Outline: every coloured pixel next to a transparent one.
    outline = []
    for y in range(SIZE):
        for x in range(SIZE):
            if px[y][x] == ".":
                continue
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if not (0 <= nx < SIZE and 0 <= ny < SIZE) or px[ny][nx] == ".":
                    outline.append((x, y))
                    break
    for x, y in outline:
        px[y][x] = "k"
    for ex in (10, 21):  # eyes: green with a black slit and a white glint
        for y in range(13, 18):
            for x in range(ex - 2, ex + 2):
                if inside_ellipse(x + 0.5, y + 0.5, ex, 15.5, 2.2, 2.6):
                    px[y][x] = "G"
        for y in range(13, 18):
            px[y][ex] = "k"
        px[14][ex - 1] = "w"
    for x, y in ((15, 19), (16, 19), (15, 20), (16, 20)):  # nose
        px[y][x] = "R"
    for x, y in ((15, 21), (16, 21), (14, 22), (17, 22), (13, 22), (18, 22)):  # mouth
        px[y][x] = "k"
    for y, x0, x1 in ((19, 3, 11), (21, 3, 11), (19, 20, 28), (21, 20, 28)):  # whiskers
        for x in range(x0, x1):
            if px[y][x] != "k" or x in (3, 28):
                px[y][x] = "s" if px[y][x] == "Y" else px[y][x]
    for x, y in ((8, 20), (23, 20), (7, 20), (24, 20)):  # cheeks
        px[y][x] = "R"
    return px


def xpm(name, px):
    used = sorted({c for row in px for c in row})
    lines = [f'"{SIZE} {SIZE} {len(used)} 1",']
    lines += [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += [f'"{"".join(row)}",' for row in px]
    lines[-1] = lines[-1].rstrip(",")
    return "/* XPM */\nstatic const char* " + name + "[] = {\n" + "\n".join(lines) + "\n};\n"


def main():
    here = Path(__file__).resolve().parent
    (here / "icon.xpm").write_text(xpm("tavo_icon", icon()))
    (here / "omake.xpm").write_text(xpm("tavo_omake", cat()))


if __name__ == "__main__":
    main()
