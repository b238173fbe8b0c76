#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    class VectorField2D;

    /** The settings of one pencil drawing (see drawPencilSketch). */
    struct PencilSketchSettings
    {
        float lineWidth = 0.1f;           ///< stroke thickness in pixels, at least 0.01
        int lineLength = 3;               ///< stroke length of the last pass in pixels, at least 1
        juce::Colour paper { 0xFFFFFFFF }, darkInk { 0xFF000000 }, lightInk { 0x4CFFFFFF };
        int passes = 5;
        int contrast = 50;                ///< brightness difference (0..255 scale) to exceed
        int density = 100;                ///< percent of grid points that get a stroke
        int coverage = 5;                 ///< grid spacing control, 5 the densest grid
        bool colouredPencils = false;
        bool useLightInk = false;
        int directionFiltering = 50;      ///< box radius (times scale) of the copy the angles come from
        const VectorField2D* directions = nullptr;   ///< stroke directions in the image's pixels, or none
        float curvature = 0.0f;           ///< sideways push of each stroke's middle, times its length
        int seed = 0;
        float scale = 1.0f;               ///< the longer side of the source picture / 1000
    };

    /** Redraws the image in place as pencil strokes on paper. A canvas of the paper colour gets,
        in each pass i of `passes`, strokes of length lineLength x (passes - i) at the points of a
        jittered grid in canvas coordinates (the context's area places the image; without one the
        image is the canvas), finer from pass to pass and with more coverage. A point is taken when
        its value of the seeded random table, read at its canvas position times the scale, is
        within the density; its stroke runs along the field (or the edge angle of the blurred copy)
        as a quadratic curve bent sideways by curvature x length, in the image's colour (coloured
        pencils), or in dark ink where the image is darker than the canvas by more than the
        contrast (the bend reduced by the random value), or with light ink where it is not darker
        and the canvas still shows the paper exactly. A line thinner than 0.2 pixels is drawn 0.2
        wide in ink made fainter by the width it lacks (the renderer covers thinner ones unevenly).

        Grid points and random values follow the canvas position (grid places are floored on the
        canvas, not truncated towards the image's corner), so a point has one place and one random
        value whatever the image's offset. Which strokes are drawn depends on the strokes drawn
        before them, near and (through them) far, so a part of the canvas equals the same part of
        a drawing of the whole only when it is drawn whole. The walk is shared out over the
        side-by-side threads in runs of a grid row's points, each run after the earlier runs whose
        pixels meet its own, so the drawing is the same on any number of threads; what a point
        takes from the picture and the angles' source (which no stroke changes) is found for all
        points side by side before it.

        Cancel check at every second grid column; a cancel leaves the image unchanged. 0; 1 without
        memory for the canvas or the working copies (the image unchanged); 2 for a null image. */
    int drawPencilSketch (XImage* image, const PencilSketchSettings& settings, RenderContext* context);
}
