#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/XPalette.h"

namespace quill
{
    /*  Palette kernels: reducing an image to a few colours and mapping it onto them. The rules of
        KernelConventions.h hold. Colour distances are the sum of the squared differences of the
        un-premultiplied red, green and blue; among equal distances the earlier colour wins.
    */

    /** The extraction methods of extractPalette ("Palette method"). */
    enum PaletteMethod
    {
        learningPalette = 1,        ///< online competitive learning on a 200 x 200 sample
        octreePalette = 2,          ///< an octree of depth 4 on a 200 x 200 sample, merged upwards
        medianCutByCount = 3,       ///< median cut, splitting the box with the most pixels
        medianCutByVolume = 4       ///< median cut, splitting the box with the largest volume
    };

    /** Extracts `count` colours with a method (1 and any value outside 2..4 learn). The learning
        method overwrites the start of the array (appending what is missing); the others append.
        A cancelled render leaves what the method had written. */
    void extractPalette (RenderContext* context, const XImage& image, juce::Array<juce::Colour>& colours,
                         int count, int method);

    /** The learning quantiser: the grey ramp trunc (255 i / count) as start colours, then 40000
        draws (seed 0) from the 200 x 200 sample, each pulling its nearest colour towards it at a
        falling rate; transparent draws are skipped. */
    void learnPaletteColours (const XImage& image, juce::Array<juce::Colour>& colours, int count, RenderContext* context);

    /** The octree quantiser: leaves by bits 7..4 of each channel, the least populated merged into
        their parents until `count` remain; exactly `count` colours are appended (opaque black
        when the leaves run out). A cancel appends nothing. */
    void octreePaletteColours (const XImage& image, juce::Array<juce::Colour>& colours, int count, RenderContext* context);

    /** Median cut on the 32 x 32 x 32 histogram of the visible pixels; a channel whose sweep does
        not move off the box's first bin is placed at that bin's centre, 8 x min + 4. */
    void medianCutPaletteColours (const XImage& image, juce::Array<juce::Colour>& colours, int count, bool byVolume);

    /** Every pixel takes the nearest of the palette's effective colours with its own alpha
        (premultiplied again; an empty or missing palette gives black); then, for a radius above
        0, applyMajority with the flag. 0, also after a cancel; 2 for a null image. */
    int mapToPalette (XImage* image, const XPalette* palette, int majorityRadius, bool majorityFlag, RenderContext* context);

    /** Every pixel, un-premultiplied, takes the red, green and blue of the table entry at
        trunc (mean (r, g, b) x size / 256) and keeps its alpha. 0; 2 for a null image or an empty
        table. Every tenth row and pixel; progress. */
    int mapThroughGradient (XImage* image, const std::vector<juce::Colour>& table, RenderContext* context);

    /** A colour of a gradient at a position in 0..1. */
    struct GradientStop
    {
        double position;
        juce::Colour colour;
    };

    /** The gradient's table of `entries` colours (at least 1): entry i is the colour at position
        i / (entries - 1), interpolated between the two stops around it (stops in ascending
        order; before the first and after the last their colours hold). Empty without stops. */
    std::vector<juce::Colour> gradientLookupTable (const std::vector<GradientStop>& stops, int entries);

    /** The table size of a gradient whose ends lie `distance` pixels apart: 3 x distance, at
        least 1 and at most 256 per pair of neighbouring stops. */
    int gradientTableSize (int numStops, double distance) noexcept;

    /** Fills the image with its part of a W x H gradient picture whose top-left pixel lies at
        `origin` in the picture: linear from (0, H/2) to (W, H/2), or radial from the centre to
        (0, 0), turned counter-clockwise on screen by `angleRadians` about the centre. Each pixel
        depends on its picture position only, so parts join without seams. Colours are
        premultiplied. Cancel check every tenth row. 0; 2 for a null image or an empty table. */
    int fillGradient (XImage* image, juce::Point<int> origin, int width, int height, bool radial, float angleRadians,
                      const std::vector<juce::Colour>& table, RenderContext* context);
}
