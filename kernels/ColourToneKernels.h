#pragma once

#include "kernels/KernelConventions.h"
#include <optional>

namespace quill
{
    /*  Colour and tone kernels: they change colour, tone and alpha pixel by pixel. The rules of
        KernelConventions.h hold: the kernel extent bounds the work (except where a rectangle is
        given, in absolute image coordinates and clipped to the image), colour arithmetic runs on
        un-premultiplied components, "written back" means premultiplied with the pixel's alpha (or
        the new alpha where one is given), 0 on success and on cancel, 2 for a null image.

        Each kernel names its cancel cadence and whether it reports the columns of each finished
        row as progress. Lookup tables are built once per call.
    */

    /** A rectangle in absolute image coordinates; none for the whole image. */
    using PixelRectangle = std::optional<juce::Rectangle<int>>;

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

    /** Each channel becomes 255 - c, alpha kept. Every tenth row and pixel. */
    int invertColours (XImage* image, RenderContext* context);

    /** invertColours in bands of rows side by side: the same bytes over the kernel's extent.
        Bands not started once the context is cancelled stay as they were. */
    int invertColoursInBands (XImage* image, RenderContext* context);

    /** Colours and alpha inverted: alpha 0 becomes opaque white, opaque becomes 0, otherwise each
        channel ((255 - c) x (255 - a) + 127) >> 8 at alpha 255 - a. Every tenth row and pixel. */
    int invertColoursAndAlpha (XImage* image, RenderContext* context);

    /** Channel kinds of extractChannel. */
    enum class ChannelKind
    {
        all = 0, red = 1, green = 2, blue = 3,      ///< alpha kept
        cyan = 4, magenta = 5, yellow = 6, black = 7 ///< one ink alone, opaque
    };

    /** Keeps one channel (or all) in the rectangle; the inks convert through CMYK and make the
        pixel opaque. Unknown kinds keep all channels. No cancel checks. */
    int extractChannel (XImage* image, int channelKind, PixelRectangle rectangle);

    /** The brightness mapping of equalizeImage from a 256-bin histogram: bins from the lowest to
        the highest used one get trunc (sum), the sum growing by 255 / n per used bin, n being the
        span of used bins (stretch) or their number. Unused bins map to 0. */
    void buildEqualizationTable (const int histogram[256], bool stretch, int table[256]) noexcept;

    /** Equalises the HSB brightness: histogram over the whole image, mapping over the area's
        rectangle (clipped to the image). Every tenth row and pixel; progress of the mapping pass. */
    int equalizeImage (XImage* image, bool stretch, RenderContext* context);

    /** The class library's desaturate on the whole image: grey = (r + g + b) / 3 of the stored
        bytes for opaque and transparent pixels, of the un-premultiplied level for the others. */
    void desaturate (XImage& image) noexcept;

    /** desaturate of one row of stored words. */
    void desaturateLine (uint32_t* line, int count) noexcept;

    /** After desaturating: grey below low becomes 0, above high 255, else kept. Per row. */
    int thresholdGreyRange (XImage* image, int low, int high, RenderContext* context);

    /** After desaturating: grey at or above the level becomes white, else black; alpha kept.
        Every tenth pixel. */
    int thresholdBlackWhite (XImage* image, int level, RenderContext* context);

    /** After desaturating: grey below low takes the low colour, above high the high colour, else
        the middle colour, each premultiplied by its own alpha. Per row. */
    int thresholdThreeColours (XImage* image, int low, int high, juce::Colour lowColour,
                               juce::Colour middleColour, juce::Colour highColour, RenderContext* context);

    /** Replaces the HSL lightness byte l by curve[l]. Per row; progress. 2 also without a curve. */
    int applyToneCurve (XImage* image, const uint8_t* curve256, RenderContext* context);

    /** Chroma key: d = sqrt (sum of squared channel differences to the key / 196608); a pixel is
        keyed when (d x 100 <= tolerance) differs from invert. Keyed pixels become 0, or with
        returnMask the image becomes an opaque grey mask (keyed: trunc (d x 256), others: their
        alpha). Per row; progress. */
    int applyChromaKey (XImage* image, juce::Colour key, int tolerancePercent, bool invert,
                        bool returnMask, RenderContext* context);

    /** Pixels whose (r + g + b) / 3 lies below the minimum or above the maximum become 0.
        Per row; progress. */
    int applyLuminanceKey (XImage* image, int minimum, int maximum, RenderContext* context);

    /** Alpha multiplied by the red (grey when desaturated first) of the second image rescaled to
        this one's size; mode 1 inverts it. Every tenth pixel. 2 also without a second image;
        1 when the rescaled copy cannot be made. */
    int multiplyAlphaByLuminance (XImage* image, const XImage* second, int mode, bool greyFirst,
                                  RenderContext* context);

    /** Alpha multiplied by the mask's alpha (rescaled when its size differs); mode 1 inverts it.
        Every tenth pixel; progress. 2 also without a mask; 1 when the rescaled copy cannot be made. */
    int multiplyAlphaByMaskAlpha (XImage* image, const XImage* mask, int mode, RenderContext* context);

    /** multiplyAlphaByMaskAlpha in bands of rows side by side (kernels/SideBySide.h; a mask of
        another size rescaled first, as a whole): the same bytes over the kernel's extent, progress
        per row. Bands not started once the context is cancelled stay as they were. */
    int multiplyAlphaByMaskAlphaInBands (XImage* image, const XImage* mask, int mode, RenderContext* context);

    /** multiplyAlphaByMaskAlphaInBands in mode 0 with an opaque mask of the image's size, which it
        does not need: the same bytes. */
    int multiplyAlphaByOpaqueMaskInBands (XImage* image, RenderContext* context);

    /** True when every pixel of the image is opaque (bands of rows side by side). */
    bool isOpaqueInBands (const XImage& image);

    /** Grey trunc (0.2125 r + 0.7154 g + 0.0721 b). Every tenth pixel; progress. */
    int grayscaleBT709 (XImage* image, RenderContext* context);

    /** Grey trunc (0.5 r + 0.419 g + 0.081 b). Every tenth pixel; progress. */
    int grayscaleRMY (XImage* image, RenderContext* context);

    /** Grey (77 r + 151 g + 28 b) >> 8. Every tenth pixel; progress. */
    int grayscaleNTSC (XImage* image, RenderContext* context);

    /** Grey from weights (equal when they sum to 0), in single precision, clamped to 0..255.
        Every tenth pixel; progress. */
    int grayscaleCustom (XImage* image, int redWeight, int greenWeight, int blueWeight, RenderContext* context);

    /** Each pixel takes the colour of the gradient's lookup table at its grey level, alpha kept.
        Every tenth pixel; progress. 2 also for a gradient without colours. */
    int mapGreyToGradient (XImage* image, const juce::ColourGradient& gradient, RenderContext* context);

    /** Adds the un-premultiplied red, green and blue of every pixel with alpha above 0 to the sums
        and 1 per such pixel to the count; the image is only read. Every tenth pixel. */
    int accumulateAverageColour (XImage* image, double sums[3], int& count, RenderContext* context);

    /** Paints every pixel in one colour (red, green, blue 0..255) premultiplied by the pixel's own
        alpha, which is kept: opaque pixels take the colour, transparent ones stay 0, the others
        take (c x alpha + 127) / 256. Every tenth pixel; progress. */
    int fillWithColourKeepingAlpha (XImage* image, juce::uint32 red, juce::uint32 green, juce::uint32 blue, RenderContext* context);

    /** Moves the image's HSL lightness toward the target (0..255) by compounding gamma steps
        (0.9, 0.89, ... down to 0.1, or 1.1, 1.2, ... up to 10) until it reaches or passes it.
        An image without visible pixels measures as black. */
    int setAverageLuminosity (XImage* image, int targetLuminosity, RenderContext* context);

    /** Sets the alpha byte of every pixel of the rectangle to 255, leaving the colour bytes as
        they are. No cancel checks. */
    int makeOpaque (XImage* image, PixelRectangle rectangle);

    /** adjustBrightnessContrast on one colour whose red, green and blue count as premultiplied by
        its alpha; the alpha is kept. */
    void adjustColourBrightnessContrast (juce::Colour& colour, int brightness, int contrast) noexcept;

    /** adjustHueSaturationLightness on one colour, its components treated as for
        adjustColourBrightnessContrast. */
    void adjustColourHueSaturationLightness (juce::Colour& colour, int hueShift, int saturation,
                                             int lightness, bool colorize) noexcept;
}
