#!/usr/bin/env python3
"""Writes the palettes shipped with the program (resources/data/064-palettes/palette_<name>.pal):
a few hand-made ones, the six harmony kinds around six base hues (stored as harmony palettes, laid
out as the colour tools lay them out), hue ramps, and palettes extracted from the sample
photograph with ImageMagick's colour reduction (`convert`, kept when it is missing).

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


HUES = [("Red", 0.0), ("Orange", 1 / 12.0), ("Yellow", 1 / 6.0), ("Green", 1 / 3.0), ("Blue", 2 / 3.0), ("Violet", 0.8)]


def harmony(kind, h):
    """The five colours of a harmony kind around a base hue, as the colour tools' default layouts."""
    wrap = lambda x: x % 1.0
    if kind == "Triad":
        return [from_hsv(wrap(h - 1 / 3), 1, 1), from_hsv(h, 1, 1), from_hsv(wrap(h + 1 / 3), 1, 1),
                from_hsv(h, 0.9, 1), from_hsv(wrap(h + 1 / 3), 0.9, 1)]
    if kind == "Complementary":
        return [from_hsv(h, 1, 1), from_hsv(h, 0.9, 1), from_hsv(h, 0.8, 1),
                from_hsv(wrap(h + 0.5), 0.8, 1), from_hsv(wrap(h + 0.5), 1, 1)]
    if kind == "Shades":
        return [from_hsv(h, 1, v) for v in (1.0, 0.75, 0.7, 0.45, 0.4)]
    if kind == "Analogous":
        return [from_hsv(wrap(h + k / 32.0), 1, 1) for k in (2, 1, 0, -1, -2)]
    if kind == "Monochromatic":
        return [from_hsv(h, min(1, 1 + o), min(1, 1 + o)) for o in (-0.2, -0.15, 0, 0.15, 0.2)]
    # Compound
    return [from_hsv(wrap(h + dh), s, 1) for dh, s in ((0, 1), (0.05, 0.5), (0.05, 0.8), (0.275, 0.5), (0.33, 0.8))]


HARMONY_KINDS = ["Triad", "Complementary", "Shades", "Analogous", "Monochromatic", "Compound"]


def extracted(count):
    """The sample photograph reduced to `count` colours, darkest first; None without ImageMagick."""
    import re
    import shutil
    import subprocess
    convert = shutil.which("convert")
    photo = os.path.normpath(os.path.join(HERE, "..", "..", "data", "000-startup", "sample.jpg"))
    if convert is None or not os.path.exists(photo):
        return None
    out = subprocess.run([convert, photo, "-resize", "96x96", "-colors", str(count), "-unique-colors", "-depth", "8", "txt:-"],
                         check=True, capture_output=True, text=True).stdout
    colours = [argb(int(r), int(g), int(b)) for r, g, b in re.findall(r"\((\d+),(\d+),(\d+)", out)]
    return sorted(colours, key=lambda c: ((c >> 16) & 255) * 299 + ((c >> 8) & 255) * 587 + (c & 255) * 114)


def write(name, colours, kind=None):
    colors = ",".join(format(c, "x") for c in colours)
    indexes = ",".join(str(i) for i in range(len(colours)))
    body = "/>" if kind is None else ">\r\n  <Harmony Type=%s Colors=%s/>\r\n</Palette>" % (quoteattr(kind), quoteattr(colors))
    text = ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
            "<Palette Name=%s Colors=%s Indexes=%s%s\r\n"
            % (quoteattr(name), quoteattr(colors), quoteattr(indexes), body))
    path = os.path.join(OUT, "palette_%s.pal" % name.replace(" ", "_"))
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, colours in PALETTES.items():
        write(name, colours)
    for kind in HARMONY_KINDS:
        for hue_name, h in HUES:
            write("%s %s" % (kind, hue_name), harmony(kind, h), kind)
    for i in range(12):
        write("Ramp %02d" % (i + 1), ramp(i / 12.0, 0.8, 6, 0.2, 1.0))
    for count in range(4, 19):
        colours = extracted(count)
        if colours is not None:
            write("Sample Photo %d" % count, colours)


if __name__ == "__main__":
    main()
