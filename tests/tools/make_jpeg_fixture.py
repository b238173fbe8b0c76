#!/usr/bin/env python3
"""Writes the small 4:2:0 JPEG that the loader's decoding test reads, and its reference decode.

A 45 x 29 picture (not a whole number of 16 x 16 blocks) of saturated colour blocks, thin stripes
and a diagonal, where chroma upsampling shows most. cjpeg encodes it with 2 x 2 chroma subsampling;
djpeg decodes it once with the accurate integer inverse DCT and smooth (triangle) upsampling, the
settings any careful decoder uses. Needs Debian's libjpeg-turbo-progs:

    python3 tests/tools/make_jpeg_fixture.py
writes tests/data/jpeg/edges420.jpg and tests/data/jpeg/edges420.ppm.
"""

import os
import subprocess
import tempfile

W, H = 45, 29
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "data", "jpeg"))

COLOURS = [(230, 20, 30), (20, 40, 220), (30, 200, 40), (250, 240, 20), (200, 30, 210), (10, 10, 10)]


def pixel(x, y):
    if y < 12:
        return COLOURS[(x // 7 + y // 6) % len(COLOURS)]
    if y < 20:
        return COLOURS[(x // 2) % 2] if x % 3 else COLOURS[4]
    return COLOURS[3] if x > 2 * (y - 20) + 10 else COLOURS[1]


def main():
    os.makedirs(OUT, exist_ok=True)
    jpeg = os.path.join(OUT, "edges420.jpg")
    reference = os.path.join(OUT, "edges420.ppm")
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "source.ppm")
        with open(source, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (W, H))
            f.write(bytes(c for y in range(H) for x in range(W) for c in pixel(x, y)))
        subprocess.run(["cjpeg", "-quality", "90", "-sample", "2x2,1x1,1x1", "-outfile", jpeg, source], check=True)
    subprocess.run(["djpeg", "-dct", "int", "-pnm", "-outfile", reference, jpeg], check=True)


if __name__ == "__main__":
    main()
