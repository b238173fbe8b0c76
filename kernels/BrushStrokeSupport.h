#pragma once

#include "colourmath/ColourConversions.h"
#include "base/QuillJuce.h"

namespace quill::brushstroke
{
    /*  What the brush-stroke kernels share among their files: the division that rounds down (the
        global cells and sample blocks of negative positions) and the colour difference the palette
        snap and the later passes' comparison measure. Not for other kernels.
    */

    inline int floorDiv (int a, int b) noexcept
    {
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    }

    inline int lightnessByte (juce::Colour c) noexcept
    {
        int h, s, l;
        rgbToHslBytes (c.getRed(), c.getGreen(), c.getBlue(), h, s, l);
        return l;
    }

    /** Squared RGB distance, or with useLuminosity 3 x (difference of HSL lightness bytes) squared. */
    inline int colourDifference (juce::Colour a, juce::Colour b, bool useLuminosity) noexcept
    {
        if (useLuminosity)
        {
            const int d = lightnessByte (a) - lightnessByte (b);
            return 3 * d * d;
        }
        const int dr = a.getRed() - b.getRed(), dg = a.getGreen() - b.getGreen(), db = a.getBlue() - b.getBlue();
        return dr * dr + dg * dg + db * db;
    }
}
