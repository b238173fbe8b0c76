#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/Strokes.h"

namespace quill
{
    /*  Hatching: a pixel pattern of lines where the image is dark, two layers of straight hatch
        strokes at two angles, and hatch strokes along the image's own directions handed on as
        stroke data. The rules of KernelConventions.h hold. Thresholds are grey levels 0..255,
        angles radians, the wobble a fraction. Strokes get draw type 6 (polyline), one width at
        start, middle and end, and opaque black.
    */

    /** Horizontal (mode 0) or diagonal (mode 1) lines: with period t = 2 x width + 1 and the
        phase (area y + row) mod t, or (area x + area y + row + column) mod t diagonally, a pixel
        is opaque white when its phase is below t / 2 or its grey is above the threshold, else
        opaque black; so tiles continue the lines. With restoreAlpha the input's alpha is kept.
        Cancel check per row; progress of the width per row. 0; 2 for a null image. */
    int hatchLines (XImage* image, int mode, int threshold, int width, bool restoreAlpha, RenderContext* context);

    /** A 256-bin histogram of the stored grey bytes of the desaturated image (ImageRowTable's
        grey), added to `histogram`. Cancel check per row; false when cancelled. */
    bool addGreyHistogram (const XImage& image, juce::int64 (&histogram)[256], RenderContext* context);

    /** The balanced split of a histogram into a dark, a middle and a bright band: from low = 0,
        high = 255 and all three band sums 0, while the middle band holds at least as much as the
        dark one low grows, while it holds at least as much as the bright one high shrinks, and the
        bands are summed again (bins 0 .. low - 1, low .. high - 1, high .. 255). One grey level g
        gives low = g + 1, high = g. The counters stay within 0 .. 256.
        @returns false for an empty histogram (low and high untouched) and when cancelled */
    bool balancedHistogramSplit (const juce::int64 (&histogram)[256], int& low, int& high, RenderContext* context);

    /** The two layers of cross-hatching, and the outlines of their strokes as flat polygons in
        the strokes' coordinates (drawn shifted by whole pixels, a polygon covers the same pixels
        whatever the image it is drawn into, which a curve flattened per drawing does not). */
    struct CrossHatchLayers
    {
        Strokes::Ptr first, second;
        std::vector<juce::Path> outlines;
        std::vector<juce::Colour> colours;
        std::vector<juce::Rectangle<int>> boxes;     ///< each outline's pixels, with a pixel to spare

        /** The outlines by square cells of bucketSide pixels (from the strokes' origin, cells
            beyond the picture clamped to its edge cells): the indexes of those whose box touches
            each cell, in drawing order. */
        static constexpr int bucketSide = 64;
        int bucketColumns = 0, bucketRows = 0;
        std::vector<std::vector<int>> buckets;

        /** Builds boxes and buckets for outlines over a picture of the size. */
        void index (int width, int height);

        /** The outlines whose boxes touch the rectangle, in drawing order. */
        std::vector<int> touching (juce::Rectangle<int> area) const;
    };

    /** Traces the two layers over the image: copies binarised at threshold 1 and threshold 2
        (thresholdGreyRange with both bounds at the threshold) are hatched by
        Strokes::traceHatchLines with lines `distance` apart at angle 1 and angle 1 + the
        difference across fullRect, runs of at most maxLength, wobbled and seeded; the strokes
        get the thickness (at least 1) and black. The image is the context's area of a picture of
        fullRect's size (the whole picture without a context); points are relative to the area's
        origin. Null layers when cancelled. */
    CrossHatchLayers traceCrossHatch (const XImage& image, const juce::Rectangle<int>& fullRect,
                                      int threshold1, int threshold2, int distance, int thickness, int maxLength,
                                      float angle1, float angleDifference, float wobble, int seed,
                                      RenderContext* context);

    /** Fills the image with opaque white and fills the outlines that reach it, the image's pixel
        (0, 0) lying at `origin` in the strokes' coordinates. */
    void drawCrossHatch (XImage& image, const CrossHatchLayers& layers, juce::Point<int> origin, RenderContext* context);

    /** traceCrossHatch over the image, then drawCrossHatch at the origin. 0 (also when
        cancelled); 2 for a null image. */
    int crossHatch (XImage* image, const juce::Rectangle<int>& fullRect, int threshold1, int threshold2,
                    int distance, int thickness, int maxLength, float angle1, float angleDifference,
                    float wobble, int seed, RenderContext* context);

    /** Fills `strokes` (cleared first) with hatch strokes over the image's dark parts: the
        threshold is the given one, or with autoThreshold the low bound of the balanced split of
        the image's grey histogram (the given one for an empty image); a copy is binarised at it;
        Strokes::traceVectorField follows the image's edge tangent flow (1 pass, radius 1,
        sharpness 10) from seeds `distance` apart within maxLength; with convertToBezier the
        strokes are fitted with tolerance 10; they get the thickness and black, and the list the
        image's size. The angle and the wobble do not steer the tracing. A cancel leaves
        `strokes` untouched when it comes before the tracing. 0 (also when cancelled); 2 for a
        null image. */
    int extractHatchStrokes (const XImage* image, Strokes& strokes, bool autoThreshold, int threshold,
                             int distance, int thickness, int maxLength, float angle, float wobble,
                             bool convertToBezier, RenderContext* context);
}
