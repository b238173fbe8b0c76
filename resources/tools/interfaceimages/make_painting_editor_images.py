#!/usr/bin/env python3
"""Makes the painting editor's button images and the colour picker's cursor, in the style of the
editor control's buttons (make_interface_images.py, whose shapes and renderer it uses):

    python3 resources/tools/interfaceimages/make_painting_editor_images.py
writes resources/data/032-interface/, each as name.png, name_hover.png and name_on.png (32 x 32):
    color_selector (a colour ring), fill (a filled rectangle), color_picker (a dropper),
    invert_map (a half-filled disc), black_color and white_color (swatches), actual_pixels
    (1:1), autocommit (a tick in a ring)
and "icon Color Picker N.png" (16 x 16, the dropper's tip at the hot spot (1, 14)).
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("interface_images", os.path.join(HERE, "make_interface_images.py"))
base = importlib.util.module_from_spec(spec)
spec.loader.exec_module(base)

union, segment, disc, ring, rect, frame, triangle, arc = (base.union, base.segment, base.disc, base.ring, base.rect,
                                                           base.frame, base.triangle, base.arc)


def dropper(scale=1.0, dx=0.0, dy=0.0):
    s = lambda v: v * scale
    tip = segment(dx + s(4), dy + s(28), dx + s(17), dy + s(15), s(3))
    body = segment(dx + s(15), dy + s(17), dx + s(23), dy + s(9), s(6))
    bulb = disc(dx + s(25), dy + s(7), s(4.5))
    return union(tip, body, bulb)


def symbols():
    half = lambda x, y: disc(16, 16, 10)(x, y) and x < 16
    return (
        ("color_selector", union(ring(16, 16, 10, 5), disc(16, 16, 2.5))),
        ("fill", union(frame(5, 7, 27, 25, 2), rect(9, 11, 23, 21))),
        ("color_picker", dropper()),
        ("invert_map", union(ring(16, 16, 10, 2), half)),
        ("actual_pixels", base.one_to_one()),
        ("autocommit", union(ring(16, 16, 11, 2.5), segment(10, 16, 14.5, 21, 3), segment(14.5, 21, 23, 11, 3))),
    )


def swatch(fill_colour):
    body = rect(7, 7, 25, 25)
    edge = frame(6, 6, 26, 26, 2)
    return [(body, fill_colour), (edge, base.INK)]


def main():
    out = base.OUT
    os.makedirs(out, exist_ok=True)
    for stem, symbol in symbols():
        for suffix, (background, ink) in base.PLATES.items():
            layers = [] if background[3] == 0 else [base.plate(background)]
            layers.append((symbol, ink))
            base.write_png(os.path.join(out, stem + suffix + ".png"), base.render(layers))

    for stem, colour in (("black_color", (0, 0, 0, 255)), ("white_color", (255, 255, 255, 255))):
        for suffix, (background, ink) in base.PLATES.items():
            layers = [] if background[3] == 0 else [base.plate(background)]
            layers += swatch(colour)
            base.write_png(os.path.join(out, stem + suffix + ".png"), base.render(layers))

    # The cursor: the dropper at half size, its tip at (1, 14), with a white halo.
    tool = dropper(0.5, -1.0, 0.0)
    halo = lambda x, y: any(tool(x + ox, y + oy) for ox, oy in ((-1, 0), (1, 0), (0, -1), (0, 1)))
    base.write_png(os.path.join(out, "icon Color Picker N.png"),
                   base.render([(halo, (255, 255, 255, 255)), (tool, (0, 0, 0, 255))], 16, 16))


if __name__ == "__main__":
    main()
