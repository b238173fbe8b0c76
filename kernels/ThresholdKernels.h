#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The colour and tone kernels' thresholds: each desaturates the image first, then steps
        its grey levels. The rules of ColourToneKernels.h hold.
    */

    /** After desaturating: grey below low becomes 0, above high 255, else kept. Per row. */
    int thresholdGreyRange (XImage* image, int low, int high, RenderContext* context);

    /** After desaturating: grey at or above the level becomes white, else black; alpha kept.
        Every tenth pixel. */
    int thresholdBlackWhite (XImage* image, int level, RenderContext* context);

    /** After desaturating: grey below low takes the low colour, above high the high colour, else
        the middle colour, each premultiplied by its own alpha. Per row. */
    int thresholdThreeColours (XImage* image, int low, int high, juce::Colour lowColour,
                               juce::Colour middleColour, juce::Colour highColour, RenderContext* context);
}
