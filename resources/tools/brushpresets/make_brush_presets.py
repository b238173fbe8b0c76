#!/usr/bin/env python3
"""Makes the shipped paint presets and their pictures (resources/data/116-brushpresets):

- "brushpresets.category": the shipped categories, ids fixed (derived from the names);
- "<Category>.<Preset>.brushpreset": the shipped presets, each naming a MyPaint brush that the
  mypaint-brushes package installs (checked here against /usr/share/mypaint-data/2.0/brushes);
- "paintpreset_category_<name>.png" (64 x 64), the 18 category pictures, and
  "paintpreset_category_pencil.jpg", the picture of a category the user makes;
- "paintpreset_clone_badge.png" (24 x 24), drawn over the picture of a cloning preset;
- "presetbutton_<install|manager|update|save>_<normal|over|down>.png" (32 x 32), the preset
  panel's buttons.

Pictures are drawn with ImageMagick. Run: python3 resources/tools/brushpresets/make_brush_presets.py
"""

import os
import subprocess
import uuid
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "116-brushpresets"))
MYPAINT = "/usr/share/mypaint-data/2.0/brushes"
NS = uuid.UUID("6f1c2a52-9d0e-4c61-8a4b-0d3f5e7a9b21")

# (picture name, category name, colour, shape)
CATEGORIES = [
    ("pencil", "Pencil", "#6b6b6b", "line"), ("charcoal", "Charcoal", "#2b2b2b", "smear"),
    ("ink", "Ink", "#1d2f6f", "line"), ("marker", "Marker", "#d0342c", "bar"),
    ("pastel", "Pastel", "#e39ac2", "smear"), ("watercolor", "Watercolor", "#3f8fd2", "blob"),
    ("gouache", "Gouache", "#e0a526", "blob"), ("acrylic", "Acrylic", "#2e9e57", "bar"),
    ("oil", "Oil", "#9c5a1c", "smear"), ("airbrush", "Airbrush", "#8a4fd0", "dots"),
    ("blender", "Blender", "#7fa1a8", "smear"), ("palette_knife", "Palette Knife", "#b38b3d", "bar"),
    ("sponge", "Sponge", "#d8c24a", "dots"), ("paintroller", "Paint Roller", "#4a7fb3", "bar"),
    ("gel", "Gel", "#3cc0b0", "blob"), ("effects", "Effects", "#c0408c", "dots"),
    ("eraser", "Eraser", "#f0f0f0", "bar"), ("clone", "Clone", "#5aa04a", "line"),
]

# (category, preset, MyPaint brush "folder/name", brush size, opacity, cloning mode)
PRESETS = [
    ("Pencil", "Sketch pencil", "classic/pencil", 6, 1.0, 9),
    ("Pencil", "Soft 2B", "deevad/2B_pencil", 8, 1.0, 9),
    ("Charcoal", "Simple charcoal", "classic/charcoal", 20, 1.0, 9),
    ("Ink", "Fine pen", "classic/pen", 4, 1.0, 9),
    ("Ink", "Ink blot", "classic/ink_blot", 14, 1.0, 9),
    ("Marker", "Fat marker", "classic/marker_fat", 24, 0.8, 9),
    ("Pastel", "Chalk pastel", "deevad/chalk", 26, 1.0, 9),
    ("Watercolor", "Thin watercolor", "deevad/thin_watercolor", 30, 0.7, 9),
    ("Gouache", "Flat gouache", "classic/bulk", 30, 1.0, 9),
    ("Acrylic", "Dry brush", "classic/dry_brush", 28, 1.0, 9),
    ("Oil", "Impressionism", "classic/impressionism", 32, 1.0, 9),
    ("Airbrush", "Soft airbrush", "deevad/airbrush", 40, 0.5, 9),
    ("Blender", "Blend and paint", "classic/blend+paint", 30, 1.0, 9),
    ("Palette Knife", "Knife", "classic/knife", 30, 1.0, 9),
    ("Sponge", "Smudging sponge", "deevad/sponge_smudging", 40, 1.0, 9),
    ("Paint Roller", "Wide roller", "classic/coarse_bulk_2", 60, 1.0, 9),
    ("Gel", "Wet knife", "classic/wet_knife", 30, 0.9, 9),
    ("Effects", "Long grass", "classic/long_grass", 30, 1.0, 9),
    ("Eraser", "Hard eraser", "deevad/thin_hard_eraser", 16, 1.0, 9),
    ("Clone", "Clone brush", "classic/brush", 30, 1.0, 10),
    ("Clone", "Clone with colour", "classic/charcoal", 30, 1.0, 11),
]


def uid(text):
    return uuid.uuid5(NS, text).hex


def magick(*args):
    # No time stamps or other metadata, so that a rerun makes the same bytes.
    *options, out = args
    subprocess.run(["convert", *options, "-strip", "-define", "png:exclude-chunk=date,time", out], check=True)


def category_picture(path, colour, shape):
    draw = {
        "line": ["-stroke", colour, "-strokewidth", "5", "-draw", "line 14,50 50,14"],
        "smear": ["-fill", colour, "-draw", "ellipse 32,34 22,10 0,360", "-blur", "0x2"],
        "bar": ["-fill", colour, "-draw", "roundrectangle 12,24 52,40 6,6"],
        "blob": ["-fill", colour, "-draw", "circle 32,32 32,14"],
        "dots": ["-fill", colour] + sum((["-draw", "circle %d,%d %d,%d" % (x, y, x + 4, y)]
                                         for x, y in [(20, 20), (40, 22), (28, 36), (46, 42), (18, 46)]), []),
    }[shape]
    magick("-size", "64x64", "xc:none", "-fill", "#fbfaf6", "-stroke", "#9a9a9a", "-draw", "roundrectangle 2,2 61,61 8,8",
           "-stroke", "none", *draw, path)


def button(path, kind, state):
    fg = {"normal": "#404040", "over": "#1a5fb4", "down": "#0b3a73"}[state]
    bg = {"normal": "#e8e8e8", "over": "#f4f8ff", "down": "#c8d8ee"}[state]
    shape = {
        "install": ["-fill", fg, "-draw", "polygon 10,14 22,14 16,22", "-draw", "rectangle 14,6 18,14",
                    "-draw", "rectangle 8,24 24,26"],
        "manager": ["-fill", fg] + sum((["-draw", "rectangle 8,%d 24,%d" % (y, y + 2)] for y in (9, 15, 21)), []),
        "update": ["-fill", "none", "-stroke", fg, "-strokewidth", "3", "-draw", "arc 8,8 24,24 40,320",
                   "-stroke", "none", "-fill", fg, "-draw", "polygon 22,6 26,13 19,13"],
        "save": ["-fill", fg, "-draw", "rectangle 8,8 24,24", "-fill", bg, "-draw", "rectangle 11,9 21,15",
                 "-draw", "rectangle 12,19 20,24"],
    }[kind]
    magick("-size", "32x32", "xc:none", "-fill", bg, "-stroke", "#8a8a8a", "-draw", "roundrectangle 1,1 30,30 5,5",
           "-stroke", "none", *shape, path)


def xml_file(path, root):
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n\n' + root + "\n")


def element(tag, text, indent="  "):
    return "%s<%s>%s</%s>\n" % (indent, tag, escape(text), tag)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))

    body = ""
    for order, (picture, name, colour, shape) in enumerate(CATEGORIES, start=1):
        body += "  <BrushPresetCategory>\n" + element("name", name, "    ") + element("system", "true", "    ") \
                + element("id", uid("category " + name), "    ") + element("ordernr", str(order), "    ") \
                + element("thumbnail", picture + ".png", "    ") + "  </BrushPresetCategory>\n"
        category_picture(os.path.join(OUT, "paintpreset_category_%s.png" % picture), colour, shape)
    xml_file(os.path.join(OUT, "brushpresets.category"), "<PresetCategories>\n" + body + "</PresetCategories>")
    magick(os.path.join(OUT, "paintpreset_category_pencil.png"), "-background", "white", "-flatten", "-quality", "92",
           os.path.join(OUT, "paintpreset_category_pencil.jpg"))

    orders = {}
    for category, name, brush, size, opacity, cloning in PRESETS:
        assert os.path.isfile(os.path.join(MYPAINT, brush + ".myb")), brush
        folder, item = brush.split("/")
        orders[category] = orders.get(category, -1) + 1   # row indices, as the preset manager stores them
        values = [("brushselection.type", "1"), ("brushselection.category", folder), ("brushselection.item", item),
                  ("brushSizeInFinalImageSys", str(size)), ("transparency", str(opacity)), ("cloningMode", str(cloning))]
        text = '<BrushPreset categoryid="%s" categoryname=%s>\n' % (uid("category " + category), quoteattr(category))
        text += element("name", name) + element("id", uid("preset " + category + "." + name)) + element("system", "true") \
                + element("ordernr", str(orders[category])) + element("creationtimeimagesize.width", "0") \
                + element("creationtimeimagesize.height", "0") + element("supportsalphamap", "true") \
                + element("cloner", "true" if cloning != 9 else "false") + "  <properties>\n"
        text += "".join('    <VALUE name=%s val=%s/>\n' % (quoteattr(k), quoteattr(v)) for k, v in values)
        text += "  </properties>\n</BrushPreset>"
        xml_file(os.path.join(OUT, "%s.%s.brushpreset" % (category, name)), text)

    badge = os.path.join(OUT, "paintpreset_clone_badge.png")
    magick("-size", "24x24", "xc:none", "-fill", "#ffffff", "-stroke", "#2c6e2c", "-strokewidth", "2",
           "-draw", "roundrectangle 2,2 15,15 3,3", "-draw", "roundrectangle 8,8 21,21 3,3", badge)
    for kind in ("install", "manager", "update", "save"):
        for state in ("normal", "over", "down"):
            button(os.path.join(OUT, "presetbutton_%s_%s.png" % (kind, state)), kind, state)


if __name__ == "__main__":
    main()
