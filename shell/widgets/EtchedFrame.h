#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** Draws a grey (192, 192, 192) rectangle outline at the bounds, then a black line at 30 % alpha
        along its top and a white line at 50 % alpha one pixel lower: a groove under the top edge. */
    void drawEtchedFrame (juce::Graphics& g, int x, int y, int width, int height);
}
