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
    the main window's toolbar icons, each with its "_hover" and "_on" forms: open_image, save,
    undo, undo_history, redo, render_rect, render, beginner_layout, classic_layout,
    advanced_layout, paint_brush, help
    plugin_mode_indicator.png (133 x 26, closes the toolbar in plug-in mode)
and the viewport frame's toolbar buttons, each as name.png, name_hover.png, name_on.png (render_rect,
    render and save are the main toolbar's): locked, zoom_group_left, zoom_group_middle, zoom_group_right,
    fit_to_window_cut, fullSrceen, full_screen_off, actual_pixels_right, cancel_plugin,
    apply_and_exit; split_buttons (160 x 20, the compare control's bar); and preview_scale_long.png
    (the frame behind the preview scale)
and the property page's images: its bottom bar's buttons refresh, apply_preset, trash and
    reset_properties (each with "_hover" and "_on"; save is the main toolbar's); the header's
    prop_group_lock_open and prop_group_lock_closed (11 x 21, with "_hover" and "_on"),
    toggletriangledown.png and toggletriangleup.png (10 x 10), "icon eye open.png" and
    "icon eye closed.png" (20 x 11)
and the graphic selector's bottom-bar buttons settings, list_browser and thumb_browse (each with
    "_hover" and "_on"), the project browser's sort_alpha and sort_date (each with "_hover" and "_on")
and the style browser frame's toolbar buttons compact_browser, hierarchical_browser, add, favourites
    and info (each with "_hover" and "_on"), the search field's "icon clear textbox.png" (21 x 21) and the
    information panel's "icon Algorithmic N.png" and "icon-Time-very-fast.png" ... "icon-Time-very-slow.png"
and the graph editor's toolbar buttons, each with "_hover" and "_on": graph_arrange, graph_delete,
    graph_insert_after, graph_insert_before, graph_replace, graph_curved, graph_straight,
    graph_small_pins, graph_large_pins, graph_expand_all, graph_collapse_all
and the object panel's toolbar buttons, each with "_hover" and "_on": object_new_text,
    object_load_image, object_comp_guide, object_new_image, object_duplicate (delete is trash)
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
    """pixels: rows of (r, g, b, a) tuples, straight alpha; any size."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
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


def render(layers, width=SIZE, height=SIZE):
    """layers: (shape, (r, g, b, a)) painted in order over transparency."""
    image = []
    for py in range(height):
        row = []
        for px in range(width):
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


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def arc(cx, cy, r, width, start, end):
    """The part of a ring between two angles in degrees (0 east, counter-clockwise, y up)."""
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > width / 2:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (start <= angle <= end) if start <= end else (angle >= start or angle <= end)
    return inside


def toolbar_symbols():
    folder = union(rect(4, 10, 26, 26), rect(4, 7, 13, 10))
    arrow_up = union(segment(21, 22, 21, 13, 2.5), triangle(21, 8, 16.5, 14, 25.5, 14))
    floppy = lambda x, y: (rect(5, 5, 27, 27)(x, y) and not rect(10, 7, 22, 13)(x, y)
                           and not rect(9, 18, 23, 25)(x, y)) or rect(18, 8, 20, 12)(x, y)
    undo = union(arc(17, 18, 8, 2.5, 300, 150), triangle(4, 14, 12, 9, 12, 19))
    redo = union(arc(15, 18, 8, 2.5, 30, 240), triangle(28, 14, 20, 9, 20, 19))
    clock = union(ring(16, 16, 11, 2.5), segment(16, 16, 16, 9, 2.2), segment(16, 16, 21, 19, 2.2))
    dashes = [segment(x, 7, x + 4, 7, 2) for x in (5, 12, 19)] + [segment(x, 25, x + 4, 25, 2) for x in (5, 12, 19)]
    dashes += [segment(5, y, 5, y + 4, 2) for y in (10, 17)] + [segment(27, y, 27, y + 4, 2) for y in (10, 17)]
    render_rect = union(*dashes, rect(11, 12, 21, 20))
    play = triangle(9, 6, 9, 26, 26, 16)
    single = frame(5, 6, 27, 26, 2)
    classic = union(frame(5, 6, 27, 26, 2), rect(5, 18, 27, 20))
    advanced = union(frame(5, 6, 27, 26, 2), rect(5, 18, 27, 20), rect(15, 18, 17, 26), rect(19, 6, 21, 18))
    brush = union(segment(26, 5, 14, 19, 3), disc(11, 22, 4.5), triangle(7, 27, 9, 19, 14, 24))
    question = union(arc(16, 12, 6, 3, 320, 180), segment(16, 18, 16, 21, 3), disc(16, 26, 2))
    open_image = lambda x, y: (folder(x, y) and not rect(17, 12, 25, 24)(x, y)) or arrow_up(x, y)
    return (("open_image", open_image),
            ("save", floppy), ("undo", undo), ("undo_history", clock), ("redo", redo),
            ("render_rect", render_rect), ("render", play), ("beginner_layout", single),
            ("classic_layout", classic), ("advanced_layout", advanced), ("paint_brush", brush), ("help", question))


def plugin_indicator():
    """133 x 26: a rounded orange plate with a plug."""
    plate_shape = lambda x, y: rect(3, 1, 130, 25)(x, y) or rect(1, 3, 132, 23)(x, y) or any(
        disc(cx, cy, 2)(x, y) for cx, cy in ((3, 3), (130, 3), (3, 23), (130, 23)))
    plug = union(rect(10, 9, 20, 17), rect(20, 10, 25, 11.5), rect(20, 14.5, 25, 16), segment(4, 13, 10, 13, 2.5))
    bars = union(*[rect(32 + 10 * i, 11, 38 + 10 * i, 15) for i in range(9)])
    return render([(plate_shape, (235, 140, 40, 255)), (plug, (255, 255, 255, 255)), (bars, (255, 255, 255, 200))], 133, 26)


def padlock():
    return union(frame(9, 15, 23, 27, 2), rect(14, 19, 18, 23), ring(16, 12, 5, 2.2))


def minus_sign():
    return segment(9, 16, 23, 16, 3)


def plus_sign():
    return union(segment(9, 16, 23, 16, 3), segment(16, 9, 16, 23, 3))


def one_to_one():
    return union(segment(10, 9, 10, 23, 2.5), segment(22, 9, 22, 23, 2.5), disc(16, 12.5, 1.5), disc(16, 19.5, 1.5))


def cut_frame():
    return union(frame(6, 9, 26, 23, 2), segment(11, 16, 21, 16, 2), triangle(8, 16, 12, 13, 12, 19),
                 triangle(24, 16, 20, 13, 20, 19))


def corners(inward):
    """Four corner marks around a square: pointing out to enter full screen, in to leave it."""
    marks = [segment(4, 4, 4, 11, 2), segment(4, 4, 11, 4, 2), segment(28, 4, 21, 4, 2), segment(28, 4, 28, 11, 2),
             segment(4, 28, 11, 28, 2), segment(4, 28, 4, 21, 2), segment(28, 28, 21, 28, 2), segment(28, 28, 28, 21, 2)]
    centre = frame(11, 11, 21, 21, 2) if inward else rect(14, 14, 18, 18)
    return union(centre, *marks)


def cross():
    return union(segment(9, 9, 23, 23, 3), segment(23, 9, 9, 23, 3))


def tick_and_door():
    return union(segment(6, 17, 11, 22, 3), segment(11, 22, 19, 10, 3), frame(20, 8, 27, 26, 1.8))


def scale_frame():
    return frame(2, 3, 30, 29, 1.5)


SEGMENT_WIDTH, SEGMENT_HEIGHT = 160, 20


def segment_plate(inset):
    """The compare control's bar: drawn unscaled and cut to each toggle's width, so it reads as
    one rounded bar across the four toggles."""
    r = 4
    body = lambda x, y: (rect(r, inset, SEGMENT_WIDTH - r, SEGMENT_HEIGHT - inset)(x, y)
                         or rect(0.5, inset + r, SEGMENT_WIDTH - 0.5, SEGMENT_HEIGHT - inset - r)(x, y)
                         or disc(r + 0.5, inset + r, r)(x, y) or disc(SEGMENT_WIDTH - r - 0.5, inset + r, r)(x, y)
                         or disc(r + 0.5, SEGMENT_HEIGHT - inset - r, r)(x, y)
                         or disc(SEGMENT_WIDTH - r - 0.5, SEGMENT_HEIGHT - inset - r, r)(x, y))
    return body


def write_segments():
    fills = {"": (235, 235, 235, 255), "_hover": (250, 250, 250, 255), "_on": (70, 110, 170, 255)}
    for suffix, fill in fills.items():
        layers = [(segment_plate(1), (120, 120, 120, 255)), (segment_plate(2), fill)]
        write_png(os.path.join(OUT, "split_buttons" + suffix + ".png"), render(layers, SEGMENT_WIDTH, SEGMENT_HEIGHT))


TOOLBAR = (("locked", padlock()),
           ("zoom_group_left", minus_sign()), ("zoom_group_middle", one_to_one()), ("zoom_group_right", plus_sign()),
           ("fit_to_window_cut", cut_frame()), ("fullSrceen", corners(False)), ("full_screen_off", corners(True)),
           ("actual_pixels_right", one_to_one()), ("cancel_plugin", cross()),
           ("apply_and_exit", tick_and_door()))


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d1, d2, d3 = side(ax, ay, bx, by, x, y), side(bx, by, cx, cy, x, y), side(cx, cy, ax, ay, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)
    return inside


def psd_waiting_picture():
    """The PSD import dialog's picture while a layer picture is composed: an hourglass, 48 x 48."""
    glass = lambda x, y: triangle(10, 6, 38, 6, 24, 24)(x, y) or triangle(24, 24, 10, 42, 38, 42)(x, y)
    sand = lambda x, y: triangle(17, 13, 31, 13, 24, 20)(x, y) or triangle(24, 30, 15, 39, 33, 39)(x, y)
    caps = lambda x, y: rect(7, 3, 41, 6)(x, y) or rect(7, 42, 41, 45)(x, y)
    return render([(glass, (200, 210, 220, 255)), (sand, (190, 150, 80, 255)), (caps, (90, 100, 110, 255))], 48, 48)


def page_symbols():
    refresh = union(arc(16, 16, 9, 2.5, 40, 320), triangle(27, 9, 21, 6, 24, 14))
    apply_preset = union(frame(5, 5, 19, 19, 2), frame(13, 13, 27, 27, 2), segment(16, 20, 19, 23, 2.5),
                         segment(19, 23, 24, 17, 2.5))
    trash = union(rect(8, 10, 24, 27), rect(6, 7, 26, 9), rect(13, 4, 19, 7))
    trash_cut = union(rect(11, 13, 12.5, 24), rect(15.25, 13, 16.75, 24), rect(19.5, 13, 21, 24))
    trash_shape = lambda x, y: trash(x, y) and not trash_cut(x, y)
    reset = union(arc(16, 17, 9, 2.5, 130, 70), triangle(6, 4, 14, 9, 5, 13), disc(16, 17, 2))
    return (("refresh", refresh), ("apply_preset", apply_preset), ("trash", trash_shape), ("reset_properties", reset))


def browser_symbols():
    """The project browser's sort buttons: a letter A over a downward arrow (by name) and a clock
    face (by recent access)."""
    letter = union(segment(5, 25, 10.5, 6, 2.5), segment(10.5, 6, 16, 25, 2.5), segment(7.5, 18, 13.5, 18, 2))
    arrow = union(segment(23, 6, 23, 22, 2.5), triangle(18, 20, 28, 20, 23, 27))
    clock = union(ring(16, 16, 10, 2.5), segment(16, 16, 16, 9, 2.5), segment(16, 16, 21, 19, 2.5))
    return (("sort_alpha", union(letter, arrow)), ("sort_date", clock))


def write_header_images():
    """The property container header's small images, at their own sizes."""
    ink = (60, 60, 60, 255)
    write_png(os.path.join(OUT, "toggletriangledown.png"), render([(triangle(1, 2, 9, 2, 5, 8), ink)], 10, 10))
    write_png(os.path.join(OUT, "toggletriangleup.png"), render([(triangle(1, 8, 9, 8, 5, 2), ink)], 10, 10))

    def eye(open_):
        outline = lambda x, y: ((x - 10) / 9.0) ** 2 + ((y - 5.5) / 5.0) ** 2 <= 1.0
        inner = lambda x, y: ((x - 10) / 7.6) ** 2 + ((y - 5.5) / 3.6) ** 2 <= 1.0
        lid = lambda x, y: outline(x, y) and not inner(x, y)
        layers = [(lid, ink)]
        if open_:
            layers += [(inner, (255, 255, 255, 255)), (disc(10, 5.5, 2.8), (40, 90, 160, 255)), (disc(10, 5.5, 1.2), (0, 0, 0, 255))]
        else:
            layers += [(inner, (200, 200, 200, 255)), (segment(2, 10, 18, 1, 1.6), ink)]
        return render(layers, 20, 11)

    write_png(os.path.join(OUT, "icon eye open.png"), eye(True))
    write_png(os.path.join(OUT, "icon eye closed.png"), eye(False))

    def lock(closed, colour):
        # The header shows the button at y 5 in its 21-pixel strip: the padlock keeps to the top.
        body = rect(1.5, 7, 9.5, 14)
        if closed:
            shackle = lambda x, y: arc(5.5, 5, 2.8, 1.5, 0, 180)(x, y) or rect(2, 5, 3.5, 7)(x, y) or rect(7.5, 5, 9, 7)(x, y)
        else:
            shackle = lambda x, y: arc(7.5, 3.5, 2.6, 1.5, 0, 180)(x, y) or rect(9.4, 3.5, 10.9, 7)(x, y) or rect(4.1, 3.5, 5.6, 5)(x, y)
        return render([(body, colour), (shackle, colour)], 11, 21)

    colours = {"": (90, 90, 90, 255), "_hover": (20, 70, 150, 255), "_on": (235, 140, 40, 255)}
    for suffix, colour in colours.items():
        write_png(os.path.join(OUT, "prop_group_lock_open" + suffix + ".png"), lock(False, colour))
        write_png(os.path.join(OUT, "prop_group_lock_closed" + suffix + ".png"), lock(True, colour))


def selector_symbols():
    """The graphic selector's bottom-bar buttons: the category menu (a gear), small icons (a list)
    and large icons (four thumbnails)."""
    teeth = [segment(16 + 9 * math.cos(k * math.pi / 4), 16 + 9 * math.sin(k * math.pi / 4),
                     16 + 12 * math.cos(k * math.pi / 4), 16 + 12 * math.sin(k * math.pi / 4), 3.5) for k in range(8)]
    gear = union(ring(16, 16, 7.5, 3.5), *teeth)
    lines = union(*[union(rect(6, y, 10, y + 4), rect(12, y + 1, 26, y + 3)) for y in (7, 14, 21)])
    thumbs = union(rect(6, 6, 15, 15), rect(17, 6, 26, 15), rect(6, 17, 15, 26), rect(17, 17, 26, 26))
    return (("settings", gear), ("list_browser", lines), ("thumb_browse", thumbs))


def graph_symbols():
    """The graph editor's toolbar: small boxes (nodes) joined by links, pins as squares."""
    def node(x0, y0, x1, y1):
        return frame(x0, y0, x1, y1, 1.8)
    def s_curve(x0, y0, x1, y1, width):
        # A link drawn as a chain of short segments along a cubic with horizontal tangents.
        points = []
        for k in range(13):
            t = k / 12
            mx = (x0 + x1) / 2
            x = (1 - t) ** 3 * x0 + 3 * (1 - t) ** 2 * t * mx + 3 * (1 - t) * t * t * mx + t ** 3 * x1
            y = (1 - t) ** 3 * y0 + 3 * (1 - t) ** 2 * t * y0 + 3 * (1 - t) * t * t * y1 + t ** 3 * y1
            points.append((x, y))
        return union(*[segment(a[0], a[1], b[0], b[1], width) for a, b in zip(points, points[1:])])
    arrange = union(node(4, 5, 12, 12), node(4, 20, 12, 27), node(20, 12, 28, 19),
                    segment(12, 8.5, 20, 15.5, 1.6), segment(12, 23.5, 20, 15.5, 1.6))
    delete = union(node(8, 9, 24, 23), segment(5, 5, 27, 27, 2.5), segment(27, 5, 5, 27, 2.5))
    after = union(node(3, 10, 13, 22), segment(13, 16, 19, 16, 1.6), segment(24, 9, 24, 23, 2.5), segment(17, 16, 31, 16, 2.5))
    before = union(segment(8, 9, 8, 23, 2.5), segment(1, 16, 15, 16, 2.5), segment(13, 16, 19, 16, 1.6), node(19, 10, 29, 22))
    replace = union(node(3, 6, 13, 16), node(19, 16, 29, 26), segment(13, 11, 24, 11, 1.8), triangle(24, 7, 28, 11, 24, 15),
                    segment(19, 21, 8, 21, 1.8), triangle(8, 17, 4, 21, 8, 25))
    curved = union(rect(3, 6, 8, 11), rect(24, 21, 29, 26), s_curve(8, 8.5, 24, 23.5, 1.8))
    straight = union(rect(3, 6, 8, 11), rect(24, 21, 29, 26), segment(8, 8.5, 12, 8.5, 1.8),
                     segment(12, 8.5, 20, 23.5, 1.8), segment(20, 23.5, 24, 23.5, 1.8))
    small_pins = union(node(9, 6, 23, 26), rect(6, 14, 10, 18), rect(22, 14, 26, 18))
    large_pins = union(node(10, 6, 22, 26), rect(4, 12, 12, 20), rect(20, 12, 28, 20))
    expand_all = union(node(4, 4, 28, 28), segment(16, 9, 16, 23, 2.5), segment(9, 16, 23, 16, 2.5))
    collapse_all = union(node(4, 4, 28, 28), segment(9, 16, 23, 16, 2.5))
    return (("graph_arrange", arrange), ("graph_delete", delete), ("graph_insert_after", after),
            ("graph_insert_before", before), ("graph_replace", replace), ("graph_curved", curved),
            ("graph_straight", straight), ("graph_small_pins", small_pins), ("graph_large_pins", large_pins),
            ("graph_expand_all", expand_all), ("graph_collapse_all", collapse_all))


def style_browser_symbols():
    """The style browser frame's toolbar: captions only (lines), the column tree, a plus, a star
    and an "i"; thumb_browse, list_browser and trash are shared with other toolbars."""
    compact = union(*[segment(6, y, 26, y, 2.5) for y in (8, 13, 18, 23)])
    tree = union(rect(4, 5, 10, 27), rect(13, 5, 19, 19), rect(22, 5, 28, 12))
    add = union(segment(16, 6, 16, 26, 3.5), segment(6, 16, 26, 16, 3.5))
    points = []
    for i in range(10):
        r = 12 if i % 2 == 0 else 5
        a = math.radians(90 + 36 * i)
        points.append((16 + r * math.cos(a), 17 - r * math.sin(a)))
    star = union(*[triangle(16, 17, points[i][0], points[i][1], points[(i + 1) % 10][0], points[(i + 1) % 10][1]) for i in range(10)])
    info = union(ring(16, 16, 12, 2.2), disc(16, 10, 2), rect(14.5, 14, 17.5, 23))
    return (("compact_browser", compact), ("hierarchical_browser", tree), ("add", add),
            ("favourites", star), ("info", info))


def write_style_info_icons():
    """The search field's clear button (21 x 21) and the information panel's icons (32 x 32): the
    utility filter's gear and five processing-time clocks whose filled sector grows with the time."""
    cross_mark = union(segment(6, 6, 15, 15, 2.2), segment(15, 6, 6, 15, 2.2))
    write_png(os.path.join(OUT, "icon clear textbox.png"),
              render([(disc(10.5, 10.5, 9), (150, 150, 150, 255)), (cross_mark, (255, 255, 255, 255))], 21, 21))
    teeth = union(*[segment(16 + 7 * math.cos(math.radians(a)), 16 + 7 * math.sin(math.radians(a)),
                            16 + 13 * math.cos(math.radians(a)), 16 + 13 * math.sin(math.radians(a)), 4)
                    for a in range(0, 360, 45)])
    gear = lambda x, y: (teeth(x, y) or disc(16, 16, 9)(x, y)) and not disc(16, 16, 3.5)(x, y)
    write_png(os.path.join(OUT, "icon Algorithmic N.png"), render([(gear, (90, 90, 100, 255))]))
    names = ("very-fast", "fast", "medium", "slow", "very-slow")
    colours = ((60, 160, 70, 255), (120, 180, 60, 255), (220, 180, 40, 255), (225, 120, 40, 255), (200, 50, 40, 255))
    for index, (name, colour) in enumerate(zip(names, colours)):
        extent = 72 * (index + 1)

        def sector(x, y, extent=extent):
            if not disc(16, 16, 11)(x, y):
                return False
            angle = (90 - math.degrees(math.atan2(16 - y, x - 16))) % 360
            return angle <= extent
        layers = [(disc(16, 16, 13), (255, 255, 255, 255)), (sector, colour), (ring(16, 16, 13, 2), INK)]
        write_png(os.path.join(OUT, "icon-Time-" + name + ".png"), render(layers))


def layer_symbols():
    """The Style Layers panel's toolbar: stacked sheets (layers), a sheet with a plus (new), two
    offset sheets (duplicate), sheets pressed into one (flatten), a crossed sheet (delete), a sheet
    with a round hole (mask), a die (random style) and its arrow, a pad with dots (mixer), a disk
    (save) and a disk with a circular arrow (update)."""
    def sheet(x0, y0, x1, y1):
        return frame(x0, y0, x1, y1, 1.8)
    new = union(sheet(4, 9, 22, 27), segment(24, 4, 24, 14, 2.5), segment(19, 9, 29, 9, 2.5))
    duplicate = union(sheet(4, 11, 20, 27), sheet(11, 4, 27, 20))
    flatten = union(sheet(4, 4, 28, 10), sheet(4, 22, 28, 28), segment(16, 12, 16, 19, 2), triangle(12, 16, 20, 16, 16, 21))
    delete = union(sheet(6, 6, 26, 26), segment(9, 9, 23, 23, 2.5), segment(23, 9, 9, 23, 2.5))
    hole = disc(16, 16, 6)
    mask = lambda x, y: (rect(5, 5, 27, 27)(x, y) and not hole(x, y))
    die = union(frame(5, 5, 27, 27, 2), disc(11, 11, 2.2), disc(16, 16, 2.2), disc(21, 21, 2.2), disc(21, 11, 2.2), disc(11, 21, 2.2))
    arrow = triangle(2, 13, 11, 13, 6.5, 19)
    mixer = union(ring(16, 16, 11, 1.6), disc(16, 5, 2.5), disc(25.5, 21.5, 2.5), disc(6.5, 21.5, 2.5), disc(14, 17, 3))
    disk = lambda x, y: (rect(5, 5, 27, 27)(x, y) and not rect(10, 5, 22, 12)(x, y) and not rect(9, 17, 23, 27)(x, y)) \
        or rect(17, 6, 20, 11)(x, y)
    update = union(disk, arc(25, 25, 5, 1.8, 30, 330))
    return (("layer_new", new), ("layer_duplicate", duplicate), ("layer_flatten", flatten), ("layer_delete", delete),
            ("layer_mask", mask), ("layer_random", die), ("layer_random_arrow", arrow), ("layer_mixer", mixer),
            ("layer_save_style", disk), ("layer_update_style", update))


def object_symbols():
    """The object panel's toolbar: a letter T (text object), a picture with an arrow (load image),
    a frame of thirds (compositing guide), a page with a plus (new image), two frames (duplicate)."""
    letter_t = union(rect(7, 6, 25, 9), rect(14.5, 6, 17.5, 26))
    picture = union(frame(4, 8, 22, 26, 2), triangle(6, 24, 12, 15, 17, 24))
    load = union(picture, segment(26, 22, 26, 6, 2.5), triangle(26, 3, 21.5, 9, 30.5, 9))
    thirds = union(frame(4, 6, 28, 26, 2), rect(11.5, 6, 13, 26), rect(19, 6, 20.5, 26), rect(4, 12.5, 28, 14), rect(4, 18, 28, 19.5))
    page = lambda x, y: frame(6, 4, 22, 28, 2)(x, y)
    new_image = union(page, segment(24, 16, 24, 28, 2.5), segment(18, 22, 30, 22, 2.5))
    duplicate = union(frame(4, 4, 19, 19, 2), frame(12, 12, 28, 28, 2))
    return (("object_new_text", letter_t), ("object_load_image", load), ("object_comp_guide", thirds),
            ("object_new_image", new_image), ("object_duplicate", duplicate))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_header_images()
    write_png(os.path.join(OUT, "psd_waiting.png"), psd_waiting_picture())
    for stem, symbol in (("camera_move", four_way_arrow()), ("zoom", magnifier()), ("fit_to_window", fit_frame())) + toolbar_symbols() + TOOLBAR + page_symbols() + browser_symbols() + selector_symbols() + graph_symbols() + style_browser_symbols() + layer_symbols() + object_symbols():
        for suffix, (background, ink) in PLATES.items():
            layers = [] if background[3] == 0 else [plate(background)]
            layers.append((symbol, ink))
            write_png(os.path.join(OUT, stem + suffix + ".png"), render(layers))

    write_png(os.path.join(OUT, "plugin_mode_indicator.png"), plugin_indicator())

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

    write_png(os.path.join(OUT, "preview_scale_long.png"), render([(scale_frame(), (120, 120, 120, 255))]))
    write_segments()
    write_style_info_icons()


if __name__ == "__main__":
    main()
