#!/usr/bin/env python3
"""Makes the built-in brush tips: grey artwork whose brightness (its red channel) is the coverage of
the paint, white where the brush lays paint, black where it lays none.

Each family is one recipe of ImageMagick's procedural images, seeded per tip, so every tip is
reproducible:

    python3 resources/tools/brushtips/make_brush_tips.py
writes resources/data/112-brushes/brush_<Family>-<NN>.jpg.

- "Paint_Brush_01", 9 tips of 64 x 192: a bristle mark, streaks along its length, soft ends;
- "Chalk_01", 15 tips of 64 x 160: a grainy mark with broken edges;
- "Regular_Dots_01", 4 tips of 64 x 64: round dots, hard to soft.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "112-brushes"))

FAMILIES = [("Paint_Brush_01", 9, 64, 192), ("Chalk_01", 15, 64, 160), ("Regular_Dots_01", 4, 64, 64)]


def recipe(family, n, w, h):
    seed = ["-seed", str(4000 + 53 * n + 11 * len(family))]
    size = "%dx%d" % (w, h)
    if family == "Paint_Brush_01":
        # Streaks along the length (a few rows of noise stretched along y), shaped by a rounded mark with soft ends.
        return seed + ["-size", "%dx%d" % (w, 4 + n % 3), "xc:gray50", "+noise", "Random", "-colorspace", "Gray",
                       "-resize", size + "!", "-auto-level", "-level", "%d%%,90%%" % (10 + 2 * n),
                       "(", "-size", size, "xc:black", "-fill", "white", "-draw",
                       "roundrectangle %d,%d %d,%d %d,%d" % (4 + n % 3, 6 + n, w - 5 - (n * 2) % 5, h - 8 - n, 20, 40),
                       "-blur", "0x%d" % (4 + n % 4), ")",
                       "-compose", "Multiply", "-composite"]
    if family == "Chalk_01":
        # Grain thresholded inside a ragged mark.
        return seed + ["-size", size, "xc:gray50", "+noise", "Random", "-colorspace", "Gray",
                       "-blur", "0x0.7", "-auto-level", "-threshold", "%d%%" % (30 + 2 * n),
                       "(", "-size", size, "plasma:fractal", "-colorspace", "Gray", "-blur", "0x6",
                       "(", "-size", size, "xc:black", "-fill", "white", "-draw",
                       "ellipse %d,%d %d,%d 0,360" % (w // 2, h // 2, w // 2 - 4 - n % 4, h // 2 - 6 - n % 5),
                       "-blur", "0x5", ")",
                       "-compose", "Multiply", "-composite", "-auto-level", "-threshold", "35%", ")",
                       "-compose", "Multiply", "-composite", "-blur", "0x0.5"]
    # Regular dots: a disc with an edge from hard to soft.
    return ["-size", size, "xc:black", "-fill", "white", "-draw",
            "circle %d,%d %d,%d" % (w // 2, h // 2, w // 2, 6), "-blur", "0x%d" % (1 + 3 * (n - 1))]


def main():
    os.makedirs(OUT, exist_ok=True)
    for family, count, w, h in FAMILIES:
        for n in range(1, count + 1):
            out = os.path.join(OUT, "brush_%s-%02d.jpg" % (family, n))
            args = ["convert"] + recipe(family, n, w, h) + ["-resize", "%dx%d!" % (w, h), "-colorspace", "Gray",
                    "-strip", "-quality", "90", out]
            subprocess.run(args, check=True)


if __name__ == "__main__":
    main()
