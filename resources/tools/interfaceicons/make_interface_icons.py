#!/usr/bin/env python3
"""Writes the interface pictures of the style browser (resources/data/088-interface):
"folder.png", shown for a category without a picture of its own, and "page.png", the picture of a
preset without a thumbnail, both 64 x 64; "icon Shortcut Transp.png", the shortcut badge (24 x 24);
"icon Camera Zoom N.png" and "icon Paint Brush N.png", the publish dialog's zoom and style-scale
icons (21 x 21). All are RGBA PNG files drawn here from rectangles and circles.

Run: python3 resources/tools/interfaceicons/make_interface_icons.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "088-interface"))
SIZE = 64


def png(pixels):
    """pixels: rows of (r, g, b, a) tuples, all of one length."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def canvas(size=SIZE):
    return [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]


def fill(image, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            image[y][x] = colour


def folder():
    image = canvas()
    edge, body, tab = (150, 110, 30, 255), (240, 190, 70, 255), (220, 165, 50, 255)
    fill(image, 6, 12, 28, 20, edge)
    fill(image, 7, 13, 27, 20, tab)
    fill(image, 4, 18, 60, 54, edge)
    fill(image, 5, 19, 59, 53, body)
    return image


def page():
    image = canvas()
    edge, paper, fold = (120, 120, 130, 255), (250, 250, 252, 255), (210, 210, 220, 255)
    fill(image, 12, 4, 52, 60, edge)
    fill(image, 13, 5, 51, 59, paper)
    for i in range(12):
        fill(image, 51 - 12 + i, 5, 51, 5 + i + 1, fold)
    for y in range(20, 52, 6):
        fill(image, 18, y, 46, y + 2, fold)
    return image


def shortcut():
    """A bent arrow on a white square with a dark edge, pointing up and right."""
    image = canvas(24)
    edge, paper, arrow = (60, 60, 70, 255), (255, 255, 255, 230), (30, 90, 200, 255)
    fill(image, 0, 0, 24, 24, edge)
    fill(image, 1, 1, 23, 23, paper)
    fill(image, 5, 12, 9, 20, arrow)        # the upright stem
    fill(image, 5, 10, 16, 14, arrow)       # the bar to the right
    for i in range(6):                      # the head, pointing right
        fill(image, 15 + i, 6 + i, 16 + i, 18 - i, arrow)
    return image


def zoom_icon():
    """A magnifying glass: a ring with a light lens and a handle to the lower right."""
    image = canvas(21)
    ring, lens, handle = (60, 60, 70, 255), (200, 225, 245, 255), (90, 60, 30, 255)
    for y in range(21):
        for x in range(21):
            d = math.hypot(x - 8, y - 8)
            if d <= 5:
                image[y][x] = lens
            elif d <= 7:
                image[y][x] = ring
    for i in range(6):
        fill(image, 13 + i, 13 + i, 16 + i, 16 + i, handle)
    return image


def brush_icon():
    """A paint brush lying from the lower left to the upper right: handle, ferrule and tip."""
    image = canvas(21)
    handle, ferrule, tip = (150, 90, 40, 255), (170, 170, 180, 255), (30, 90, 200, 255)
    for i in range(21):
        x, y = i, 20 - i
        colour = handle if i < 10 else ferrule if i < 13 else tip
        width = 2 if i < 13 else 3
        fill(image, max(0, x - 1), max(0, y - 1), min(21, x + width), min(21, y + width), colour)
    return image


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, image in (("folder.png", folder()), ("page.png", page()),
                        ("icon Shortcut Transp.png", shortcut()),
                        ("icon Camera Zoom N.png", zoom_icon()), ("icon Paint Brush N.png", brush_icon())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(image))


if __name__ == "__main__":
    main()
