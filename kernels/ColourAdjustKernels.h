#pragma once

#include "kernels/KernelConventions.h"

namespace quill
{
    /*  The colour and tone kernels' adjustments of every pixel's colour: brightness and
        contrast, hue, saturation and lightness, gamma and the tone curve, and the first two on
        one colour. The rules of ColourToneKernels.h hold.
    */

    /** Brightness (percent, -100..100) and contrast (percent, -100..500): each channel becomes
        trunc ((B + c - 128) x (contrast + 100) / 100) + 128, clamped, with B = brightness x 255 / 100.
        Every tenth pixel; progress. */
    int adjustBrightnessContrast (XImage* image, int brightness, int contrast, RenderContext* context);

    /** adjustBrightnessContrast computed pixel by pixel with the formula, as first written: the
        reference that the table-driven kernel is held to. */
    int adjustBrightnessContrastPixelByPixel (XImage* image, int brightness, int contrast, RenderContext* context);

    /** Hue shift (degrees), saturation and lightness change (percent) in the HSL model; colorize
        sets every hue to (shift / 180 + 1) / 2. Per row; progress. */
    int adjustHueSaturationLightness (XImage* image, int hueShift, int saturation, int lightness,
                                      bool colorize, RenderContext* context);

    /** adjustHueSaturationLightness over all rows of the image in bands side by side, as many
        threads as the render has workers; the same bytes. The context gives the thread count
        only: no progress and no cancelling (for a step inside a kernel that reports them). */
    int adjustHueSaturationLightnessInBands (XImage* image, int hueShift, int saturation, int lightness,
                                             bool colorize, RenderContext* context);

    /** Gamma (clamped to 0.1..10): each channel looked up in min (255, trunc (255 x (i / 255)^(1 / gamma))).
        Every tenth pixel; progress. */
    int applyGamma (XImage* image, double gamma, RenderContext* context);

    /** Replaces the HSL lightness byte l by curve[l]. Per row; progress. 2 also without a curve. */
    int applyToneCurve (XImage* image, const uint8_t* curve256, RenderContext* context);

    /** adjustBrightnessContrast on one colour whose red, green and blue count as premultiplied by
        its alpha; the alpha is kept. */
    void adjustColourBrightnessContrast (juce::Colour& colour, int brightness, int contrast) noexcept;

    /** adjustHueSaturationLightness on one colour, its components treated as for
        adjustColourBrightnessContrast. */
    void adjustColourHueSaturationLightness (juce::Colour& colour, int hueShift, int saturation,
                                             int lightness, bool colorize) noexcept;
}
