#!/usr/bin/env python3
"""Writes the chooser pictures of the painting tools' property rows (resources/data/032-interface):
brush type, brush angle, clone mode, canvas mode, pressure handling and the visual guide's state
and colour mode. Each is a 50 x 67 RGBA PNG: a light tile with a pictogram drawn here from
simple shapes, each pixel sampled 4 x 4 times for smooth edges.

Run: python3 resources/tools/interfaceicons/make_tool_chooser_icons.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "032-interface"))
WIDTH, HEIGHT = 50, 67
SAMPLES = 4

TILE = (236, 236, 236, 255)
EDGE = (150, 150, 155, 255)
INK = (40, 45, 60, 255)
ACCENT = (200, 60, 40, 255)
BLUE = (60, 110, 200, 255)


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


class Picture:
    def __init__(self):
        self.pixels = [[(0, 0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
        # The tile: a rounded rectangle with a darker rim.
        self.shape(lambda x, y: rounded(x, y, 1, 1, WIDTH - 1, HEIGHT - 1, 6), lambda x, y: EDGE)
        self.shape(lambda x, y: rounded(x, y, 2, 2, WIDTH - 2, HEIGHT - 2, 5), lambda x, y: TILE)

    def shape(self, inside, colour):
        """Blends colour(x, y) over every pixel by the share of its samples inside the shape."""
        for py in range(HEIGHT):
            for px in range(WIDTH):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                            hits += 1
                if hits:
                    c = colour(px + 0.5, py + 0.5)
                    self.blend(px, py, c, hits / (SAMPLES * SAMPLES))

    def blend(self, x, y, c, coverage):
        r, g, b, a = self.pixels[y][x]
        sa = c[3] / 255 * coverage
        da = a / 255
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        mix = lambda s, d: round((s * sa + d * da * (1 - sa)) / oa)
        self.pixels[y][x] = (mix(c[0], r), mix(c[1], g), mix(c[2], b), round(oa * 255))


def rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2
    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)
    return inside


def curve(points, width):
    parts = [segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)


def wave(x0, x1, cy, amplitude, width, steps=24):
    pts = [(x0 + (x1 - x0) * i / steps, cy + amplitude * math.sin(2 * math.pi * i / steps)) for i in range(steps + 1)]
    return curve(pts, width)


def solid(c):
    return lambda x, y: c


def hue(h):
    h = h % 1.0
    i = int(h * 6)
    f = h * 6 - i
    q, t = round(255 * (1 - f)), round(255 * f)
    return [(255, t, 0, 255), (q, 255, 0, 255), (0, 255, t, 255), (0, q, 255, 255), (t, 0, 255, 255), (255, 0, q, 255)][i % 6]


CX, CY = WIDTH / 2, 30   # the pictogram's centre: the upper part of the tile


def landscape(p, x0, y0, x1, y1):
    p.shape(rect(x0, y0, x1, y1), solid((150, 200, 240, 255)))
    p.shape(lambda x, y: rect(x0, y0, x1, y1)(x, y) and y > y1 - 8 - 5 * math.sin((x - x0) / (x1 - x0) * math.pi), solid((80, 150, 70, 255)))
    p.shape(disc(x1 - 7, y0 + 6, 3.5), solid((250, 200, 40, 255)))


def draw(name):
    p = Picture()
    if name == "Brush-algorithmic.png":
        p.shape(wave(9, 41, CY, 8, 5), solid(INK))
    elif name == "Brush-scanned.png":
        for gx in range(5):
            for gy in range(5):
                x, y = CX - 12 + gx * 6 + (gy % 2) * 3, CY - 12 + gy * 6
                if (x - CX) ** 2 + (y - CY) ** 2 <= 15 ** 2:
                    p.shape(disc(x, y, 2.2), solid(INK))
    elif name == "Brush-family.png":
        p.shape(disc(16, 36, 7), solid(INK))
        p.shape(disc(27, 24, 9), solid((90, 95, 110, 255)))
        p.shape(disc(36, 38, 5), solid(INK))
    elif name == "Brush-angle-manual.png":
        p.shape(segment(13, 43, 37, 17, 5), solid(INK))
        p.shape(disc(37, 17, 4.5), solid(ACCENT))
    elif name == "Brush-angle-mouse.png":
        p.shape(curve([(10, 44), (18, 34), (28, 32), (36, 22)], 3), solid(INK))
        p.shape(triangle((42, 14), (31, 19), (38, 27)), solid(ACCENT))
    elif name == "Brush-angle-auto.png":
        p.shape(lambda x, y: ring(CX, CY, 13, 4)(x, y) and not (x > CX and y < CY), solid(INK))
        p.shape(triangle((CX, CY - 20), (CX + 8, CY - 13), (CX, CY - 6)), solid(ACCENT))
    elif name == "clone_mode_color.png":
        p.shape(disc(CX, CY, 14), solid(ACCENT))
    elif name == "clone_mode_start.png":
        p.shape(rect(8, CY - 6, 42, CY + 6), lambda x, y: hue((x - 8) / 40))
        p.shape(rect(8, CY - 6, 42, CY + 6), lambda x, y: (*hue(0), 255) if x < 14 else (0, 0, 0, 0))
        p.shape(segment(11, CY - 12, 11, CY + 12, 2), solid(INK))
    elif name == "clone_mode_continuous.png":
        p.shape(rect(8, CY - 6, 42, CY + 6), lambda x, y: hue((x - 8) / 40))
        p.shape(segment(10, CY + 12, 40, CY + 12, 2), solid(INK))
        p.shape(triangle((42, CY + 12), (36, CY + 8), (36, CY + 16)), solid(INK))
    elif name == "canvas_image.png":
        landscape(p, 8, 14, 42, 46)
    elif name == "canvas_color.png":
        p.shape(rect(8, 14, 42, 46), solid(EDGE))
        p.shape(rect(9, 15, 41, 45), solid((250, 250, 250, 255)))
    elif name == "canvas_transparent.png":
        p.shape(rect(8, 14, 42, 46), lambda x, y: (255, 255, 255, 255) if (int((x - 8) // 5) + int((y - 14) // 5)) % 2 == 0 else (190, 190, 195, 255))
    elif name == "visual_guide_off.png":
        p.shape(ring(CX, CY, 13, 4), solid(ACCENT))
        p.shape(segment(CX - 9, CY + 9, CX + 9, CY - 9, 4), solid(ACCENT))
    elif name == "pressure_size.png":
        p.shape(triangle((8, CY - 1), (42, CY - 10), (42, CY + 10)), solid(INK))
    elif name == "pressure_opacity.png":
        p.shape(rect(8, CY - 7, 42, CY + 7), lambda x, y: (INK[0], INK[1], INK[2], round(255 * (x - 8) / 34)))
    elif name == "visual_guide_clone.png":
        p.shape(rect(8, 14, 32, 38), solid(EDGE))
        p.shape(rect(9, 15, 31, 37), solid((250, 250, 250, 255)))
        p.shape(rect(18, 22, 42, 46), solid(INK))
        p.shape(rect(19, 23, 41, 45), solid((200, 220, 250, 255)))
    elif name == "visual_guide_reference.png":
        p.shape(rect(6, 12, 44, 48), solid((120, 90, 50, 255)))
        landscape(p, 9, 15, 41, 45)
    elif name == "visual_guide_color.png":
        p.shape(disc(CX, CY, 15), lambda x, y: hue((math.atan2(y - CY, x - CX) / (2 * math.pi)) % 1.0))
    elif name == "visual_guide_gray.png":
        p.shape(disc(CX, CY, 15), lambda x, y: (lambda v: (v, v, v, 255))(round(255 * ((math.atan2(y - CY, x - CX) / (2 * math.pi)) % 1.0))))
    elif name == "visual_guide_outline.png":
        p.shape(ring(20, 26, 9, 2), solid(INK))
        p.shape(lambda x, y: rect(22, 28, 42, 46)(x, y) and not rect(24, 30, 40, 44)(x, y), solid(INK))
    else:
        raise ValueError(name)
    return p.pixels


NAMES = [
    "Brush-algorithmic.png", "Brush-scanned.png", "Brush-family.png",
    "Brush-angle-manual.png", "Brush-angle-mouse.png", "Brush-angle-auto.png",
    "clone_mode_color.png", "clone_mode_start.png", "clone_mode_continuous.png",
    "canvas_image.png", "canvas_color.png", "canvas_transparent.png",
    "visual_guide_off.png", "pressure_size.png", "pressure_opacity.png",
    "visual_guide_clone.png", "visual_guide_reference.png",
    "visual_guide_color.png", "visual_guide_gray.png", "visual_guide_outline.png",
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in NAMES:
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(draw(name)))


if __name__ == "__main__":
    main()
