#!/usr/bin/env python3
"""Makes the publish dialog's reference images from the sample photograph: square crops of
different parts of it (and two of its mirror images), each 256 x 256, on which a style is rendered
for its thumbnail. The dialog lists every resource whose name begins with "refimage":

    python3 resources/tools/referenceimages/make_reference_images.py
writes resources/data/104-publishing/refimage <NN>.jpg (needs ImageMagick's convert).
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
SAMPLE = os.path.join(DATA, "000-startup", "sample.jpg")
OUT = os.path.join(DATA, "104-publishing")
SIDE = 256

# (gravity of the crop, square side as a fraction of the photograph's shorter side, extra operations)
CROPS = [
    ("Center", 1.0, []),
    ("NorthWest", 0.6, []),
    ("NorthEast", 0.6, []),
    ("SouthWest", 0.6, []),
    ("SouthEast", 0.6, []),
    ("Center", 0.4, []),
    ("North", 0.5, ["-flop"]),
    ("South", 0.5, ["-flop"]),
]


def size_of(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    w, h = out.split()
    return int(w), int(h)


def main():
    os.makedirs(OUT, exist_ok=True)
    w, h = size_of(SAMPLE)
    for i, (gravity, fraction, extra) in enumerate(CROPS, start=1):
        side = int(min(w, h) * fraction)
        target = os.path.join(OUT, "refimage %02d.jpg" % i)
        subprocess.run(["convert", SAMPLE, "-gravity", gravity, "-crop", "%dx%d+0+0" % (side, side), "+repage",
                        "-resize", "%dx%d!" % (SIDE, SIDE)] + extra + ["-strip", "-quality", "88", target], check=True)


if __name__ == "__main__":
    main()
