#!/usr/bin/env python3
"""Writes the palettes shipped with the program (resources/data/064-palettes/palette_<name>.pal).

Each palette is the ".pal" file format: an XML document in UTF-8 whose root "Palette" carries the
attributes "Name", "Colors" (ARGB words in lower-case hex without leading zeros, comma-joined) and
"Indexes" (the display order). The layout follows the program's own XML writer, so a palette saved
by the program and one written here look alike.

Run: python3 resources/tools/palettes/make_palettes.py
"""

import colorsys
import os
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "064-palettes"))


def argb(r, g, b, a=255):
    return (a << 24) | (r << 16) | (g << 8) | b


def from_hsv(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h, s, v)
    return argb(round(r * 255), round(g * 255), round(b * 255))


def greys(n):
    return [argb(v, v, v) for v in (round(i * 255 / (n - 1)) for i in range(n))]


def ramp(h, s, n, v0=0.25, v1=1.0):
    return [from_hsv(h, s, v0 + (v1 - v0) * i / (n - 1)) for i in range(n)]


PALETTES = {
    "Greyscale": greys(8),
    "Primaries": [argb(255, 0, 0), argb(255, 255, 0), argb(0, 0, 255), argb(0, 0, 0), argb(255, 255, 255)],
    "Rainbow": [from_hsv(i / 12.0, 0.9, 0.95) for i in range(12)],
    "Earth": [argb(59, 40, 26), argb(101, 67, 33), argb(139, 94, 52), argb(181, 137, 85),
              argb(214, 190, 140), argb(110, 118, 62), argb(72, 84, 46), argb(160, 82, 45)],
    "Sea": ramp(0.56, 0.75, 7, 0.2, 0.95) + [argb(240, 248, 250)],
    "Pastel": [from_hsv(i / 8.0, 0.28, 0.97) for i in range(8)],
    "Sunset": [argb(44, 30, 70), argb(108, 44, 94), argb(184, 62, 84), argb(232, 110, 64),
               argb(248, 170, 72), argb(252, 222, 140)],
}


def write(name, colours):
    colors = ",".join(format(c, "x") for c in colours)
    indexes = ",".join(str(i) for i in range(len(colours)))
    text = ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
            "<Palette Name=%s Colors=%s Indexes=%s/>\r\n"
            % (quoteattr(name), quoteattr(colors), quoteattr(indexes)))
    path = os.path.join(OUT, "palette_%s.pal" % name)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, colours in PALETTES.items():
        write(name, colours)


if __name__ == "__main__":
    main()
