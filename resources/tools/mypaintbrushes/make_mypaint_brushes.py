#!/usr/bin/env python3
"""Makes the program's own MyPaint brushes, in the text form of the ".myb" format (one setting a
line: its base value, then "| input (x y) ..." sections), their descriptions and previews:

    /usr/bin/python3 resources/tools/mypaintbrushes/make_mypaint_brushes.py
writes resources/data/120-mypaint/:

- qlm_basic_01.myb, a round pen whose size follows the stroke's speed a little;
- qlm_basic_02.myb, a soft airbrush;
- qlm_basic_03.myb, a smudging round brush;
- <name>.xml (display name, category key "basic") and brushcategory_basic.xml;
- <name>_prev.png, 90 x 90 previews: a wavy stroke drawn with a mark of the brush's hardness.

The installed MyPaint set (Debian's mypaint-brushes) is read in place by the program, never copied.
"""

import math
import os

import numpy as np
from skimage import io

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "120-mypaint"))

BRUSHES = {
    "qlm_basic_01": ("Basic pen", 0.9, [
        "opaque 1.0",
        "opaque_multiply 0.0 | pressure (0.0 0.0) (0.015 0.0) (0.015 1.0) (1.0 1.0)",
        "opaque_linearize 0.9",
        "radius_logarithmic 1.2 | speed1 (0.0 0.0) (1.0 -0.15)",
        "hardness 0.9",
        "dabs_per_actual_radius 2.2",
        "slow_tracking 0.65",
        "speed1_slowness 0.04",
        "anti_aliasing 1.0",
    ]),
    "qlm_basic_02": ("Soft airbrush", 0.2, [
        "opaque 0.4",
        "opaque_linearize 0.6",
        "radius_logarithmic 2.4",
        "hardness 0.2",
        "dabs_per_actual_radius 4.0",
        "offset_by_random 0.1",
        "anti_aliasing 1.0",
    ]),
    "qlm_basic_03": ("Smudge round", 0.6, [
        "opaque 0.8",
        "radius_logarithmic 1.8",
        "hardness 0.6",
        "dabs_per_actual_radius 3.0",
        "smudge 0.6",
        "smudge_length 0.4",
        "anti_aliasing 1.0",
    ]),
}


def preview(hardness):
    size = 90
    img = np.zeros((size, size, 4), dtype=np.float64)
    img[..., :3] = 1.0
    img[..., 3] = 1.0
    ys, xs = np.mgrid[0:size, 0:size]
    paint = np.zeros((size, size))
    radius = 7.0
    for i in range(60):
        t = i / 59.0
        cx = 12 + t * 66
        cy = 45 + 18 * math.sin(t * 2 * math.pi)
        rr = ((xs + 0.5 - cx) ** 2 + (ys + 0.5 - cy) ** 2) / (radius * radius)
        opa = np.where(rr < hardness, rr + 1 - rr / hardness, hardness / (1 - hardness) * (1 - rr))
        opa = np.clip(np.where(rr > 1, 0, opa), 0, 1) * 0.35
        paint = paint + (1 - paint) * opa
    for c in range(3):
        img[..., c] = 1.0 - paint * (1.0 - [0.1, 0.1, 0.2][c])
    return (np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (shown, hardness, lines) in BRUSHES.items():
        with open(os.path.join(OUT, name + ".myb"), "w", encoding="utf-8") as f:
            f.write("# mypaint brush file\n# made by make_mypaint_brushes.py\nversion 2\n")
            f.write("\n".join(lines) + "\n")
        with open(os.path.join(OUT, name + ".xml"), "w", encoding="utf-8") as f:
            f.write("<brush>\n  <displayname>%s</displayname>\n  <category>basic</category>\n"
                    "  <description>%s</description>\n</brush>\n" % (shown, shown))
        io.imsave(os.path.join(OUT, name + "_prev.png"), preview(hardness), check_contrast=False)
    with open(os.path.join(OUT, "brushcategory_basic.xml"), "w", encoding="utf-8") as f:
        f.write("<brushcategory>\n  <displayname>basic</displayname>\n  <name>basic</name>\n"
                "  <description>The program's own brushes</description>\n</brushcategory>\n")


if __name__ == "__main__":
    main()
