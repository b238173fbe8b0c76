#!/usr/bin/env python3
"""Makes the simple layout's thumbnail backgrounds and hover buttons.

Written as RGBA PNG with the standard library only:

    python3 resources/tools/simpleimages/make_simple_images.py
writes resources/data/044-simple/:
    dummy_thumb_bgnd.png, dummy_thumb_bgnd_hover.png, dummy_thumb_bgnd_on.png   (120 x 155 cells)
    dummy_button_1.png, dummy_button1_over.png, dummy_button1_on.png           (61 x 27, the preview eye)
    dummy_button_2.png, dummy_button2_over.png, dummy_button2_on.png           (61 x 27, the favourite star)
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "044-simple"))
SAMPLES = 3


def write_png(path, width, height, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def star(cx, cy, outer, inner):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))

    def inside(x, y):
        crossings = False
        for i in range(10):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % 10]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                crossings = not crossings
        return crossings
    return inside


def eye(cx, cy):
    def inside(x, y):
        d1 = math.hypot(x - cx, y - (cy + 7))
        d2 = math.hypot(x - cx, y - (cy - 7))
        lens = d1 <= 11 and d2 <= 11
        pupil = math.hypot(x - cx, y - cy) <= 3
        return lens and not pupil
    return inside


def render(width, height, layers):
    """layers: (shape, colour) in painting order; colour is RGBA or a function of y."""
    image = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for shape, colour in layers:
                hits = sum(1 for sy in range(SAMPLES) for sx in range(SAMPLES)
                           if shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES))
                if hits == 0:
                    continue
                cr, cg, cb, ca = colour(py) if callable(colour) else colour
                cover = hits / (SAMPLES * SAMPLES) * ca / 255.0
                r = cr / 255.0 * cover + r * (1 - cover)
                g = cg / 255.0 * cover + g * (1 - cover)
                b = cb / 255.0 * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            row.append((0, 0, 0, 0) if a <= 0 else (round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a * 255)))
        image.append(row)
    return image


def gradient(top, bottom, height):
    return lambda y: tuple(round(t + (b - t) * y / (height - 1)) for t, b in zip(top, bottom))


BACKGROUNDS = {
    "dummy_thumb_bgnd.png": ((250, 250, 250, 255), (228, 228, 230, 255), (200, 200, 204, 255)),
    "dummy_thumb_bgnd_hover.png": ((255, 252, 240, 255), (245, 232, 200, 255), (230, 170, 60, 255)),
    "dummy_thumb_bgnd_on.png": ((232, 242, 255, 255), (190, 215, 250, 255), (40, 110, 200, 255)),
}

PLATES = {"normal": (60, 60, 66, 150), "over": (20, 70, 150, 210), "on": (230, 140, 20, 230)}


def main():
    os.makedirs(OUT, exist_ok=True)
    w, h = 120, 155
    for name, (top, bottom, border) in BACKGROUNDS.items():
        layers = [(rounded_rect(0, 0, w, h, 6), border), (rounded_rect(1.5, 1.5, w - 1.5, h - 1.5, 5), gradient(top, bottom, h))]
        write_png(os.path.join(OUT, name), w, h, render(w, h, layers))

    bw, bh = 61, 27
    for number, symbol in ((1, eye(30.5, 13.5)), (2, star(30.5, 14, 10, 4.2))):
        for state, colour in PLATES.items():
            name = {"normal": "dummy_button_%d.png", "over": "dummy_button%d_over.png", "on": "dummy_button%d_on.png"}[state] % number
            layers = [(rounded_rect(2, 2, bw - 2, bh - 1, 5), colour), (symbol, (255, 255, 255, 255))]
            write_png(os.path.join(OUT, name), bw, bh, render(bw, bh, layers))


if __name__ == "__main__":
    main()
