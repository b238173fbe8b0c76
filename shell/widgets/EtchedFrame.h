#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Draws a grey (192, 192, 192) rectangle outline at the bounds, then a black line at 30 % alpha
        along its top and a white line at 50 % alpha one pixel lower: a groove under the top edge. */
    void drawEtchedFrame (juce::Graphics& g, int x, int y, int width, int height);

    /** The side panels' raised edges over a width x height panel: a dark line under the 24-pixel
        caption band, a light line along the left and top edges, a two-step shadow along the right
        and bottom ones (the last two pixels of each are the shadow's). */
    void drawPanelEdges (juce::Graphics& g, int width, int height);
}
