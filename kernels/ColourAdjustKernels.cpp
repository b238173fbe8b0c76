/*
 * Adjusts brightness and contrast, hue, saturation and lightness, gamma and a lightness curve, on
 * whole images and, for the first two groups, on single colours. The formulas work on straight
 * colour, so each path un-premultiplies, adjusts and premultiplies again with the alpha kept.
 * Brightness and contrast have a vector path that must give the same bytes as the scalar formula:
 * a factor is first tested for single precision, then rows go eight pixels at a time and the rest
 * one by one. A change to a formula has to be made in its vector twin as well.
 */
#include "kernels/ColourAdjustKernels.h"
#include "kernels/ColourToneSupport.h"
#include "kernels/SideBySide.h"
#include "colourmath/ColourConversions.h"
#include "foundation/VectorDispatch.h"
#include <cmath>
#include <cstring>
#include <limits>

namespace quill
{
    using namespace colourtone;

    namespace
    {
        void brightnessContrastWithOffset (int& r, int& g, int& b, int offset, double factor) noexcept
        {
            // Contrast stretches around 128 and the cast truncates towards zero. With brightness
            // 20 (offset 51) and contrast 50 (factor 1.5), 100 becomes 23 x 1.5 = 34.5, so 34 +
            // 128 = 162.
            const auto adjust = [&] (int c) { return clampByte ((int) ((offset + c - 128) * factor) + 128); };
            r = adjust (r); g = adjust (g); b = adjust (b);
        }

        // Whole-number division: 33 gives 8415 / 100 = 84.
        int brightnessOffset (int brightness) noexcept      { return brightness * 255 / 100; }

        // -100 gives 0, which turns every channel to 128; 0 gives 1 and 100 gives 2.
        double contrastFactor (int contrast) noexcept       { return (contrast + 100.0) / 100.0; }

        void brightnessContrast (int& r, int& g, int& b, int brightness, int contrast) noexcept
        {
            brightnessContrastWithOffset (r, g, b, brightnessOffset (brightness), contrastFactor (contrast));
        }

        void hueSaturationLightness (int& r, int& g, int& b, int hueShift, int saturation, int lightness,
                                     bool colorize) noexcept
        {
            double h, s, l;
            rgbToHsl (r / 255.0, g / 255.0, b / 255.0, h, s, l);

            // The hue circle is 0 to 1 here, so a shift of 90 adds 0.5.
            const double d = hueShift / 180.0;
            if (colorize)
            {
                // The pixel's own hue is replaced: shifts of -180, 0 and 180 give 0, 0.5 and 1.
                h = (d + 1.0) * 0.5;
            }
            else
            {
                h += d;
                // One wrap each way is enough for shifts of -180 to 180. A sum of exactly 0 goes
                // up to 1 and the next line brings it back to 0.
                if (h <= 0.0) h += 1.0;
                if (h >= 1.0) h -= 1.0;
            }

            s += saturation / 100.0;
            if (s <= 0.0) s = 0.0;
            if (s >= 1.0) s = 1.0;

            double rd, gd, bd;
            hslToRgb (h, s, l, rd, gd, bd);

            // Lightness is not changed in HSL but mixed into the finished RGB: negative values
            // scale towards black, positive ones move towards white. For a channel of 0.4, -50
            // gives 0.2 and 50 gives 0.5 x 0.4 + 0.5 = 0.7.
            const float change = juce::jlimit (-1.0f, 1.0f, (float) (lightness / 100.0));
            const auto light = [&] (double x)
            {
                return lightness < 0 ? x * (1.0 + change) : (1.0 - change) * x + change;
            };

            r = truncToByte (light (rd) * 255.0);
            g = truncToByte (light (gd) * 255.0);
            b = truncToByte (light (bd) * 255.0);
        }

        /** One row of pixels with red, green and blue mapped through a table on the
            un-premultiplied colour and the alpha kept: the bytes forEachPixelColour gives. */
        void mapRowChannels (uint32_t* line, int count, const uint8_t* table) noexcept
        {
            for (int x = 0; x < count; ++x)
            {
                const uint32_t word = line[x];
                const uint32_t a = word >> 24;

                if (a == 255)
                {
                    // Opaque bytes are already straight and index the table directly.
                    line[x] = 0xff000000u | ((uint32_t) table[(word >> 16) & 0xff] << 16)
                                          | ((uint32_t) table[(word >> 8) & 0xff] << 8)
                                          |  (uint32_t) table[word & 0xff];
                }
                else if (a == 0)
                {
                    line[x] = 0;
                }
                else
                {
                    // The table is made for straight colour, so the premultiplied bytes are
                    // divided by the alpha before the lookup.
                    line[x] = packPremultiplied (a, table[unpremultiplyChannel ((word >> 16) & 0xff, a)],
                                                    table[unpremultiplyChannel ((word >> 8) & 0xff, a)],
                                                    table[unpremultiplyChannel (word & 0xff, a)]);
                }
            }
        }

        using Lanes = uint32_t __attribute__ ((vector_size (32)));
        using SignedLanes = int32_t __attribute__ ((vector_size (32)));
        using FloatLanes = float __attribute__ ((vector_size (32)));
        using DoubleLanes = double __attribute__ ((vector_size (64)));

        /** A single-precision factor whose products give the same whole numbers as the formula's
            double-precision ones for every value a channel can bring, when one lies within a few
            units of the last place (then eight lanes go through at once, not four); 0 otherwise. */
        float singlePrecisionFactor (int offset, double factor) noexcept
        {
            const auto matches = [&] (float single)
            {
                // Tests all 256 channel values, since one differing product would change a byte.
                // At contrast 15, a k of 100 gives 114.99... in double precision and truncates to
                // 114, while the nearest float gives 115 and is turned down.
                for (int c = 0; c < 256; ++c)
                {
                    const int k = offset + c - 128;
                    if ((int) ((float) k * single) != (int) (k * factor))
                        return false;
                }
                return true;
            };

            const auto nearest = (float) factor;
            float up = nearest, down = nearest;
            // Tries the nearest float and up to three neighbours on each side.
            for (int step = 0; step < 4; ++step)
            {
                if (matches (up))
                    return up;
                if (matches (down))
                    return down;
                up = std::nextafter (up, std::numeric_limits<float>::infinity());
                down = std::nextafter (down, -std::numeric_limits<float>::infinity());
            }
            // 0 means that none was found. A factor of 0 (contrast -100) matches at once and
            // returns 0 as well; its rows then take the double path, with the same result.
            return 0.0f;
        }

        /** The formula on eight un-premultiplied channel values, in the precision of RealLanes. */
        template <typename RealLanes, typename Real>
        [[gnu::always_inline]] inline void brightnessContrastLanes (SignedLanes& channel, int offset, Real factor) noexcept
        {
            // Signed lanes, because the sum falls below zero for dark channels.
            const RealLanes scaled = __builtin_convertvector (channel + (offset - 128), RealLanes) * factor;
            // The conversion truncates towards zero like the scalar cast, and the clamp comes
            // after adding 128, as in brightnessContrastWithOffset.
            const SignedLanes adjusted = __builtin_convertvector (scaled, SignedLanes) + 128;
            channel = adjusted < 0 ? 0 : (adjusted > 255 ? 255 : adjusted);
        }

        /** Brightness and contrast on eight pixels at once, the same bytes as the formula on each:
            the division of un-premultiplying is exact in single precision for these operands
            (a quotient below 2^15 that is not whole lies at least 1/a from the next integer, more
            than half a unit in its last place); the formula runs in double precision, or single
            where that was shown to give the same values. */
        template <typename RealLanes, typename Real>
        [[gnu::always_inline]] inline void brightnessContrastBlocks (uint32_t* line, int& x, int count, int offset, Real factor) noexcept
        {
            // x belongs to the caller and stops at the first pixel not handled, where the scalar
            // loop of brightnessContrastRow goes on.
            for (; x + 8 <= count; x += 8)
            {
                Lanes word;
                // Copied with memcpy because a row position need not be aligned for eight lanes.
                std::memcpy (&word, line + x, sizeof (word));
                const Lanes a = word >> 24;
                Lanes result = a << 24;

                uint64_t pairs[4];
                std::memcpy (pairs, line + x, sizeof (pairs));
                // The combined words keep a full alpha byte only if all eight pixels have one.
                if (((pairs[0] & pairs[1] & pairs[2] & pairs[3]) & 0xff000000ff000000ull) == 0xff000000ff000000ull)
                {
                    // Eight opaque pixels: no alpha steps.
                    for (int shift = 0; shift <= 16; shift += 8)
                    {
                        auto channel = (SignedLanes) ((word >> shift) & 255);
                        brightnessContrastLanes<RealLanes> (channel, offset, factor);
                        result |= (Lanes) channel << shift;
                    }
                    std::memcpy (line + x, &result, sizeof (result));
                    continue;
                }

                // All bits set in opaque lanes and none in the others, to choose per lane without
                // a branch.
                const SignedLanes opaque = (SignedLanes) (a == 255);
                // Transparent lanes are thrown away at the end; dividing them by 1 keeps every quotient finite.
                const FloatLanes alpha = __builtin_convertvector ((SignedLanes) (a == 0 ? 1 : a), FloatLanes);
                for (int shift = 0; shift <= 16; shift += 8)
                {
                    const SignedLanes c = (SignedLanes) ((word >> shift) & 255);
                    // Truncated as in whole-number division: a byte of 64 under alpha 128 gives
                    // 16320 / 128 = 127.5, so 127.
                    SignedLanes straight = __builtin_convertvector (__builtin_convertvector (c * 255, FloatLanes) / alpha, SignedLanes);
                    // A colour byte above its alpha would give more than 255.
                    straight = straight > 255 ? 255 : straight;
                    straight = opaque ? c : straight;

                    SignedLanes adjusted = straight;
                    brightnessContrastLanes<RealLanes> (adjusted, offset, factor);
                    // For alpha 128 an adjusted 162 is stored as (20736 + 127) >> 8 = 81. Opaque
                    // lanes keep their value, as the multiplication would make 254 of 255.
                    const SignedLanes premultiplied = opaque ? adjusted : ((adjusted * (SignedLanes) a + 127) >> 8);
                    result |= (Lanes) premultiplied << shift;
                }

                // Clears the colour bytes that the formula gave transparent lanes, since
                // brightness can lift them above 0.
                result = a == 0 ? 0 : result;
                std::memcpy (line + x, &result, sizeof (result));
            }
        }

        QUILL_VECTOR_LOOP
        void brightnessContrastRow (uint32_t* line, int count, int offset, double factor, float single) noexcept
        {
            int x = 0;
            if (single != 0.0f)
                brightnessContrastBlocks<FloatLanes> (line, x, count, offset, single);
            else
                brightnessContrastBlocks<DoubleLanes> (line, x, count, offset, factor);

            // The last pixels, fewer than eight: a row of 20 has 16 done in blocks and 4 here. The
            // double factor is used even when the blocks ran in single precision, which
            // singlePrecisionFactor showed to be equal.
            for (; x < count; ++x)
            {
                const uint32_t word = line[x];
                const uint32_t a = word >> 24;
                int r = unpremultiplyChannel ((word >> 16) & 0xff, a);
                int g = unpremultiplyChannel ((word >> 8) & 0xff, a);
                int b = unpremultiplyChannel (word & 0xff, a);
                brightnessContrastWithOffset (r, g, b, offset, factor);
                line[x] = packPremultiplied (a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
            }
        }
    }

    //==============================================================================
    int adjustBrightnessContrast (XImage* image, int brightness, int contrast, RenderContext* context)
    {
        // Offset, factor and the search for a single-precision factor are worked out once per
        // image and not per row.
        const int offset = brightnessOffset (brightness);
        const double factor = contrastFactor (contrast);
        const float single = singlePrecisionFactor (offset, factor);
        return forEachRowOfPixels (image, context, [=] (uint32_t* line, int count) { brightnessContrastRow (line, count, offset, factor, single); });
    }

    int adjustBrightnessContrastPixelByPixel (XImage* image, int brightness, int contrast, RenderContext* context)
    {
        // The plain formula for each pixel, with offset and factor worked out anew every time, and
        // cancellation checked more often than by row.
        return forEachPixelColour (image, context, CancelCadence::everyTenthPixel, true,
                                   [=] (int& r, int& g, int& b, int) { brightnessContrast (r, g, b, brightness, contrast); });
    }

    int adjustHueSaturationLightness (XImage* image, int hueShift, int saturation, int lightness,
                                      bool colorize, RenderContext* context)
    {
        return forEachPixelColour (image, context, CancelCadence::perRow, true,
                                   [=] (int& r, int& g, int& b, int)
                                   {
                                       hueSaturationLightness (r, g, b, hueShift, saturation, lightness, colorize);
                                   });
    }

    int adjustHueSaturationLightnessInBands (XImage* image, int hueShift, int saturation, int lightness,
                                             bool colorize, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Bands may run at the same time: each writes its own rows and the settings are captured
        // by value, so they share nothing that changes. The result is ok even if cancellation left
        // bands undone.
        runBandsSideBySide (image->getHeight(), 64, context, [=] (int top, int bottom, RenderContext*)
        {
            // Each pixel as forEachPixelColour hands it over and writes it back.
            for (int y = top; y < bottom; ++y)
            {
                auto* line = image->getLine (y);
                for (int x = 0; x < image->getWidth(); ++x)
                {
                    const uint32_t a = line[x] >> 24;
                    int r = unpremultiplyChannel ((line[x] >> 16) & 0xff, a);
                    int g = unpremultiplyChannel ((line[x] >> 8) & 0xff, a);
                    int b = unpremultiplyChannel (line[x] & 0xff, a);
                    hueSaturationLightness (r, g, b, hueShift, saturation, lightness, colorize);
                    line[x] = packPremultiplied (a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
                }
            }
        });
        return KernelResult::ok;
    }

    int applyGamma (XImage* image, double gamma, RenderContext* context)
    {
        // Lives on this stack frame and is captured by reference, so the row function must not be
        // kept beyond the call.
        uint8_t table[256];
        makeGammaTable (gamma, table);
        return forEachRowOfPixels (image, context, [&table] (uint32_t* line, int count) { mapRowChannels (line, count, table); });
    }

    int applyToneCurve (XImage* image, const uint8_t* curve256, RenderContext* context)
    {
        // Only null is caught; the curve must hold 256 entries, as any lightness from 0 to 255 may
        // be looked up.
        if (curve256 == nullptr)
            return KernelResult::nullInput;

        return forEachPixelColour (image, context, CancelCadence::perRow, true,
                                   [curve256] (int& r, int& g, int& b, int)
                                   {
                                       int h, s, l;
                                       rgbToHslBytes (r, g, b, h, s, l);
                                       // Only the lightness goes through the curve, while hue and
                                       // saturation are passed on as they were. The index is
                                       // limited before the lookup and the channels after the
                                       // conversion.
                                       hslToRgbBytes (h, s, curve256[juce::jlimit (0, 255, l)], r, g, b);
                                       r = clampByte (r); g = clampByte (g); b = clampByte (b);
                                   });
    }

    void adjustColourBrightnessContrast (juce::Colour& colour, int brightness, int contrast) noexcept
    {
        // Uses the same scalar formula as the image kernels, so a single colour and a pixel are
        // adjusted by the same rule.
        adjustPremultipliedColour (colour, [=] (int& r, int& g, int& b) { brightnessContrast (r, g, b, brightness, contrast); });
    }

    void adjustColourHueSaturationLightness (juce::Colour& colour, int hueShift, int saturation,
                                             int lightness, bool colorize) noexcept
    {
        adjustPremultipliedColour (colour, [=] (int& r, int& g, int& b)
                                   {
                                       hueSaturationLightness (r, g, b, hueShift, saturation, lightness, colorize);
                                   });
    }
}
