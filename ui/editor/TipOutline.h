#pragma once

#include "foundation/XImage.h"

namespace quill
{
    // The outline of a brush tip, for the tools' cursors and bounds. Alpha is the fourth byte of
    // each pixel. A row is scanned left to right from a previous alpha of 0; a pixel at column 2 or
    // more is an edge where the alpha rises to the threshold or falls to it. Columns 0 and 1 never
    // give edges.

    /** The least and greatest alpha of the image (255 and 0 for an empty one). */
    void getAlphaRange (const XImage& image, juce::uint8& minAlpha, juce::uint8& maxAlpha);

    /** The edge threshold of a tip: min + trunc((max - min) x 64 / 255). */
    juce::uint8 getOutlineThreshold (const XImage& tip);

    /** Marks the edges of the tip in `outline` (same size): opaque black at each edge pixel and,
        in rows after the first, opaque white up-left of it where not already opaque. `span`, when
        given, becomes (largest - smallest edge column, largest - smallest edge row); (0, 0) without
        edges. */
    void drawTipOutline (const XImage& tip, XImage& outline, juce::Point<int>* span = nullptr);

    /** The box of the edges (the rising test against 64 instead of the threshold): smallest edge
        column and row, and the spans; empty without edges. */
    juce::Rectangle<float> getTipOutlineBounds (const XImage& tip);
}
