#!/usr/bin/env python3
"""Makes the preview icons of the built-in filter types from the sample photograph.

Each icon is the sample photograph reduced to 96 x 64 pixels and passed through an ImageMagick
operation that suggests what the filter does; curve generators show their curve, generators a
picture of what they make. The file names are the catalogue's icon names after "FilterPreview ":

    python3 resources/tools/filtericons/make_filter_icons.py
writes resources/data/080-filtericons/FilterPreview <name>.
"""

import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
SAMPLE = os.path.join(DATA, "000-startup", "sample.jpg")
OUT = os.path.join(DATA, "080-filtericons")
W, H = 96, 64

# Operations on the reduced photograph.
PHOTO = {
    "Original Image.jpg": [],
    "Invert.jpg": ["-negate"],
    "Blend.jpg": ["(", "+clone", "-flop", ")", "-compose", "blend", "-define", "compose:args=50", "-composite"],
    "Offset.jpg": ["-roll", "+30+20"],
    "Hatch.jpg": ["-colorspace", "gray", "-ordered-dither", "h4x4a"],
    "Sketch.jpg": ["-colorspace", "gray", "-edge", "1", "-negate"],
    "Pencil Sketch.jpg": ["-colorspace", "gray", "-sketch", "0x10+120"],
    "Map to Palette.jpg": ["+dither", "-colors", "6"],
    "Brightness Contrast.jpg": ["-brightness-contrast", "20x30"],
    "Hue Saturation Lightness.jpg": ["-modulate", "110,160,140"],
    "Blur.jpg": ["-blur", "0x3"],
    "Edge Preserving Blur.jpg": ["-selective-blur", "0x4+10%"],
    "Dot Based Halftone.jpg": ["-colorspace", "gray", "-ordered-dither", "h6x6a"],
    "Simple Strokes.jpg": ["-paint", "3"],
    "Simple Watercolor.jpg": ["-paint", "2", "-blur", "0x1", "-modulate", "110,70"],
    "Crosshatch.jpg": ["-colorspace", "gray", "-ordered-dither", "h8x8a"],
    "Bitmap editor.jpg": ["-fill", "#d03030", "-draw", "circle 48,32 60,40"],
    "Luminance Key.jpg": ["-colorspace", "gray", "-threshold", "45%"],
    "Palette Extractor.jpg": ["+dither", "-colors", "5", "-unique-colors", "-scale", "96x64!"],
    "Edge Detector.jpg": ["-colorspace", "gray", "-edge", "2"],
    "Generic Stroke Renderer.png": ["-colorspace", "gray", "-edge", "1", "-negate", "-morphology", "Erode", "Disk:1"],
    "Stroke directions.png": ["-colorspace", "gray", "-motion-blur", "0x6+45"],
    "Set Alpha.jpg": ["-fill", "white", "-colorize", "40%"],
    "Tone Mapping.jpg": ["-sigmoidal-contrast", "6x50%"],
    "Threshold.jpg": ["-colorspace", "gray", "-threshold", "50%"],
    "Switch.png": ["-crop", "48x64+0+0", "+repage", "(", "+clone", "-negate", ")", "+append"],
    "Extract RGB.jpg": ["-channel", "R", "-separate"],
    "Assemble RGB.jpg": ["-channel", "RGB", "-separate", "-swap", "0,2", "-combine"],
    "Gradient.jpg": ["-colorspace", "gray", "-colorspace", "sRGB", "-type", "TrueColor", "+level-colors", "#1030a0,#f0c040"],
    "Desaturate.jpg": ["-colorspace", "gray"],
    "Average Color.jpg": ["-scale", "1x1!", "-scale", "96x64!"],
    "Mirror.jpg": ["-flop"],
    "Flip.jpg": ["-flip"],
    "Resize.jpg": ["-scale", "24x16", "-scale", "96x64!"],
    "Gamma.jpg": ["-gamma", "1.8"],
    "Histogram Equalize.jpg": ["-equalize"],
    "Chroma Key.jpg": ["-fuzz", "12%", "-fill", "#00ff00", "-opaque", "#404a70"],
    "Min Value.jpg": ["-morphology", "Erode", "Disk:2"],
    "Max Value.jpg": ["-morphology", "Dilate", "Disk:2"],
    "Majority.jpg": ["-statistic", "Mode", "5x5"],
    "Color Halftone.jpg": ["-ordered-dither", "h4x4a,4"],
    "Noise distortion.jpg": ["-spread", "3"],
    "Mosaic.jpg": ["-scale", "12x8", "-scale", "96x64!"],
    "Curved Strokes.jpg": ["-paint", "3", "-swirl", "40"],
    "High pass.jpg": ["(", "+clone", "-blur", "0x4", ")", "-compose", "mathematics", "-define",
                      "compose:args=0,-1,1,0.5", "-composite"],
    "Frame.jpg": ["-shave", "6x6", "-bordercolor", "#f0f0f0", "-border", "6x6"],
    "Directed curves.jpg": ["-colorspace", "gray", "-motion-blur", "0x8+30", "-edge", "1"],
    "Emboss.jpg": ["-colorspace", "gray", "-emboss", "1"],
    "Show Hide.jpg": ["-crop", "48x64+0+0", "+repage", "-background", "#c8c8c8", "-extent", "96x64"],
    "Sharpen.jpg": ["-sharpen", "0x2"],
    "Tile.jpg": ["-scale", "48x32", "(", "+clone", ")", "+append", "(", "+clone", ")", "-append"],
    "Manga Dots.jpg": ["-colorspace", "gray", "-ordered-dither", "c7x7b"],
    "Manga Lines.jpg": ["-colorspace", "gray", "-ordered-dither", "h8x8o"],
    "Random Painter.jpg": ["-paint", "4", "-spread", "2"],
    "Replicator.jpg": ["-scale", "32x22", "-background", "#e8e8e8", "-gravity", "center", "-extent", "96x64"],
    "Cutout.jpg": ["+dither", "-posterize", "3"],
}


def curve(f):
    """The curve y = f(x) over 0..1, drawn dark on light."""
    points = []
    for i in range(41):
        x = i / 40.0
        y = max(0.0, min(1.0, f(x)))
        points.append("%.1f,%.1f" % (8 + x * (W - 16), H - 6 - y * (H - 12)))
    return ["-size", "%dx%d" % (W, H), "xc:#f4f4f4", "-stroke", "#303030", "-strokewidth", "2",
            "-fill", "none", "-draw", "polyline " + " ".join(points)]


CURVES = {
    "Curve Bias.jpg": lambda x: x ** (math.log(0.25) / math.log(0.5)),
    "Curve Circular Arc.jpg": lambda x: math.sqrt(max(0.0, 1 - (1 - x) ** 2)),
    "Curve Gain.jpg": lambda x: 0.5 * (2 * x) ** 2.5 if x < 0.5 else 1 - 0.5 * (2 - 2 * x) ** 2.5,
    "Curve Gamma.jpg": lambda x: x ** 0.45,
    "Curve Gaussian.jpg": lambda x: math.exp(-((x - 0.5) ** 2) / 0.03),
    "Curve Impulse.jpg": lambda x: 8 * x * math.exp(1 - 8 * x) if x > 0 else 0.0,
    "Curve Linear.jpg": lambda x: x,
    "Curve Stairs.jpg": lambda x: math.floor(x * 5) / 4.0,
    "Curve Step.jpg": lambda x: 0.0 if x < 0.5 else 1.0,
    "Curve Wave.jpg": lambda x: 0.5 + 0.45 * math.sin(x * 4 * math.pi),
    "Curve Noise.jpg": lambda x: 0.5 + 0.3 * math.sin(x * 17) * math.cos(x * 7),
}

# Pictures made from nothing.
GENERATED = {
    "Palette Generator.jpg": ["-size", "%dx%d" % (W, H), "xc:", "(", "xc:#c03030", "xc:#e0a020", "xc:#40a040",
                              "xc:#3050c0", "xc:#8040a0", "+append", "-scale", "96x64!", ")", "-composite"],
    "Cloud Texture.jpg": ["-size", "%dx%d" % (W, H), "plasma:grey50-grey50", "-seed", "3", "-colorspace", "gray",
                          "-blur", "0x2", "-auto-level"],
    "Wood Texture.jpg": ["-size", "%dx%d" % (W, H), "radial-gradient:", "-function", "sinusoid", "6,0",
                         "+level-colors", "#5a3518,#c08a50"],
    "Marble Texture.jpg": ["-size", "%dx%d" % (W, H), "plasma:grey60-grey40", "-seed", "5", "-colorspace", "gray",
                           "-function", "sinusoid", "3,90", "-blur", "0x1"],
    "Textile Texture.jpg": ["-size", "%dx%d" % (W, H), "pattern:crosshatch", "-blur", "0x0.6",
                            "+level-colors", "#404a70,#d8d0c0"],
    "Noise.jpg": ["-size", "%dx%d" % (W, H), "xc:grey50", "-seed", "7", "+noise", "Random", "-colorspace", "gray"],
    "Plasma Cloud.jpg": ["-size", "%dx%d" % (W, H), "-seed", "11", "plasma:fractal", "-blur", "0x1"],
    "Craquelure.jpg": ["-size", "%dx%d" % (W, H), "xc:#e8dcc0", "-stroke", "#403020", "-strokewidth", "1", "-fill", "none",
                       "-draw", "polyline 0,20 18,24 30,14 52,22 70,16 96,26",
                       "-draw", "polyline 30,14 34,34 26,50 30,64", "-draw", "polyline 52,22 58,40 76,46 96,42",
                       "-draw", "polyline 0,46 26,50 44,58 58,40", "-draw", "polyline 70,16 74,0"],
    "Color.jpg": ["-size", "%dx%d" % (W, H), "xc:#d06030"],
    "Lighting Effects.jpg": ["-size", "%dx%d" % (W, H), "radial-gradient:#fff8d0-#201810"],
    "Shape Gen Rectangle.jpg": ["-size", "%dx%d" % (W, H), "xc:white", "-fill", "#3060c0", "-draw", "rectangle 22,14 74,50"],
    "Shape Gen Ellipse.jpg": ["-size", "%dx%d" % (W, H), "xc:white", "-fill", "#3060c0", "-draw", "ellipse 48,32 28,18 0,360"],
    "Shape Gen Star.jpg": ["-size", "%dx%d" % (W, H), "xc:white", "-fill", "#3060c0", "-draw",
                           "polygon " + " ".join("%.1f,%.1f" % (48 + (26 if i % 2 == 0 else 11) * math.sin(i * math.pi / 5),
                                                               33 - (26 if i % 2 == 0 else 11) * math.cos(i * math.pi / 5))
                                                  for i in range(10))],
    "Shape Gen Triangle.jpg": ["-size", "%dx%d" % (W, H), "xc:white", "-fill", "#3060c0", "-draw", "polygon 48,8 78,56 18,56"],
}


def run(args, out):
    fmt = ["-quality", "80"] if out.lower().endswith(".jpg") else []
    subprocess.run(["convert"] + args + ["-strip"] + fmt + [out], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    photo = ["convert", SAMPLE, "-resize", "%dx%d^" % (W, H), "-gravity", "center", "-extent", "%dx%d" % (W, H)]
    for name, ops in PHOTO.items():
        run(photo[1:] + ["+gravity"] + ops, os.path.join(OUT, "FilterPreview " + name))
    for name, f in CURVES.items():
        run(curve(f), os.path.join(OUT, "FilterPreview " + name))
    for name, ops in GENERATED.items():
        run(ops, os.path.join(OUT, "FilterPreview " + name))
    print("wrote %d icons to %s" % (len(PHOTO) + len(CURVES) + len(GENERATED), OUT))


if __name__ == "__main__":
    sys.exit(main())
