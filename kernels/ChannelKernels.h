#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The colour and tone kernels' channels: one channel or ink kept, and every pixel painted
        in one colour with its own alpha. The rules of ColourToneKernels.h hold.
    */

    /** Channel kinds of extractChannel. */
    enum class ChannelKind
    {
        all = 0, red = 1, green = 2, blue = 3,      ///< alpha kept
        cyan = 4, magenta = 5, yellow = 6, black = 7 ///< one ink alone, opaque
    };

    /** Keeps one channel (or all) in the rectangle; the inks convert through CMYK and make the
        pixel opaque. Unknown kinds keep all channels. No cancel checks. */
    int extractChannel (XImage* image, int channelKind, PixelRectangle rectangle);

    /** Paints every pixel in one colour (red, green, blue 0..255) premultiplied by the pixel's own
        alpha, which is kept: opaque pixels take the colour, transparent ones stay 0, the others
        take (c x alpha + 127) / 256. Every tenth pixel; progress. */
    int fillWithColourKeepingAlpha (XImage* image, juce::uint32 red, juce::uint32 green, juce::uint32 blue, RenderContext* context);
}
