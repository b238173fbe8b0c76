#!/usr/bin/env python3
"""Paints the sample photograph that the program opens when started without an image.

A landscape at dusk, built from gradients, value noise and simple shapes, with a film grain over it,
so that the artistic filters have edges, textures and smooth areas to work on. Written as a binary
PPM and turned into a JPEG by ImageMagick:

    python3 resources/tools/samplephoto/make_sample_photo.py
writes resources/data/000-startup/sample.jpg.
"""

import math
import os
import random
import subprocess
import sys
import tempfile

W, H = 960, 640
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "000-startup", "sample.jpg"))

rng = random.Random(20240511)


class ValueNoise:
    def __init__(self, size=256):
        self.size = size
        self.values = [rng.random() for _ in range(size * size)]

    def at(self, x, y):
        s = self.size
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a = v[(y0 % s) * s + (x0 % s)]
        b = v[(y0 % s) * s + ((x0 + 1) % s)]
        c = v[((y0 + 1) % s) * s + (x0 % s)]
        d = v[((y0 + 1) % s) * s + ((x0 + 1) % s)]
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy

    def fractal(self, x, y, octaves=5):
        total, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += amp * self.at(x, y)
            norm += amp
            x, y, amp = x * 2.03, y * 2.03, amp * 0.5
        return total / norm


noise = ValueNoise()


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def ridge(x, base, amp, freq, seed):
    return base + amp * (noise.fractal(x * freq + seed, seed * 0.37, 4) - 0.5)


def main():
    sun = (W * 0.68, H * 0.36, 38.0)
    horizon = H * 0.62
    far = [ridge(x, H * 0.50, H * 0.16, 0.006, 11.0) for x in range(W)]
    near = [ridge(x, H * 0.58, H * 0.20, 0.004, 47.0) for x in range(W)]
    trees = [(rng.uniform(0, W), rng.uniform(H * 0.60, H * 0.70), rng.uniform(18, 46)) for _ in range(34)]
    trees.sort(key=lambda t: t[1])

    pixels = bytearray(W * H * 3)
    for y in range(H):
        for x in range(W):
            if y < horizon:
                t = y / horizon
                colour = mix((38, 52, 112), (250, 170, 96), t ** 1.6)
                cloud = noise.fractal(x * 0.004, y * 0.012, 5)
                if cloud > 0.55:
                    colour = mix(colour, (255, 214, 190), min(1.0, (cloud - 0.55) * 3.0) * (1 - t) * 0.9)
            else:
                t = (y - horizon) / (H - horizon)
                ripple = noise.at(x * 0.05, y * 0.9) - 0.5
                my = horizon - (y - horizon) * 0.9 + ripple * 6
                sky_t = max(0.0, min(1.0, my / horizon))
                colour = mix(mix((38, 52, 112), (250, 170, 96), sky_t ** 1.6), (20, 34, 60), 0.35 + 0.5 * t)

            dx, dy = x - sun[0], y - sun[1]
            dist = math.sqrt(dx * dx + dy * dy)
            if y < horizon:
                if dist < sun[2]:
                    colour = mix(colour, (255, 246, 214), 0.95)
                else:
                    colour = mix(colour, (255, 220, 150), 0.55 * math.exp(-(dist - sun[2]) / 70.0))
            elif abs(dx) < 40 + (y - horizon) * 0.3:
                glitter = max(0.0, noise.at(x * 0.3, y * 1.7) - 0.62) * 2.2
                colour = mix(colour, (255, 214, 150), glitter * (1 - (y - horizon) / (H - horizon)))

            if far[x] < y < horizon + 4:
                shade = noise.fractal(x * 0.02, y * 0.02, 4)
                colour = mix((92, 84, 120), (130, 110, 140), shade)
            if near[x] < y < horizon + 8:
                shade = noise.fractal(x * 0.015 + 9, y * 0.03, 5)
                colour = mix((36, 52, 44), (78, 96, 60), shade)

            i = (y * W + x) * 3
            pixels[i], pixels[i + 1], pixels[i + 2] = clamp(colour[0]), clamp(colour[1]), clamp(colour[2])

    for tx, ty, size in trees:
        for y in range(int(ty - size * 2.2), int(ty) + 1):
            if not 0 <= y < H:
                continue
            half = (y - (ty - size * 2.2)) / (size * 2.2) * size * 0.55
            for x in range(int(tx - half), int(tx + half) + 1):
                if 0 <= x < W:
                    i = (y * W + x) * 3
                    n = noise.at(x * 0.4, y * 0.4)
                    pixels[i], pixels[i + 1], pixels[i + 2] = clamp(14 + 20 * n), clamp(30 + 34 * n), clamp(22 + 18 * n)

    for i in range(0, len(pixels), 3):
        g = rng.gauss(0, 4.0)
        pixels[i], pixels[i + 1], pixels[i + 2] = clamp(pixels[i] + g), clamp(pixels[i + 1] + g), clamp(pixels[i + 2] + g)

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "sample.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (W, H))
            f.write(pixels)
        convert = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
        subprocess.check_call([convert, ppm, "-strip", "-sampling-factor", "4:2:0", "-quality", "86", OUT])
    sys.stdout.write("wrote %s\n" % OUT)


if __name__ == "__main__":
    main()
