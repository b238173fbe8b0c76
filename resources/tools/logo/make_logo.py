#!/usr/bin/env python3
"""Makes the program's logo, drawn on the splash screen and in the about box: the name in light
letters beside a quill stroke on a transparent ground, 420 x 110, with ImageMagick:

    python3 resources/tools/logo/make_logo.py
writes resources/data/000-startup/QLM3-logo.png.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "000-startup"))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def main():
    os.makedirs(OUT, exist_ok=True)
    target = os.path.join(OUT, "QLM3-logo.png")
    args = ["convert", "-size", "420x110", "xc:none",
            # the quill: a curved orange vane with a dark shaft
            "-fill", "#ffa500", "-stroke", "#cc7a00", "-strokewidth", "2",
            "-draw", "path 'M 18,96 C 30,40 60,14 92,8 C 78,36 62,64 30,92 Z'",
            "-fill", "none", "-stroke", "#f0f0f0", "-strokewidth", "3",
            "-draw", "path 'M 14,102 C 40,70 64,40 92,8'",
            # the name and the version
            "-stroke", "none", "-fill", "#e8e8e8", "-font", FONT, "-pointsize", "52",
            "-annotate", "+110+70", "Quillmont",
            "-fill", "#ffa500", "-pointsize", "30", "-annotate", "+382+48", "3",
            "-strip", "PNG32:" + target]
    subprocess.run(args, check=True)


if __name__ == "__main__":
    main()
