#!/usr/bin/env python3
"""Writes the compositing guides shipped with the program (resources/data/072-compguides).

A guide is a pair of files: "compguide_NN.xml", the description (a root "compositingguide" with
one child "name", "Guide 1" to "Guide 9"), and "compguide_NN.svg", the line drawing laid over the
canvas: rectangles, lines, polylines and paths with a dark stroke on nothing. Some drawings are
wider than tall and some taller than wide, so that the guide filter turns them to the canvas.

Run: python3 resources/tools/compguides/make_compguides.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "072-compguides"))

STROKE = 'fill="none" stroke="#202020" stroke-width="2"'
PHI = (1 + math.sqrt(5)) / 2


def fmt(v):
    text = "%.2f" % v
    return text.rstrip("0").rstrip(".") if "." in text else text


def frame(w, h):
    return '<rect x="1" y="1" width="%s" height="%s" %s/>' % (fmt(w - 2), fmt(h - 2), STROKE)


def line(x1, y1, x2, y2):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (fmt(x1), fmt(y1), fmt(x2), fmt(y2), STROKE)


def polyline(points):
    return '<polyline points="%s" %s/>' % (" ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points), STROKE)


def thirds(w, h):
    return [frame(w, h), line(w / 3, 0, w / 3, h), line(2 * w / 3, 0, 2 * w / 3, h),
            line(0, h / 3, w, h / 3), line(0, 2 * h / 3, w, 2 * h / 3)]


def golden_sections(w, h):
    a, b = w / PHI, h / PHI
    return [frame(w, h), line(w - a, 0, w - a, h), line(a, 0, a, h), line(0, h - b, w, h - b), line(0, b, w, b)]


def golden_spiral(w, h):
    # Quarter arcs through successively smaller golden squares, one path; w / h is the golden ratio.
    parts, x, y, cw, ch = [frame(w, h)], 0.0, 0.0, w, h
    d = []
    for i in range(8):
        side = min(cw, ch)
        k = i % 4
        if k == 0:    # square on the left, arc from bottom-left to top-right of it
            parts.append(line(x + side, y, x + side, y + ch))
            d.append((x, y + side, x + side, y, side))
            x, cw = x + side, cw - side
        elif k == 1:  # square on top
            parts.append(line(x, y + side, x + cw, y + side))
            d.append((x, y, x + side, y + side, side))
            y, ch = y + side, ch - side
        elif k == 2:  # square on the right
            parts.append(line(x + cw - side, y, x + cw - side, y + ch))
            d.append((x + cw, y, x + cw - side, y + side, side))
            cw = cw - side
        else:         # square at the bottom
            parts.append(line(x, y + ch - side, x + cw, y + ch - side))
            d.append((x + cw, y + ch, x, y + ch - side, side))
            ch = ch - side
    path = "M %s %s" % (fmt(d[0][0]), fmt(d[0][1]))
    for (_, _, ex, ey, r) in d:
        path += " A %s %s 0 0 1 %s %s" % (fmt(r), fmt(r), fmt(ex), fmt(ey))
    parts.append('<path d="%s" %s/>' % (path, STROKE))
    return parts


def diagonals(w, h):
    return [frame(w, h), line(0, 0, w, h), line(w, 0, 0, h)]


def golden_triangles(w, h):
    # The diagonal with the perpendiculars dropped onto it from the two other corners.
    def foot(px, py):
        t = (px * w + py * h) / (w * w + h * h)
        return t * w, t * h
    fx1, fy1 = foot(w, 0)
    fx2, fy2 = foot(0, h)
    return [frame(w, h), line(0, 0, w, h), line(w, 0, fx1, fy1), line(0, h, fx2, fy2)]


def baroque_diagonals(w, h):
    s = min(w, h)
    return [frame(w, h), line(0, h, s, h - s), line(w - s, 0, w, s), line(0, 0, s, s), line(w, h, w - s, h - s)]


def centre_cross(w, h):
    return [frame(w, h), line(w / 2, 0, w / 2, h), line(0, h / 2, w, h / 2),
            polyline([(w / 2 - 20, h / 2 - 20), (w / 2 + 20, h / 2 - 20), (w / 2 + 20, h / 2 + 20),
                      (w / 2 - 20, h / 2 + 20), (w / 2 - 20, h / 2 - 20)])]


def triangle(w, h):
    return [frame(w, h), polyline([(0, h), (w / 2, 0), (w, h)]), line(w / 2, 0, w / 2, h)]


def phi_grid_diagonals(w, h):
    a = w / PHI
    return [frame(w, h), line(w - a, 0, w - a, h), line(a, 0, a, h), line(0, 0, w, h), line(w, 0, 0, h)]


# (drawing, width, height): wide and tall drawings mixed.
GUIDES = [
    (thirds, 300, 200),
    (golden_sections, 324, 200),
    (golden_spiral, 323.61, 200),
    (diagonals, 300, 200),
    (golden_triangles, 200, 300),
    (baroque_diagonals, 300, 200),
    (centre_cross, 240, 320),
    (triangle, 200, 260),
    (phi_grid_diagonals, 320, 240),
]


def write(number, drawing, w, h):
    body = "\n  ".join(drawing(w, h))
    svg = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n  %s\n</svg>\n'
           % (fmt(w), fmt(h), fmt(w), fmt(h), body))
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           "<compositingguide>\n  <name>Guide %d</name>\n</compositingguide>\n" % number)
    stem = os.path.join(OUT, "compguide_%02d" % number)
    with open(stem + ".svg", "w", encoding="utf-8", newline="\n") as f:
        f.write(svg)
    with open(stem + ".xml", "w", encoding="utf-8", newline="\n") as f:
        f.write(xml)


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, (drawing, w, h) in enumerate(GUIDES, start=1):
        write(i, drawing, w, h)


if __name__ == "__main__":
    main()
