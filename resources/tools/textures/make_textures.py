#!/usr/bin/env python3
"""Makes the built-in textures: square 256 x 256 JPEGs of paper, canvas, plaster and the like.

Each family is one recipe of ImageMagick's procedural images (seeded plasma, noise, blur, motion
blur, lighting by shade) with its numbers varied per member, so every texture is reproducible:

    python3 resources/tools/textures/make_textures.py
writes resources/data/096-textures/texture_<Family>_<NN>.jpg.
"""

import os
import subprocess

SIZE = 256
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "096-textures"))

FAMILIES = [("Canvas", 8), ("Cork", 2), ("Crackles", 3), ("Grunge", 18), ("Paint", 6),
            ("Paper", 20), ("Pencil", 2), ("Plaster", 4), ("Wall", 4)]

TINTS = ["#f2ead8", "#e8e2d0", "#ddd6c8", "#efe6cf", "#d9d2c0", "#f5f0e6", "#e4dccb", "#cfc6b2"]


def recipe(family, n):
    s = "%dx%d" % (SIZE, SIZE)
    seed = ["-seed", str(1000 + 37 * n + 7 * len(family))]
    tint = TINTS[n % len(TINTS)]
    if family == "Canvas":
        weave = 2 + n % 3
        return seed + ["-size", s, "xc:gray50", "+noise", "Gaussian", "-colorspace", "Gray",
                       "(", "+clone", "-motion-blur", "0x%dx0" % (weave * 2), ")",
                       "(", "-clone", "0", "-motion-blur", "0x%dx90" % (weave * 2), ")",
                       "-delete", "0", "-compose", "Multiply", "-composite", "-auto-level",
                       "-shade", "120x45", "-auto-level", "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#504538," + tint]
    if family == "Cork":
        return seed + ["-size", s, "plasma:fractal", "-colorspace", "Gray", "+noise", "Multiplicative",
                       "-blur", "0x%d" % n, "-auto-level", "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#6a4424,#d0a070"]
    if family == "Crackles":
        return seed + ["-size", s, "plasma:fractal", "-colorspace", "Gray", "-blur", "0x%d" % (2 + n),
                       "-edge", "1", "-negate", "-auto-level", "-level", "40%,100%",
                       "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#3c342a," + tint]
    if family == "Grunge":
        return seed + ["-size", s, "plasma:fractal", "-colorspace", "Gray", "-blur", "0x%d" % (1 + n % 4),
                       "+noise", "Impulse", "-auto-level", "-level", "%d%%,100%%" % (5 * (n % 6)),
                       "-negate", "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#2a241c," + tint]
    if family == "Paint":
        return seed + ["-size", s, "plasma:fractal", "-blur", "0x3", "-motion-blur", "0x%dx%d" % (8 + n, 30 * n),
                       "-shade", "120x50", "-auto-level", "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#403830," + tint]
    if family == "Paper":
        return seed + ["-size", s, "xc:gray50", "+noise", "Random", "-colorspace", "Gray",
                       "-blur", "0x%.1f" % (0.5 + 0.15 * n), "-shade", "%dx60" % (15 * n), "-auto-level",
                       "-level", "0%%,%d%%" % (120 + 4 * n), "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#8a8478," + tint]
    if family == "Pencil":
        return seed + ["-size", s, "xc:white", "+noise", "Random", "-colorspace", "Gray",
                       "-threshold", "70%", "-motion-blur", "0x12x%d" % (45 * n), "-auto-level",
                       "-level", "0%,150%", "-negate"]
    if family == "Plaster":
        return seed + ["-size", s, "plasma:fractal", "-colorspace", "Gray", "-blur", "0x%d" % (2 + n),
                       "-shade", "120x40", "-auto-level", "-level", "0%,130%", "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#3c342a," + tint]
    # Wall: courses of bricks with mortar joints over a rough plaster.
    course = 24 + 8 * (n % 2)
    brick = 2 * course + 8
    lines = []
    for row, y in enumerate(range(0, SIZE, course)):
        lines.append("line 0,%d %d,%d" % (y, SIZE, y))
        for x in range((row % 2) * brick // 2, SIZE, brick):
            lines.append("line %d,%d %d,%d" % (x, y, x, y + course))
    return seed + ["-size", s, "plasma:fractal", "-colorspace", "Gray", "-blur", "0x2", "-auto-level",
                   "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#7a3a26,#b86a4a", "+noise", "Gaussian",
                   "-stroke", "#c8c0b0", "-strokewidth", "3", "-draw", " ".join(lines),
                   "-blur", "0x0.6", "+noise", "Multiplicative"]

def main():
    os.makedirs(OUT, exist_ok=True)
    for family, count in FAMILIES:
        for n in range(1, count + 1):
            out = os.path.join(OUT, "texture_%s_%02d.jpg" % (family, n))
            args = ["convert"] + recipe(family, n) + ["-resize", "%dx%d!" % (SIZE, SIZE),
                    "-strip", "-sampling-factor", "4:2:0", "-quality", "82", out]
            subprocess.run(args, check=True)


if __name__ == "__main__":
    main()
