#pragma once

#include "foundation/Strokes.h"

namespace quill
{
    /** Appends to `strokes` the hatch strokes of one direction: parallel lines `spacing` apart at
        `angle` (radians, 0 = vertical) are walked in one-pixel steps across the whole picture,
        and wherever they cross dark pixels of the thresholded `image` (anything but opaque white)
        they become strokes of five points, each at most about `runLength` steps long (the length
        varies per line), swung sideways by waviness x spacing / 2 and smoothed.

        The image is the rendered area (the context's area, the whole image without one) of a
        picture of fullRect's size; stroke points are relative to the area's origin. The same
        seed, spacing, angle and image give the same strokes. Stops at the next test when the
        context is cancelled, keeping the strokes made so far.

        A run length below 1 is taken as 1 and a spacing below half a pixel as half a pixel.
    */
    void traceHatchLines (Strokes& strokes, const XImage& image, const juce::Rectangle<int>& fullRect,
                          float spacing, float angle, float waviness, int runLength, int seed,
                          RenderContext* context);
}
