#!/usr/bin/env python3
"""Makes the editor control's button images and the two zoom cursors.

Every image is 32 x 32 RGBA, drawn here from a few anti-aliased shapes (4 x 4 samples a pixel) and
written as PNG with the standard library only:

    python3 resources/tools/interfaceimages/make_interface_images.py
writes resources/data/032-interface/:
    camera_move.png, camera_move_hover.png, camera_move_on.png   (the pan button: a four-way arrow)
    zoom.png, zoom_hover.png, zoom_on.png                         (the zoom button: a magnifier)
    fit_to_window.png, fit_to_window_hover.png, fit_to_window_on.png (a frame with corner arrows)
    icon Camera Zoom In.png, icon Camera Zoom Out.png             (cursors; the lens centre is the hot spot (16, 16))
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "032-interface"))
SIZE = 32
SAMPLES = 4


def write_png(path, pixels):
    """pixels: rows of (r, g, b, a) tuples, straight alpha."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


# Shapes: functions (x, y) -> True when the point is inside.
def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def segment(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, width):
    outer, inner = rect(x0, y0, x1, y1), rect(x0 + width, y0 + width, x1 - width, y1 - width)
    return lambda x, y: outer(x, y) and not inner(x, y)


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        s1, s2, s3 = side(ax, ay, bx, by, x, y), side(bx, by, cx, cy, x, y), side(cx, cy, ax, ay, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def render(layers):
    """layers: (shape, (r, g, b, a)) painted in order over transparency."""
    image = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = a = 0.0   # premultiplied, 0..1
            for shape, (cr, cg, cb, ca) in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                            hits += 1
                if hits == 0:
                    continue
                cover = hits / (SAMPLES * SAMPLES) * ca / 255.0
                r = cr / 255.0 * cover + r * (1 - cover)
                g = cg / 255.0 * cover + g * (1 - cover)
                b = cb / 255.0 * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a * 255)))
        image.append(row)
    return image


INK = (40, 44, 52, 255)
PLATES = {
    "": ((0, 0, 0, 0), INK),                      # normal: the symbol alone
    "_hover": ((255, 255, 255, 150), (20, 70, 150, 255)),
    "_on": ((70, 110, 170, 200), (255, 255, 255, 255)),
}


def plate(colour):
    rounded = lambda x, y: (rect(4, 2, 28, 30)(x, y) or rect(2, 4, 30, 28)(x, y) or disc(4, 4, 2)(x, y)
                            or disc(28, 4, 2)(x, y) or disc(4, 28, 2)(x, y) or disc(28, 28, 2)(x, y))
    return (rounded, colour)


def four_way_arrow():
    shapes = [segment(16, 7, 16, 25, 2.5), segment(7, 16, 25, 16, 2.5),
              triangle(16, 3, 11.5, 9, 20.5, 9), triangle(16, 29, 11.5, 23, 20.5, 23),
              triangle(3, 16, 9, 11.5, 9, 20.5), triangle(29, 16, 23, 11.5, 23, 20.5)]
    return lambda x, y: any(s(x, y) for s in shapes)


def magnifier(cx=13, cy=13):
    shapes = [ring(cx, cy, 7.5, 2.5), segment(cx + 5.5, cy + 5.5, cx + 14, cy + 14, 4)]
    return lambda x, y: any(s(x, y) for s in shapes)


def fit_frame():
    shapes = [frame(8, 8, 24, 24, 2),
              segment(3, 3, 8, 8, 2), triangle(3, 3, 3, 8, 8, 3),
              segment(29, 3, 24, 8, 2), triangle(29, 3, 29, 8, 24, 3),
              segment(3, 29, 8, 24, 2), triangle(3, 29, 3, 24, 8, 29),
              segment(29, 29, 24, 24, 2), triangle(29, 29, 29, 24, 24, 29)]
    return lambda x, y: any(s(x, y) for s in shapes)


def main():
    os.makedirs(OUT, exist_ok=True)
    for stem, symbol in (("camera_move", four_way_arrow()), ("zoom", magnifier()), ("fit_to_window", fit_frame())):
        for suffix, (background, ink) in PLATES.items():
            layers = [] if background[3] == 0 else [plate(background)]
            layers.append((symbol, ink))
            write_png(os.path.join(OUT, stem + suffix + ".png"), render(layers))

    # Cursors: a magnifier whose lens centre is the hot spot, with a white halo for any background.
    lens = magnifier(16, 16)
    halo = lambda x, y: any(lens(x + dx, y + dy) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)))
    glass = disc(16, 16, 6.3)
    minus = segment(12.5, 16, 19.5, 16, 2)
    plus_bar = segment(16, 12.5, 16, 19.5, 2)
    for name, marks in (("icon Camera Zoom In.png", [minus, plus_bar]), ("icon Camera Zoom Out.png", [minus])):
        layers = [(halo, (255, 255, 255, 255)), (glass, (255, 255, 255, 200)), (lens, (0, 0, 0, 255))]
        layers += [(m, (0, 0, 0, 255)) for m in marks]
        write_png(os.path.join(OUT, name), render(layers))


if __name__ == "__main__":
    main()
