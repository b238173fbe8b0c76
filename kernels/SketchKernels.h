#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /** Edge-preserving blur over the kernel extent: every pixel takes the mean un-premultiplied
        colour (alpha too, integer means) of the calmest of the four (radius + 1)² quadrants that
        meet at it (top-left, top-right, bottom-right, bottom-left, clipped to the extent). A
        quadrant's spread is its largest minus its smallest grey (r + g + b) / 3, where both are
        reset to 0 after a pixel that is not fully opaque (in column-major order); the first
        quadrant counts when its spread is at most 254, each later one when it is below the best
        so far, and a pixel whose four quadrants all spread 255 becomes transparent black. Reads
        stay inside the extent. Means come from summed-area tables and spreads from running minima
        and maxima; a quadrant holding a non-opaque pixel is measured literally. Cancel check
        every tenth column and row (a cancel leaves the image unchanged). A radius below 1 leaves
        the image unchanged. 0; 2 for a null image. */
    int edgePreservingBlur (XImage* image, int radius, RenderContext* context);

    /** edgePreservingBlur with the extent's rows in bands of `bandRows` handed to runSideBySide,
        each band reading the image's rows within the radius around it: the bytes do not depend on
        the band height or the number of threads. edgePreservingBlur picks the bands: one for a
        picture of a tile's size (the render's workers share the tiles), a few per thread for a
        whole picture that a filter rendering its whole output asked for. */
    int edgePreservingBlurInBands (XImage* image, int radius, int bandRows, RenderContext* context);

    /** The same blur measuring every quadrant pixel by pixel, as first written (the reference the
        fast form keeps equal to, and the benchmarks' baseline). */
    int edgePreservingBlurLiteral (XImage* image, int radius, RenderContext* context);

    /** Grey pencil lines: the image colour-dodged with its blurred negative (box radius
        `blurRadius`) and desaturated, multiplied with itself `passes` times when passes > 1, and
        with `threshold` and a scale of 2 or more thresholded (100..156) at that resolution,
        blurred by scale / 2 and drawn back down, so hard lines come out antialiased; the input's
        alpha is kept. A cancel leaves the image in between. 0; 2 for a null image. */
    int extractSketchLines (XImage* image, int blurRadius, int passes, bool threshold, float scale, RenderContext* context);

    /** The colouring of sketch lines: nothing for opaque black in mode 0 ("Opaque") without
        invert; otherwise the lines are inverted (unless `invert`, which colours the light areas
        instead) and tinted by colorizeImage, in mode 1 ("Transparent") as the colour with the
        image's red as its coverage. A cancel stops in between. */
    void colourSketchLines (XImage* image, juce::Colour colour, int mode, bool invert, RenderContext* context);

    /** Makes the dark areas of a sketch solid black: `dark` (the input before the sketch, same
        size) is thresholded at `level` (white at or above it) and multiplied into the image. */
    int fillSketchDarkAreas (XImage* image, XImage& dark, int level, RenderContext* context);

    /** The whole sketch on an image, without a render area (the painting editor's sketch tool):
        edgePreservingBlur of radius 1 when `fix`, extractSketchLines (lineWidth, strength,
        threshold, scale 2); on success the dark areas below `blackThreshold` filled and the
        colouring of colourSketchLines. Answers the line extraction's result. */
    int applySketchEffect (XImage* image, int lineWidth, int strength, bool threshold, bool fix, int blackThreshold,
                           int colourMode, juce::Colour colour, bool invert);
}
