#!/usr/bin/env python3
"""Makes the first-start notice that points at the stock-photo command.

    python3 resources/tools/stockbubble/make_stock_bubble.py
writes resources/data/032-interface/fotolia_bubble.png: 779 x 505 RGBA, a rounded ivory panel with
an orange rim and a soft shadow, whose pointer stands on its top edge with its tip 256 pixels from
the left. The text is drawn over it by the program (it follows the user's language). Anti-aliased
with 4 x 4 samples a pixel; written as PNG with the standard library only.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "032-interface", "fotolia_bubble.png"))
W, H = 779, 505
TIP_X = 256
SAMPLES = 4

PANEL_TOP, PANEL_LEFT, PANEL_RIGHT, PANEL_BOTTOM = 40, 12, W - 12, H - 16
RADIUS = 28
RIM = 4
POINTER_HALF = 30


def inside_rounded(x, y, left, top, right, bottom, r):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_pointer(x, y, grow):
    # A triangle from the tip (TIP_X, 2) down to the panel's top edge.
    top = 2 - grow
    if y < top or y > PANEL_TOP + RADIUS:
        return False
    half = POINTER_HALF * (y - top) / (PANEL_TOP - top) + grow
    return abs(x - TIP_X) <= half


def inside_shape(x, y, grow=0.0):
    return inside_rounded(x, y, PANEL_LEFT - grow, PANEL_TOP - grow, PANEL_RIGHT + grow, PANEL_BOTTOM + grow, RADIUS + grow) \
        or inside_pointer(x, y, grow)


def coverage(px, py, grow):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if inside_shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, grow):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def pixel(x, y):
    outer = coverage(x, y, 0.0)
    shadow = coverage(x - 6, y - 8, 2.0) * 0.35
    if outer == 0.0:
        return (0, 0, 0, int(round(shadow * 255)))
    inner = coverage(x, y, -RIM)
    # Ivory fading to a pale orange at the bottom, inside an orange rim.
    t = y / H
    fill = (255, int(250 - 22 * t), int(236 - 70 * t))
    rim = (255, 140, 0)
    r, g, b = (fill[i] * inner + rim[i] * (1 - inner) for i in range(3))
    a = outer + shadow * (1 - outer)
    return (int(round(r)), int(round(g)), int(round(b)), int(round(a * 255)))


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            # Far inside the panel every sample hits: skip the sampling there.
            if PANEL_LEFT + RADIUS + RIM + 2 < x < PANEL_RIGHT - RADIUS - RIM - 2 and PANEL_TOP + RIM + 2 < y < PANEL_BOTTOM - RIM - 2:
                t = y / H
                row.append((255, int(250 - 22 * t), int(236 - 70 * t), 255))
            else:
                row.append(pixel(x, y))
        rows.append(row)
    write_png(OUT, rows)


if __name__ == "__main__":
    main()
