#!/usr/bin/env python3
"""Makes the texture tiled behind the menu bar and the toolbars: a 128 x 128 light grey paper grain
that repeats without seams (the noise is blurred with tiling edges), with ImageMagick:

    python3 resources/tools/backgroundtexture/make_background_texture.py
writes resources/data/032-interface/BackgroundTexture.jpg.
"""

import os
import subprocess

SIZE = 128
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "032-interface"))


def main():
    os.makedirs(OUT, exist_ok=True)
    target = os.path.join(OUT, "BackgroundTexture.jpg")
    s = "%dx%d" % (SIZE, SIZE)
    args = ["convert", "-seed", "4711", "-size", s, "xc:gray50", "+noise", "Random",
            "-colorspace", "Gray", "-virtual-pixel", "tile", "-blur", "0x1.2",
            "(", "+clone", "-virtual-pixel", "tile", "-motion-blur", "0x6x0", ")",
            "-compose", "Blend", "-define", "compose:args=50", "-composite",
            "-auto-level", "-colorspace", "sRGB", "-type", "TrueColor",
            "+level-colors", "#c9c9c9,#e2e2e2",
            "-strip", "-sampling-factor", "1x1", "-quality", "92", target]
    subprocess.run(args, check=True)


if __name__ == "__main__":
    main()
