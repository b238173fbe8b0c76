/*
 * Changes the colour, grey level or alpha of premultiplied ARGB words in place. Most operations
 * divide a pixel's channels by its alpha, work on the straight values and multiply the alpha back
 * in, and both roundings are part of the result. Vector lanes, lookup tables and bands of rows on
 * several threads stand in for the plain pixel formula and have to give its bytes, so a formula
 * changed in one place must change in its counterparts. The thresholds turn the whole image grey
 * first and then read the level from one channel. A cancelled kernel still returns ok.
 */
#include "kernels/ColourToneKernels.h"
#include "colourmath/ColourConversions.h"
#include "kernels/SideBySide.h"
#include "foundation/VectorDispatch.h"
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <cmath>
#include <vector>

namespace quill
{
    namespace
    {
        inline int clampByte (int v) noexcept    { return v < 0 ? 0 : (v > 255 ? 255 : v); }

        // Turns a computed level into a byte by cutting off the fraction, so 254.9 gives 254. The
        // limits are tested before the cast because converting a double outside the range of int
        // is undefined.
        inline int truncToByte (double v) noexcept
        {
            // Written as a negated comparison so that NaN, for which every comparison is false,
            // ends at 0 together with zero and the negative values.
            if (! (v > 0.0))
                return 0;
            return v >= 255.0 ? 255 : (int) v;
        }

        /** The word with alpha a and the un-premultiplied colour of `word`, premultiplied. */
        inline uint32_t withAlpha (uint32_t word, uint32_t newAlpha) noexcept
        {
            // The stored channels were scaled by the old alpha, so they are divided by that one
            // and only then scaled by the new. A channel stored as 64 under alpha 128 is 64 x 255
            // / 128 = 127 straight, and under a new alpha of 64 it is stored as (127 x 64 + 127)
            // >> 8 = 32.
            const uint32_t a = word >> 24;
            return packPremultiplied (newAlpha,
                                      unpremultiplyChannel ((word >> 16) & 0xff, a),
                                      unpremultiplyChannel ((word >> 8) & 0xff, a),
                                      unpremultiplyChannel (word & 0xff, a));
        }

        // The grey is a straight level and has to lie in 0..255 already: it is cast to unsigned
        // without a clamp, so a negative level would turn into a huge one.
        inline uint32_t greyWord (uint32_t alpha, int grey) noexcept
        {
            return packPremultiplied (alpha, (uint32_t) grey, (uint32_t) grey, (uint32_t) grey);
        }

        /** A rectangle in image coordinates clipped to the image. */
        juce::Rectangle<int> clipToImage (const XImage& image, PixelRectangle rectangle) noexcept
        {
            // Without a rectangle the whole image is meant. A rectangle that misses the image
            // gives an empty intersection, and the callers' loops then run over nothing.
            return rectangle.has_value() ? rectangle->getIntersection (image.getBounds()) : image.getBounds();
        }

        // The brightness and contrast formula on one colour, with offset and factor worked out
        // beforehand. brightnessContrastLanes holds the same formula for eight values at once; the
        // two must stay equal, since the pixels left at the end of a row come through here.
        void brightnessContrastWithOffset (int& r, int& g, int& b, int offset, double factor) noexcept
        {
            // The cast cuts toward zero before 128 is added back, so values on both sides of the
            // middle are drawn toward it. With offset 25 and factor 1.5, channel 100 gives -3 x
            // 1.5 = -4.5, cut to -4, so 124; channel 106 gives 3 x 1.5 = 4.5, cut to 4, so 132.
            // Rounding down instead would change the dark half.
            const auto adjust = [&] (int c) { return clampByte ((int) ((offset + c - 128) * factor) + 128); };
            r = adjust (r); g = adjust (g); b = adjust (b);
        }

        // Whole-number division, cut toward zero: brightness 10 gives 25 and -10 gives -25.
        int brightnessOffset (int brightness) noexcept      { return brightness * 255 / 100; }
        // A contrast of -100 gives the factor 0, which sends every channel to 128; 0 gives 1 and
        // 500 gives 6.
        double contrastFactor (int contrast) noexcept       { return (contrast + 100.0) / 100.0; }

        void brightnessContrast (int& r, int& g, int& b, int brightness, int contrast) noexcept
        {
            brightnessContrastWithOffset (r, g, b, brightnessOffset (brightness), contrastFactor (contrast));
        }

        // Shifts one straight colour in the HSL model. Hue and saturation are changed between the
        // two conversions, while lightness is applied afterwards to the red, green and blue that
        // come back, not to l.
        void hueSaturationLightness (int& r, int& g, int& b, int hueShift, int saturation, int lightness,
                                     bool colorize) noexcept
        {
            double h, s, l;
            rgbToHsl (r / 255.0, g / 255.0, b / 255.0, h, s, l);

            const double d = hueShift / 180.0;
            if (colorize)
            {
                // The pixel's own hue is dropped: a shift of -180 gives 0, 0 gives 0.5 and 180
                // gives 1.
                h = (d + 1.0) * 0.5;
            }
            else
            {
                // A shift of 180 adds a whole 1 here, and each test below corrects by one turn at
                // most, which is enough for sums from -1 up to 2. The order matters for a sum of
                // exactly 0: the first test raises it to 1 and the second brings it back to 0.
                h += d;
                if (h <= 0.0) h += 1.0;
                if (h >= 1.0) h -= 1.0;
            }

            // The change is added, not multiplied, so +20 lifts a saturation of 0.3 to 0.5 and one
            // of 0 to 0.2: grey pixels take on colour too. The two tests keep the sum in 0..1.
            s += saturation / 100.0;
            if (s <= 0.0) s = 0.0;
            if (s >= 1.0) s = 1.0;

            double rd, gd, bd;
            hslToRgb (h, s, l, rd, gd, bd);

            // A negative change scales the channel toward black, a positive one mixes it with
            // white. At -50 a channel of 0.4 becomes 0.4 x 0.5 = 0.2, at +50 it becomes 0.5 x 0.4
            // + 0.5 = 0.7. Limiting the change to -1..1 makes anything beyond -100 or 100 percent
            // plain black or white instead of overshooting.
            const float change = juce::jlimit (-1.0f, 1.0f, (float) (lightness / 100.0));
            const auto light = [&] (double x)
            {
                return lightness < 0 ? x * (1.0 + change) : (1.0 - change) * x + change;
            };

            // The fraction is cut off and not rounded, so a result slightly below a whole level
            // lands on the level beneath it. truncToByte also catches results that rounding has
            // pushed just outside 0..255.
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

                // With alpha 255 the stored bytes are the straight ones, so they index the table
                // directly and no division is needed.
                if (a == 255)
                {
                    line[x] = 0xff000000u | ((uint32_t) table[(word >> 16) & 0xff] << 16)
                                          | ((uint32_t) table[(word >> 8) & 0xff] << 8)
                                          |  (uint32_t) table[word & 0xff];
                }
                else if (a == 0)
                {
                    // Writing the whole word as 0 also clears colour bytes that a transparent
                    // pixel may still carry.
                    line[x] = 0;
                }
                else
                {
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
            // Tries a candidate on every value a channel can have, 0 to 255, so a match is proved
            // for all input and not merely likely. The comparison is of the truncated products
            // because truncation magnifies tiny errors: a product of 9.0 in one precision and just
            // under 9 in the other would give 9 and 8.
            const auto matches = [&] (float single)
            {
                for (int c = 0; c < 256; ++c)
                {
                    const int k = offset + c - 128;
                    if ((int) ((float) k * single) != (int) (k * factor))
                        return false;
                }
                return true;
            };

            // The search starts at the float nearest the factor and moves outward one
            // representable value at a time in both directions, up to three steps away. The first
            // candidate that passes is taken; which one it is makes no difference to the pixels,
            // as each that passes gives the same whole numbers.
            const auto nearest = (float) factor;
            float up = nearest, down = nearest;
            for (int step = 0; step < 4; ++step)
            {
                if (matches (up))
                    return up;
                if (matches (down))
                    return down;
                up = std::nextafter (up, std::numeric_limits<float>::infinity());
                down = std::nextafter (down, -std::numeric_limits<float>::infinity());
            }
            // Zero tells brightnessContrastRow to use double precision. The factor of contrast
            // -100 is itself 0 and is returned as 0 by the search above, so that case takes the
            // double lanes as well, with the same result.
            return 0.0f;
        }

        /** The formula on eight un-premultiplied channel values, in the precision of RealLanes. */
        template <typename RealLanes, typename Real>
        [[gnu::always_inline]] inline void brightnessContrastLanes (SignedLanes& channel, int offset, Real factor) noexcept
        {
            // The conversion back to whole numbers cuts toward zero, as the int cast in
            // brightnessContrastWithOffset does. The offset is joined with -128 while the values
            // are still integers, so the multiplication is the one step that can round.
            const RealLanes scaled = __builtin_convertvector (channel + (offset - 128), RealLanes) * factor;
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
            // x belongs to the caller and is left at the first pixel not handled. For a row of 21
            // pixels the blocks end with x at 16, and the caller's loop does the last five.
            for (; x + 8 <= count; x += 8)
            {
                Lanes word;
                // Copied with memcpy because a block may begin at any pixel, while reading through
                // a vector pointer would require the address to be aligned for it.
                std::memcpy (&word, line + x, sizeof (word));
                const Lanes a = word >> 24;
                Lanes result = a << 24;

                uint64_t pairs[4];
                std::memcpy (pairs, line + x, sizeof (pairs));
                // Each 64-bit word holds two pixels, with an alpha in the top byte of each half.
                // The AND of all four keeps an alpha bit set where all the pixels have it set, so
                // the comparison holds exactly when all eight alphas are 255.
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

                // A vector comparison gives all ones in the lanes where it holds and 0 in the
                // others, which lets each lane choose between two results without a branch.
                const SignedLanes opaque = (SignedLanes) (a == 255);
                // Transparent lanes are thrown away at the end; dividing them by 1 keeps every quotient finite.
                const FloatLanes alpha = __builtin_convertvector ((SignedLanes) (a == 0 ? 1 : a), FloatLanes);
                for (int shift = 0; shift <= 16; shift += 8)
                {
                    const SignedLanes c = (SignedLanes) ((word >> shift) & 255);
                    // The straight level is c x 255 / alpha with the fraction cut off: 100 under
                    // alpha 200 gives 127.5, so 127. A stored channel above its alpha would give
                    // more than 255, which the next step limits.
                    SignedLanes straight = __builtin_convertvector (__builtin_convertvector (c * 255, FloatLanes) / alpha, SignedLanes);
                    straight = straight > 255 ? 255 : straight;
                    straight = opaque ? c : straight;

                    SignedLanes adjusted = straight;
                    brightnessContrastLanes<RealLanes> (adjusted, offset, factor);
                    // The product is shifted by 8, not divided by 255, so 127 under alpha 200
                    // gives (25400 + 127) >> 8 = 99. For an opaque lane the same sum would turn
                    // 255 into (65025 + 127) >> 8 = 254, which is why those lanes keep the
                    // adjusted value as it is.
                    const SignedLanes premultiplied = opaque ? adjusted : ((adjusted * (SignedLanes) a + 127) >> 8);
                    result |= (Lanes) premultiplied << shift;
                }

                // Clears the lanes that were divided by 1 in place of their alpha 0; what was
                // computed for them has no meaning.
                result = a == 0 ? 0 : result;
                std::memcpy (line + x, &result, sizeof (result));
            }
        }

        // Picks the precision for the blocks of eight and finishes the row pixel by pixel. A
        // non-zero `single` has to come from singlePrecisionFactor for this same offset and
        // factor, since nothing here checks it again.
        QUILL_VECTOR_LOOP
        void brightnessContrastRow (uint32_t* line, int count, int offset, double factor, float single) noexcept
        {
            int x = 0;
            if (single != 0.0f)
                brightnessContrastBlocks<FloatLanes> (line, x, count, offset, single);
            else
                brightnessContrastBlocks<DoubleLanes> (line, x, count, offset, factor);

            // These last pixels use the double factor even after single-precision blocks. That
            // leaves no seam in the row, because the single factor was accepted only where both
            // give equal whole numbers.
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

        /** Runs `row (line, count)` over the kernel extent with forEachPixelColour's cancel
            checks (every tenth pixel, asked before the row) and progress (each row's, batched): each row runs
            in one piece, up to the check that found a cancel. */
        template <typename RowFunction>
        int forEachRowOfPixels (XImage* image, RenderContext* context, RowFunction&& row)
        {
            if (image == nullptr)
                return KernelResult::nullInput;

            const auto extent = getKernelExtent (*image, context);
            RenderProgressTally progress (context);

            for (int y = 0; y < extent.rows; ++y)
            {
                auto* line = image->getLine (y);
                // The cancel checks of the whole row are asked ahead, and stop.columns says how
                // far the row may go. The row function can then work on one unbroken run instead
                // of stopping at every tenth pixel.
                const auto stop = cancelStopInRow (context, CancelCadence::everyTenthPixel, y, extent.columns);

                // No columns are left when the very first check of the row already finds a cancel.
                if (stop.columns > 0)
                    row (line, stop.columns);

                // Tested after the row function, so the pixels ahead of the cancelling check are
                // still changed. The cut row is not added to the progress.
                if (stop.cancelled)
                    return KernelResult::ok;

                progress.add (extent.columns);
            }

            return KernelResult::ok;
        }

        /** Runs a colour adjustment on one colour whose components count as premultiplied. */
        template <typename Adjust>
        void adjustPremultipliedColour (juce::Colour& colour, Adjust&& adjust) noexcept
        {
            // Takes the colour apart, adjusts it and packs it in the manner of a pixel, so a red
            // of 64 with alpha 128 enters the adjustment as 127. `adjust` has to leave its three
            // values in 0..255, since they are cast to unsigned and packed without a clamp.
            const uint32_t a = colour.getAlpha();
            int r = unpremultiplyChannel (colour.getRed(), a);
            int g = unpremultiplyChannel (colour.getGreen(), a);
            int b = unpremultiplyChannel (colour.getBlue(), a);
            adjust (r, g, b);
            colour = juce::Colour (packPremultiplied (a, (uint32_t) r, (uint32_t) g, (uint32_t) b));
        }

        /** One grey from un-premultiplied components per pixel, written back with the alpha. */
        template <typename GreyFunction>
        int grayscaleWith (XImage* image, RenderContext* context, GreyFunction&& grey)
        {
            return forEachPixelColour (image, context, CancelCadence::everyTenthPixel, true,
                                       [&grey] (int& r, int& g, int& b, int)
                                       {
                                           // The clamp lets a grey function return a level outside
                                           // the byte range, for instance from weights that add up
                                           // to more than one.
                                           r = g = b = clampByte (grey (r, g, b));
                                       });
        }

        /** The un-premultiplied grey of a desaturated pixel. */
        inline int greyOf (uint32_t word) noexcept
        {
            // Only meaningful after desaturate, when the three channels are equal and red can
            // speak for all of them. A stored 50 under alpha 100 is read as level 127.
            return unpremultiplyChannel ((word >> 16) & 0xff, word >> 24);
        }
    }

    //==============================================================================
    int adjustBrightnessContrast (XImage* image, int brightness, int contrast, RenderContext* context)
    {
        const int offset = brightnessOffset (brightness);
        const double factor = contrastFactor (contrast);
        // The search costs at most 8 x 256 products and runs once per call, before the rows,
        // whatever the size of the image.
        const float single = singlePrecisionFactor (offset, factor);
        return forEachRowOfPixels (image, context, [=] (uint32_t* line, int count) { brightnessContrastRow (line, count, offset, factor, single); });
    }

    // Goes through brightnessContrastWithOffset for each pixel and touches neither the lanes nor
    // the single-precision factor, so comparing its output with adjustBrightnessContrast shows any
    // difference those bring in.
    int adjustBrightnessContrastPixelByPixel (XImage* image, int brightness, int contrast, RenderContext* context)
    {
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

        // Covers the full height and width of the image, where other kernels keep to
        // getKernelExtent, and the context handed to each band is left unused. A row belongs to
        // one band, so no two threads write the same pixel.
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

    namespace
    {
        /** The bytes of one gamma step: the un-premultiplied level through pow (level, 1 / gamma). */
        void makeGammaTable (double gamma, uint8_t table[256]) noexcept
        {
            // This has to come before the limit: NaN compares false with both bounds and would
            // pass through it, and converting the resulting NaN to int is undefined.
            if (std::isnan (gamma))
                gamma = 1.0;
            gamma = juce::jlimit (0.1, 10.0, gamma);

            // The table maps straight levels to straight levels. For gamma 2, level 64 becomes 255
            // x sqrt (64 / 255) = 127.75, cut to 127. Levels 0 and 255 stay where they are for
            // every gamma, since 0 and 1 keep their value under any positive power.
            for (int i = 0; i < 256; ++i)
                table[i] = (uint8_t) juce::jmin (255, (int) (255.0 * std::pow (i / 255.0, 1.0 / gamma)));
        }
    }

    int applyGamma (XImage* image, double gamma, RenderContext* context)
    {
        uint8_t table[256];
        makeGammaTable (gamma, table);
        // The table lives on this function's stack and is captured by reference, which holds
        // because forEachRowOfPixels has called the row function for the last time before it
        // returns.
        return forEachRowOfPixels (image, context, [&table] (uint32_t* line, int count) { mapRowChannels (line, count, table); });
    }

    namespace
    {
        /** What passOverWholeAlphas does to a pixel whose alpha is 0 or 255. */
        enum class WholeAlphaPass
        {
            desaturate,   ///< a third of its summed stored bytes ((sum x 43691) >> 17 is sum / 3 up to 765)
            invert        ///< its colour inverted when opaque, 0 when transparent
        };

        /** The pass over the pixels whose alpha is 0 or 255, in a loop the vector units take;
            every other pixel is left as it is, and the answer says whether there was one. */
        QUILL_VECTOR_LOOP
        bool passOverWholeAlphas (uint32_t* line, int count, WholeAlphaPass pass) noexcept
        {
            // Gathers a flag over all pixels instead of leaving the loop at the first partly
            // transparent one; an early exit would stand in the way of the vector units.
            uint32_t partial = 0;
            for (int x = 0; x < count; ++x)
            {
                const uint32_t p = line[x];
                const uint32_t a = p >> 24;
                // One unsigned comparison tests both ends. Alpha 0 wraps round to 4294967295 and
                // alpha 255 becomes 254, neither of which is below 254, while 1..254 become 0..253
                // and are.
                const uint32_t inBetween = a - 1u < 254u ? 1u : 0u;
                partial |= inBetween;
                uint32_t done;
                if (pass == WholeAlphaPass::desaturate)
                {
                    const uint32_t sum = ((p >> 16) & 0xffu) + ((p >> 8) & 0xffu) + (p & 0xffu);
                    // The multiplication by 0x010101 copies the grey byte into red, green and
                    // blue. The alpha is kept, so a transparent pixel stays transparent, though
                    // its colour bytes are averaged and not cleared.
                    done = (p & 0xff000000u) | (((sum * 43691u) >> 17) * 0x010101u);
                }
                else
                {
                    // Flipping the 24 colour bits is the same as 255 - c for each byte.
                    done = a == 255 ? p ^ 0x00ffffffu : 0u;
                }
                // A partly transparent pixel also gets a value in `done`, but a meaningless one;
                // it is dropped here and the old word written back, so the store itself needs no
                // condition.
                line[x] = inBetween != 0 ? p : done;
            }
            return partial != 0;
        }

        /** `whole (line, count)` (a vector pass over the pixels with alpha 0 or 255, true when it
            left some) over each row of the context's area, the rows cut where forEachPixelWord's
            cancel checks of the cadence would cut them; then `between (word, alpha)` gives each
            pixel left its word. */
        template <typename Whole, typename Between>
        int passOverRows (XImage& image, RenderContext* context, CancelCadence cadence, Whole&& whole, Between&& between)
        {
            const auto extent = getKernelExtent (image, context);
            for (int y = 0; y < extent.rows; ++y)
            {
                auto* line = image.getLine (y);
                const auto stop = cancelStopInRow (context, cadence, y, extent.columns);
                // The second loop finds its pixels by alpha again, so `whole` has to leave every
                // alpha of 0 or 255 at one of these two values and must not touch the rest.
                // Otherwise a pixel would be changed twice or missed. Both passes end at
                // stop.columns, which leaves a cancelled row finished up to that point.
                if (whole (line, stop.columns))
                    for (int x = 0; x < stop.columns; ++x)
                        if (const uint32_t a = line[x] >> 24; a != 0 && a != 255)
                            line[x] = between (line[x], a);
                if (stop.cancelled)
                    break;
            }
            return KernelResult::ok;
        }
    }

    int invertColours (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Each pixel as forEachPixelColour hands it over and writes it back.
        return passOverRows (*image, context, CancelCadence::everyTenthRowAndPixel,
                             [] (uint32_t* line, int count) { return passOverWholeAlphas (line, count, WholeAlphaPass::invert); },
                             [] (uint32_t word, uint32_t a)
                             {
                                 // The inversion is done on the straight level: 64 stored under
                                 // alpha 128 is 127, becomes 128 and is stored as (128 x 128 +
                                 // 127) >> 8 = 64. Inverting the stored byte would give 191, more
                                 // than the alpha allows.
                                 return packPremultiplied (a, 255u - unpremultiplyChannel ((word >> 16) & 0xff, a),
                                                           255u - unpremultiplyChannel ((word >> 8) & 0xff, a),
                                                           255u - unpremultiplyChannel (word & 0xff, a));
                             });
    }

    int invertColoursInBands (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto extent = getKernelExtent (*image, context);
        // The bands follow the kernel extent, as in invertColours, but the body neither asks for a
        // cancel nor reports progress.
        runBandsSideBySide (extent.rows, 64, context, [=] (int top, int bottom, RenderContext*)
        {
            // Each pixel as forEachPixelColour hands it over and writes it back.
            for (int y = top; y < bottom; ++y)
            {
                auto* line = image->getLine (y);
                for (int x = 0; x < extent.columns; ++x)
                {
                    const uint32_t a = line[x] >> 24;
                    // All three channels are read from the old word before the assignment replaces
                    // it.
                    line[x] = packPremultiplied (a, 255u - unpremultiplyChannel ((line[x] >> 16) & 0xff, a),
                                                 255u - unpremultiplyChannel ((line[x] >> 8) & 0xff, a),
                                                 255u - unpremultiplyChannel (line[x] & 0xff, a));
                }
            }
        });
        return KernelResult::ok;
    }

    int invertColoursAndAlpha (XImage* image, RenderContext* context)
    {
        return forEachPixelWord (image, context, CancelCadence::everyTenthRowAndPixel, false,
                                 [] (uint32_t& word, int, int)
                                 {
                                     const uint32_t a = word >> 24;
                                     // The ends are settled without looking at the colour: a
                                     // transparent pixel becomes opaque white and an opaque one
                                     // becomes 0. An opaque colour is therefore lost, and a second
                                     // call gives white, not the first picture. For the other
                                     // alphas, taking 0 out here also keeps the division below
                                     // from meeting it.
                                     if (a == 0)   { word = 0xffffffffu; return; }
                                     if (a == 255) { word = 0; return; }

                                     // The colour is divided by the old alpha and multiplied by
                                     // the new. With alpha 100 and a stored 50, the straight 127
                                     // turns into 128, the new alpha is 155, and the byte becomes
                                     // (128 x 155 + 127) >> 8 = 77.
                                     const uint32_t na = 255 - a;
                                     const auto channel = [&] (int shift)
                                     {
                                         const uint32_t c = unpremultiplyChannel ((word >> shift) & 0xff, a);
                                         return (((255 - c) * na + 127) >> 8) << shift;
                                     };
                                     word = (na << 24) | channel (16) | channel (8) | channel (0);
                                 });
    }

    int extractChannel (XImage* image, int channelKind, PixelRectangle rectangle)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto area = clipToImage (*image, rectangle);

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* line = image->getLine (y);

            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto straight = unpremultiplyARGB (line[x]);
                uint32_t a = straight >> 24;
                uint32_t r = (straight >> 16) & 0xff, g = (straight >> 8) & 0xff, b = straight & 0xff;

                // Kinds 1 to 3 keep red, green or blue and the pixel's alpha. Any kind outside
                // 1..7 changes no channel, yet the pixel is still unpremultiplied and packed
                // again, which can lower a partly transparent channel by a level.
                switch (channelKind)
                {
                    case 1: g = b = 0; break;
                    case 2: r = b = 0; break;
                    case 3: r = g = 0; break;
                    case 4: case 5: case 6: case 7:
                    {
                        uint8_t ink[4];
                        rgbToCmyk ((uint8_t) r, (uint8_t) g, (uint8_t) b, ink[0], ink[1], ink[2], ink[3]);
                        // Kinds 4 to 7 select ink 0 to 3 in the order rgbToCmyk fills them. The
                        // other three are set to 0 before the conversion back, and the pixel
                        // becomes opaque whatever its alpha was.
                        const int keep = channelKind - 4;
                        for (int i = 0; i < 4; ++i)
                            if (i != keep)
                                ink[i] = 0;
                        const auto c = cmykToColour (ink[0], ink[1], ink[2], ink[3]);
                        a = 255; r = c.getRed(); g = c.getGreen(); b = c.getBlue();
                        break;
                    }
                    default: break;
                }

                line[x] = packPremultiplied (a, r, g, b);
            }
        }

        return KernelResult::ok;
    }

    // Spreads the bins in use over 0..255 in equal steps. A bin's count matters only as zero or
    // not zero, so one pixel moves the table as much as a thousand. All 256 entries are written,
    // and unused bins get 0.
    void buildEqualizationTable (const int histogram[256], bool stretch, int table[256]) noexcept
    {
        int lo = -1, hi = -1, used = 0;
        for (int i = 0; i < 256; ++i)
        {
            table[i] = 0;
            if (histogram[i] > 0)
            {
                if (lo < 0) lo = i;
                hi = i;
                ++used;
            }
        }

        if (lo < 0)
            return;   // nothing counted: no bin is ever looked up

        // With bins 10, 20 and 40 in use the plain form has n = 3 and a step of 85, giving 0, 85
        // and 170. The stretched form has n = 40 - 10 = 30 and a step of 8.5, giving 0, 8 and 17.
        const int n = stretch ? hi - lo : used;
        const double step = 255.0 / n;   // a single used bin: infinite step, the bin maps to 0
        double sum = 0.0;

        for (int i = lo; i <= hi; ++i)
        {
            if (histogram[i] <= 0)
                continue;
            // The sum is stored before the step is added, so the lowest used bin maps to 0. It
            // stays a double throughout and is cut only for the table, so the fractions do not add
            // up to an error over many bins.
            table[i] = sum >= 2147483647.0 ? 2147483647 : (int) sum;
            sum += step;
        }
    }

    int equalizeImage (XImage* image, bool stretch, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Both passes use this one function, so a pixel looks up exactly the bin it was counted
        // in, including what the float division and multiplication may cut off. The bin is the
        // largest straight channel.
        const auto binOf = [] (uint32_t straight)
        {
            const auto hiComponent = juce::jmax ((straight >> 16) & 0xff, (straight >> 8) & 0xff, straight & 0xff);
            const float brightness = (float) hiComponent / 255.0f;   // the class library's HSB brightness
            return juce::jlimit (0, 255, (int) (brightness * 255.0f));
        };

        const int w = image->getWidth(), h = image->getHeight();

        // The histogram of the whole image, counted in bands of rows side by side and added up.
        constexpr int bandRows = 64;
        // Rounded up so that the last, shorter band is counted too: 130 rows give (130 + 63) / 64
        // = 3 bands.
        const int bands = (h + bandRows - 1) / bandRows;
        std::vector<std::array<int, 256>> bandHistograms ((size_t) juce::jmax (0, bands));
        runSideBySide (bands, context, [&] (int band, RenderContext* own)
        {
            // Every band counts into an array of its own, so the threads need no lock.
            auto& counts = bandHistograms[(size_t) band];
            counts.fill (0);
            for (int y = band * bandRows; y < juce::jmin (h, (band + 1) * bandRows); ++y)
            {
                const auto* line = image->getLine (y);
                if (y % 10 == 0 && RenderContext::isCancelled (own))
                    return;
                for (int x = 0; x < w; ++x)
                    ++counts[(size_t) binOf (unpremultiplyARGB (line[x]))];
            }
        });

        // A cancelled band leaves its counts unfinished. Leaving here, before a table is built
        // from them, also leaves the image untouched, because no pixel has been written yet.
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        int histogram[256] = {};
        for (const auto& counts : bandHistograms)
            for (int i = 0; i < 256; ++i)
                histogram[i] += counts[(size_t) i];

        int table[256];
        // The table has to be complete before the first pixel is written, since the histogram
        // describes the unchanged picture. It covers the whole image even when the area rewritten
        // below is smaller.
        buildEqualizationTable (histogram, stretch, table);

        // The equalize filter renders whole images; an area reaching beyond the image is clipped.
        const auto area = RenderContext::getArea (context).value_or (image->getBounds()).getIntersection (image->getBounds());

        runBandsSideBySide (area.getHeight(), bandRows, context, [&] (int top, int bottom, RenderContext* own)
        {
            RenderProgressTally progress (own);
            for (int row = top; row < bottom; ++row)
            {
                // Bands count rows from the top of the area, so the area's own position is added
                // to reach the image row.
                const int y = area.getY() + row;
                auto* line = image->getLine (y);
                if (row % 10 == 0 && RenderContext::isCancelled (own))
                    return;

                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto straight = unpremultiplyARGB (line[x]);
                    const auto colour = juce::Colour (straight)
                                            .withBrightness (juce::jmin (1.0f, (float) table[binOf (straight)] / 255.0f));
                    // withBrightness replaces the HSB brightness and keeps hue and saturation, so
                    // the channels are raised or lowered together. The pixel's alpha is taken from
                    // the straight word and goes back unchanged.
                    line[x] = packPremultiplied (straight >> 24, colour.getRed(), colour.getGreen(), colour.getBlue());
                }

                progress.add (area.getWidth());
            }
        });

        return KernelResult::ok;
    }

    void desaturateLine (uint32_t* line, int w) noexcept
    {
        if (! passOverWholeAlphas (line, w, WholeAlphaPass::desaturate))
            return;

        // The pixels between transparent and opaque: the grey of the un-premultiplied level.
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = line[x];
            const uint32_t a = p >> 24;
            if (a == 0 || a == 255)
                continue;
            const int sum = (int) ((p >> 16) & 0xff) + (int) ((p >> 8) & 0xff) + (int) (p & 0xff);
            // The level is taken from the sum in one division, so the channels do not each lose a
            // fraction. Stored 64, 32 and 16 under alpha 128 give 255 x 112 / 384 = 74, stored
            // again as (74 x 128 + 127) >> 8 = 37.
            const int level = 255 * sum / (3 * (int) a);
            const uint32_t grey = (uint32_t) ((level * (int) a + 0x7f) >> 8) & 0xff;
            line[x] = (a << 24) | (grey << 16) | (grey << 8) | grey;
        }
    }

    // Works on the full image without regard to a context's area and without a cancel check, so
    // callers that can be cancelled have to ask before they call it.
    void desaturate (XImage& image) noexcept
    {
        for (int y = 0; y < image.getHeight(); ++y)
            desaturateLine (image.getLine (y), image.getWidth());
    }

    namespace
    {
        /** Each desaturated pixel whose alpha is 0 or 255 with its grey level t stepped: 0 below
            low, 255 above high, t between, in a loop the vector units take; the others are left
            as they are, and the answer says whether there was one. */
        QUILL_VECTOR_LOOP
        bool stepWholeAlphaGreys (uint32_t* line, int count, int low, int high) noexcept
        {
            uint32_t partial = 0;
            for (int x = 0; x < count; ++x)
            {
                const uint32_t p = line[x];
                const uint32_t a = p >> 24;
                const uint32_t inBetween = a - 1u < 254u ? 1u : 0u;
                partial |= inBetween;
                // Red serves as the level because the image is already grey, and for an opaque
                // pixel the stored byte is the straight one.
                const int t = (int) ((p >> 16) & 0xffu);
                const uint32_t v = t < low ? 0u : (t > high ? 255u : (uint32_t) t);
                // An opaque pixel gets its stepped grey in all three channels, a transparent one
                // becomes 0, and the rest keep their word for the second pass in passOverRows.
                line[x] = inBetween != 0 ? p : (a == 255 ? 0xff000000u | (v * 0x010101u) : 0u);
            }
            return partial != 0;
        }

        /** The image desaturated, then each grey level t inside the context's area stepped as
            stepWholeAlphaGreys says. */
        int stepGreys (XImage& image, int low, int high, CancelCadence cadence, RenderContext* context)
        {
            // Has to come first, because both functions below read a single channel as the level.
            // It also means that pixels outside the context's area are left grey, though not
            // stepped.
            desaturate (image);
            return passOverRows (image, context, cadence,
                                 [low, high] (uint32_t* line, int count) { return stepWholeAlphaGreys (line, count, low, high); },
                                 [low, high] (uint32_t word, uint32_t a)
                                 {
                                     const int t = greyOf (word);
                                     return greyWord (a, t < low ? 0 : (t > high ? 255 : t));
                                 });
        }
    }

    int thresholdGreyRange (XImage* image, int low, int high, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Asked before stepGreys because the desaturation in there changes every row without
        // asking again; a cancel already present leaves the picture as it was.
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        // Both limits belong to the middle range: with 100 and 200, level 99 becomes 0, 100 and
        // 200 stay, and 201 becomes 255.
        return stepGreys (*image, low, high, CancelCadence::perRow, context);
    }

    int thresholdBlackWhite (XImage* image, int level, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        // Black below the level, white from it on: nothing lies between level and level - 1.
        return stepGreys (*image, level, level - 1, CancelCadence::everyTenthPixel, context);
    }

    int thresholdThreeColours (XImage* image, int low, int high, juce::Colour lowColour,
                               juce::Colour middleColour, juce::Colour highColour, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Premultiplied once here, because forEachPixelWord takes stored words and these are
        // written as they are.
        const uint32_t words[3] = { premultiplyARGB (lowColour.getARGB()),
                                    premultiplyARGB (middleColour.getARGB()),
                                    premultiplyARGB (highColour.getARGB()) };

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        desaturate (*image);
        return forEachPixelWord (image, context, CancelCadence::perRow, false,
                                 [&] (uint32_t& word, int, int)
                                 {
                                     const int t = greyOf (word);
                                     // The whole word is replaced, alpha included, so the pixel
                                     // takes the transparency of the chosen colour and loses its
                                     // own. A level equal to low or high counts as the middle.
                                     word = words[t < low ? 0 : (t > high ? 2 : 1)];
                                 });
    }

    int applyToneCurve (XImage* image, const uint8_t* curve256, RenderContext* context)
    {
        if (curve256 == nullptr)
            return KernelResult::nullInput;

        return forEachPixelColour (image, context, CancelCadence::perRow, true,
                                   [curve256] (int& r, int& g, int& b, int)
                                   {
                                       int h, s, l;
                                       rgbToHslBytes (r, g, b, h, s, l);
                                       // Hue and saturation go back as they came, and only the
                                       // lightness byte is exchanged. The index is limited so that
                                       // it cannot leave the 256 entries the curve must have, and
                                       // the results are clamped since they are packed as bytes.
                                       hslToRgbBytes (h, s, curve256[juce::jlimit (0, 255, l)], r, g, b);
                                       r = clampByte (r); g = clampByte (g); b = clampByte (b);
                                   });
    }

    int applyChromaKey (XImage* image, juce::Colour key, int tolerancePercent, bool invert,
                        bool returnMask, RenderContext* context)
    {
        const int kr = key.getRed(), kg = key.getGreen(), kb = key.getBlue();

        return forEachPixelWord (image, context, CancelCadence::perRow, true,
                                 [=] (uint32_t& word, int, int)
                                 {
                                     const auto straight = unpremultiplyARGB (word);
                                     const int dr = (int) ((straight >> 16) & 0xff) - kr;
                                     const int dg = (int) ((straight >> 8) & 0xff) - kg;
                                     const int db = (int) (straight & 0xff) - kb;
                                     // The straight colours' distance, scaled so that it stays
                                     // below 1: a difference of 255 in all three channels gives
                                     // about 0.996, so a tolerance of 100 reaches every colour. A
                                     // difference of 60 in one channel gives about 0.135, which is
                                     // keyed at a tolerance of 14 but not at 13.
                                     const double d = std::sqrt ((dr * dr + dg * dg + db * db) / 196608.0);
                                     // Comparing with `invert` flips the answer when it is true,
                                     // so the colours far from the key are then the keyed ones. An
                                     // exact match has distance 0 and lies within a tolerance of
                                     // 0.
                                     const bool keyed = (d * 100.0 <= tolerancePercent) != invert;

                                     if (! returnMask)
                                     {
                                         // A pixel that is not keyed keeps its stored word, so it
                                         // passes through no rounding.
                                         if (keyed)
                                             word = 0;
                                         return;
                                     }

                                     // The mask is opaque grey. A keyed pixel shows its distance,
                                     // 0 for an exact match and 34 for the distance 0.135, and any
                                     // other pixel shows the alpha it had.
                                     word = greyWord (255, keyed ? juce::jmin (255, (int) (d * 256.0)) : (int) (word >> 24));
                                 });
    }

    int applyLuminanceKey (XImage* image, int minimum, int maximum, RenderContext* context)
    {
        return forEachPixelWord (image, context, CancelCadence::perRow, true,
                                 [=] (uint32_t& word, int, int)
                                 {
                                     const auto straight = unpremultiplyARGB (word);
                                     // The plain mean of the straight channels, cut to a whole
                                     // level: 10, 20 and 31 give 61 / 3 = 20. Both bounds are
                                     // inside the kept range, and a kept pixel's word is not
                                     // rewritten.
                                     const int level = (int) (((straight >> 16) & 0xff) + ((straight >> 8) & 0xff) + (straight & 0xff)) / 3;
                                     if (level < minimum || level > maximum)
                                         word = 0;
                                 });
    }

    int multiplyAlphaByLuminance (XImage* image, const XImage* second, int mode, bool greyFirst,
                                  RenderContext* context)
    {
        if (image == nullptr || second == nullptr)
            return KernelResult::nullInput;

        // A copy is made even when the sizes agree, so the desaturation below changes the copy and
        // not the caller's second image. At the image's size the same x and y address both.
        auto scaled = second->createCopy (image->getWidth(), image->getHeight(), juce::Graphics::mediumResamplingQuality, nullptr);
        if (scaled == nullptr)
            return KernelResult::failed;
        if (greyFirst)
            desaturate (*scaled);

        return forEachPixelWord (image, context, CancelCadence::everyTenthPixel, false,
                                 [&] (uint32_t& word, int x, int y)
                                 {
                                     const auto m = scaled->getPixelWord (x, y);
                                     // Only red is read. It stands for the luminance when the copy
                                     // was made grey or was grey already; otherwise the red
                                     // channel alone decides.
                                     uint32_t v = unpremultiplyChannel ((m >> 16) & 0xff, m >> 24);
                                     if (mode == 1)
                                         v = 255 - v;
                                     // The product is cut to a whole alpha: 200 with a level of
                                     // 128 gives 100.39, so 100. A level of 255 keeps the alpha
                                     // exactly.
                                     word = withAlpha (word, (uint32_t) ((float) (word >> 24) * (float) v / 255.0f));
                                 });
    }

    namespace
    {
        /** The mask at the image's size: itself, or a copy drawn to that size into `scaled`.
            False when the copy cannot be made. */
        bool maskAtImageSize (const XImage& image, const XImage*& mask, std::unique_ptr<XImage>& scaled)
        {
            // When the sizes agree the mask is used directly and `scaled` stays empty. Otherwise
            // `scaled` owns the copy and `mask` only points into it, so the caller has to keep
            // `scaled` alive for as long as it reads the mask.
            if (mask->getWidth() == image.getWidth() && mask->getHeight() == image.getHeight())
                return true;
            scaled = mask->createCopy (image.getWidth(), image.getHeight(), juce::Graphics::mediumResamplingQuality, nullptr);
            // If the copy fails this leaves `mask` null, so a caller must stop on false and not go
            // on with the pointer.
            mask = scaled.get();
            return scaled != nullptr;
        }
    }

    int multiplyAlphaByMaskAlpha (XImage* image, const XImage* mask, int mode, RenderContext* context)
    {
        if (image == nullptr || mask == nullptr)
            return KernelResult::nullInput;

        std::unique_ptr<XImage> scaled;
        if (! maskAtImageSize (*image, mask, scaled))
            return KernelResult::failed;

        return forEachPixelWord (image, context, CancelCadence::everyTenthPixel, true,
                                 [&] (uint32_t& word, int x, int y)
                                 {
                                     uint32_t m = mask->getPixelWord (x, y) >> 24;
                                     // Mode 1 turns the mask round, so an opaque mask pixel clears
                                     // the image pixel and a transparent one keeps its alpha.
                                     if (mode == 1)
                                         m = 255 - m;
                                     word = withAlpha (word, (uint32_t) ((float) (word >> 24) * (float) m / 255.0f));
                                 });
    }

    namespace
    {
        /** The banded alpha multiplication over the image's extent; a null mask is an opaque one
            of the image's size. */
        void multiplyAlphaInBands (XImage* image, const XImage* mask, int mode, RenderContext* context)
        {
            // The mask is read by the image's own row and column numbers, so it must have the
            // image's size already; maskAtImageSize sees to that for the caller that passes one.
            const auto extent = getKernelExtent (*image, context);
            runBandsSideBySide (extent.rows, 64, context, [=] (int top, int bottom, RenderContext* own)
            {
                RenderProgressTally progress (own);
                for (int y = top; y < bottom; ++y)
                {
                    auto* line = image->getLine (y);
                    const auto* alpha = mask != nullptr ? mask->getLine (y) : nullptr;
                    const auto maskWord = [alpha] (int x) { return alpha != nullptr ? alpha[x] : 0xFFFFFFFFu; };
                    // Mode 0 alone allows the shortcut, since under mode 1 an opaque mask means
                    // alpha 0. Rows with partly transparent pixels cannot be skipped even under an
                    // opaque mask: their alpha stays, but the colour is divided and multiplied
                    // again, and 64 under alpha 128 comes out as 63.
                    if (mode == 0)
                    {
                        // A row opaque in both is left as it is (an opaque mask keeps an opaque
                        // pixel's word), and so is not written at all.
                        uint32_t both = 0xFFFFFFFFu;
                        for (int x = 0; x < extent.columns; ++x)
                            both &= line[x] & maskWord (x);
                        // The AND of all words has 255 in its top byte only if every image and
                        // mask pixel in the row has alpha 255.
                        if ((both >> 24) == 0xFFu)
                        {
                            // A skipped row is counted as well, or the progress would fall short
                            // of the total.
                            progress.add (extent.columns);
                            continue;
                        }
                    }
                    for (int x = 0; x < extent.columns; ++x)
                    {
                        uint32_t m = maskWord (x) >> 24;
                        if (mode == 1)
                            m = 255 - m;
                        line[x] = withAlpha (line[x], (uint32_t) ((float) (line[x] >> 24) * (float) m / 255.0f));
                    }
                    progress.add (extent.columns);
                }
            });
        }
    }

    int multiplyAlphaByMaskAlphaInBands (XImage* image, const XImage* mask, int mode, RenderContext* context)
    {
        if (image == nullptr || mask == nullptr)
            return KernelResult::nullInput;

        std::unique_ptr<XImage> scaled;
        if (! maskAtImageSize (*image, mask, scaled))
            return KernelResult::failed;

        // `scaled` is still in scope here, and the bands are finished before it is released.
        multiplyAlphaInBands (image, mask, mode, context);
        return KernelResult::ok;
    }

    int multiplyAlphaByOpaqueMaskInBands (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        // The null mask reads as alpha 255 everywhere, so all alphas stay as they are. What
        // changes is the colour of partly transparent pixels, by the same rounding as with a real
        // opaque mask, and that spares making one.
        multiplyAlphaInBands (image, nullptr, 0, context);
        return KernelResult::ok;
    }

    bool isOpaqueInBands (const XImage& image)
    {
        // The bands share this flag, and it goes from true to false only, so it does not matter
        // which band clears it or how often. Relaxed loads are enough in the loop: a band that
        // sees the change late merely reads some more rows. An image without rows counts as
        // opaque.
        std::atomic<bool> opaque { true };
        runBandsSideBySide (image.getHeight(), 64, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            for (int y = top; y < bottom && opaque.load (std::memory_order_relaxed); ++y)
            {
                const auto* line = image.getLine (y);
                // The alphas of a row are combined with AND and tested once at its end, so one
                // alpha below 255 anywhere in the row clears the flag.
                uint32_t all = 0xFFFFFFFFu;
                for (int x = 0; x < image.getWidth(); ++x)
                    all &= line[x];
                if ((all >> 24) != 0xFFu)
                    opaque = false;
            }
        });
        return opaque;
    }

    int grayscaleBT709 (XImage* image, RenderContext* context)
    {
        // The weights add up to 1, so the grey stays within the channels' range. 100, 150 and 200
        // give 21.25 + 107.31 + 14.42 = 142.98, cut to 142.
        return grayscaleWith (image, context, [] (int r, int g, int b) { return (int) (0.2125 * r + 0.7154 * g + 0.0721 * b); });
    }

    int grayscaleRMY (XImage* image, RenderContext* context)
    {
        return grayscaleWith (image, context, [] (int r, int g, int b) { return (int) (0.5 * r + 0.419 * g + 0.081 * b); });
    }

    int grayscaleNTSC (XImage* image, RenderContext* context)
    {
        // The weights add up to 256, which the shift by 8 divides out again, so a pixel that is
        // already grey keeps its level exactly. 100, 150 and 200 give 35950 >> 8 = 140.
        return grayscaleWith (image, context, [] (int r, int g, int b) { return (77 * r + 151 * g + 28 * b) >> 8; });
    }

    int grayscaleCustom (XImage* image, int redWeight, int greenWeight, int blueWeight, RenderContext* context)
    {
        // Weights that cancel out, such as 1, -1 and 0, would lead to a division by zero just as
        // three zeros would, so both fall back to the plain mean. The sum is taken in 64 bits
        // because three large int weights could overflow.
        if ((int64_t) redWeight + greenWeight + blueWeight == 0)
            redWeight = greenWeight = blueWeight = 1;

        const float wr = (float) redWeight, wg = (float) greenWeight, wb = (float) blueWeight;
        const float total = wr + wg + wb;

        return grayscaleWith (image, context, [=] (int r, int g, int b)
                              {
                                  // Dividing by the total makes only the proportions count:
                                  // weights 1, 2, 1 and 2, 4, 2 give the same grey, and 100, 200,
                                  // 50 becomes 137.5, cut to 137. Negative weights can take the
                                  // value outside 0..255, which truncToByte limits.
                                  const float v = (float) r * wr / total + (float) g * wg / total + (float) b * wb / total;
                                  return truncToByte ((double) v);
                              });
    }

    int mapGreyToGradient (XImage* image, const juce::ColourGradient& gradient, RenderContext* context)
    {
        if (image == nullptr || gradient.getNumColours() < 1)
            return KernelResult::nullInput;

        juce::HeapBlock<juce::PixelARGB> table;
        int entries = 1;

        if (gradient.getNumColours() >= 2)
        {
            entries = gradient.createLookupTable (juce::AffineTransform(), table);
        }
        else
        {
            // A gradient of one colour becomes a table with a single entry, so every grey finds
            // index 0 below.
            table.malloc (1);
            table[0] = gradient.getColour (0).getPixelARGB();
        }

        // The lookup table holds premultiplied colours, while forEachPixelColour expects straight
        // ones and applies the pixel's own alpha. Converting the table once saves doing it per
        // pixel; the gradient's alpha is not used after this.
        std::vector<uint32_t> straight ((size_t) entries);
        for (int i = 0; i < entries; ++i)
            straight[(size_t) i] = unpremultiplyARGB (table[i].getInARGBMaskOrder());

        return forEachPixelColour (image, context, CancelCadence::everyTenthPixel, true,
                                   [&] (int& r, int& g, int& b, int)
                                   {
                                       const int grey = (r + g + b) / 3;
                                       // Scales the grey to the length of the table: with 512
                                       // entries, level 255 gives index 510. The limit guards the
                                       // ends of the table.
                                       const int index = juce::jlimit (0, entries - 1, (int) ((float) grey * (float) entries / 256.0f));
                                       const auto c = straight[(size_t) index];
                                       r = (int) ((c >> 16) & 0xff); g = (int) ((c >> 8) & 0xff); b = (int) (c & 0xff);
                                   });
    }

    // Adds to `sums` and `count` without clearing them, so the caller sets them to zero first, may
    // add up several images, and has to allow for a count of 0 before dividing. After a cancel
    // they hold the pixels seen so far.
    int accumulateAverageColour (XImage* image, double sums[3], int& count, RenderContext* context)
    {
        if (image == nullptr || sums == nullptr)
            return KernelResult::nullInput;

        // Only reads: writing each pixel back premultiplied again would let the rounding wear
        // partly transparent pixels down at every measurement.
        return forEachPixelWord (image, context, CancelCadence::everyTenthPixel, false,
                                 [&] (uint32_t& word, int, int)
                                 {
                                     const uint32_t a = word >> 24;
                                     // Transparent pixels have no colour to measure, and counting
                                     // them would pull the average toward black.
                                     if (a == 0)
                                         return;
                                     sums[0] += unpremultiplyChannel ((word >> 16) & 0xff, a);
                                     sums[1] += unpremultiplyChannel ((word >> 8) & 0xff, a);
                                     sums[2] += unpremultiplyChannel (word & 0xff, a);
                                     ++count;
                                 });
    }

    int fillWithColourKeepingAlpha (XImage* image, juce::uint32 red, juce::uint32 green, juce::uint32 blue, RenderContext* context)
    {
        return forEachPixelWord (image, context, CancelCadence::everyTenthPixel, true,
                                 [red, green, blue] (uint32_t& word, int, int)
                                 {
                                     const uint32_t a = word >> 24;
                                     // The opaque case is written directly because the
                                     // premultiplying sum below would store a 255 as 254. The
                                     // three components must be in 0..255; a larger one would
                                     // spill into the bits of its neighbour.
                                     if (a == 255)
                                         word = 0xff000000u | (red << 16) | (green << 8) | blue;
                                     else if (a == 0)
                                         word = 0;
                                     else
                                         word = (a << 24) | (((red * a + 127) >> 8) << 16) | (((green * a + 127) >> 8) << 8)
                                                | ((blue * a + 127) >> 8);
                                 });
    }

    namespace
    {
        /** Every gamma step maps a stored channel byte through a function of that byte and the
            pixel's alpha alone, the same for red, green and blue. So the steps can be followed
            on a table of what each (alpha, stored byte) has become, and the picture measured from
            its histogram of those pairs, instead of passing over every pixel twice a step: the
            sums are of whole numbers far below 2^53, so they come out exactly as a pass's. */
        struct LuminositySteps
        {
            static constexpr int pairs = 256 * 256;   // index alpha * 256 + stored byte

            // Three blocks of `pairs` counters, one for each channel, all indexed by what the
            // picture held at the start. `current` shares that index and holds what such a byte
            // has become, so the histogram never has to be counted again after a step.
            std::vector<uint32_t> histogram = std::vector<uint32_t> ((size_t) pairs * 3);   // red, green, blue
            std::vector<uint8_t> current = std::vector<uint8_t> ((size_t) pairs);
            std::vector<int> alphas;   // the visible alphas the picture has
            uint64_t visible = 0;

            /** The histogram of the picture's pixels, counted in bands side by side. */
            bool count (XImage* image, RenderContext* context)
            {
                // At the start every stored byte stands for itself, whatever the alpha. This must
                // be run first and once per object, since the counts, `alphas` and `visible` are
                // added to what is there.
                for (int i = 0; i < pairs; ++i)
                    current[(size_t) i] = (uint8_t) (i & 0xff);

                const auto extent = getKernelExtent (*image, context);
                const int bands = goesSideBySide (extent.columns, extent.rows)
                                      ? juce::jmax (1, juce::jmin (getSideBySideThreads(), extent.rows)) : 1;
                // Band 0 counts straight into `histogram`, so only the other bands need tables of
                // their own, and a single band needs none.
                std::vector<std::vector<uint32_t>> others ((size_t) (bands - 1));

                runSideBySide (bands, context, [&] (int band, RenderContext* c)
                {
                    auto* red = histogram.data();
                    if (band > 0)
                    {
                        auto& own = others[(size_t) band - 1];
                        own.assign ((size_t) pairs * 3, 0u);
                        red = own.data();
                    }
                    auto* green = red + pairs;
                    auto* blue = green + pairs;
                    // Neighbouring bands compute their shared edge with the same expression, so no
                    // row is missed or counted twice: 10 rows in 3 bands give 0-3, 3-6 and 6-10.
                    // The 64-bit product keeps rows x band from overflowing.
                    const int top = (int) ((juce::int64) extent.rows * band / bands);
                    const int bottom = (int) ((juce::int64) extent.rows * (band + 1) / bands);

                    for (int y = top; y < bottom; ++y)
                    {
                        if ((y - top) % 64 == 0 && RenderContext::isCancelled (c))
                            return;
                        const auto* line = image->getLine (y);
                        for (int x = 0; x < extent.columns; ++x)
                        {
                            const uint32_t word = line[x];
                            // Shifting by 16 puts the alpha into bits 8 to 15, which already is
                            // alpha x 256; the stored byte then fills the low eight bits.
                            const uint32_t base = (word >> 16) & 0xff00u;   // alpha * 256
                            ++red[base | ((word >> 16) & 0xff)];
                            ++green[base | ((word >> 8) & 0xff)];
                            ++blue[base | (word & 0xff)];
                        }
                    }
                });
                // After a cancel some bands have stopped early and the counts are incomplete, so
                // the caller must not go on with them.
                if (RenderContext::isCancelled (context))
                    return false;

                for (const auto& own : others)
                    for (size_t i = 0; i < own.size(); ++i)
                        histogram[i] += own[i];

                auto* red = histogram.data();
                // Every pixel was counted once in each of the three blocks, so red alone tells how
                // many there are. Starting at 1 leaves out transparent pixels, and keeping only
                // the alphas that occur shortens the loops of every later step.
                for (int a = 1; a < 256; ++a)
                {
                    uint64_t pixels = 0;
                    for (int c = 0; c < 256; ++c)
                        pixels += red[a * 256 + c];
                    if (pixels > 0)
                        alphas.push_back (a);
                    visible += pixels;
                }
                for (int i = 0; i < 256; ++i)
                    histogram[(size_t) i] = histogram[(size_t) (pairs + i)] = histogram[(size_t) (2 * pairs + i)] = 0;
                return true;
            }

            /** The lightness byte of the average colour the pixels have now, as measureLuminosity gives. */
            int luminosity() const
            {
                double sums[3] = { 0.0, 0.0, 0.0 };
                for (const int a : alphas)
                    for (int c = 0; c < 256; ++c)
                    {
                        const int i = a * 256 + c;
                        // The level comes from the byte as it is now, the weight from how often
                        // the original byte occurred. Each channel has its own counts but shares
                        // the level, because a step treats all three alike.
                        const double level = unpremultiplyChannel (current[(size_t) i], (uint32_t) a);
                        for (int channel = 0; channel < 3; ++channel)
                            sums[channel] += level * histogram[(size_t) (channel * pairs + i)];
                    }

                int r = 0, g = 0, b = 0;
                // With no visible pixel the average is taken as black, which avoids a division by
                // zero.
                if (visible > 0)
                {
                    r = (int) (sums[0] / (double) visible);
                    g = (int) (sums[1] / (double) visible);
                    b = (int) (sums[2] / (double) visible);
                }
                int h, s, l;
                rgbToHslBytes (r, g, b, h, s, l);
                return l;
            }

            void apply (const uint8_t table[256])
            {
                for (const int a : alphas)
                    for (int c = 0; c < 256; ++c)
                    {
                        auto& stored = current[(size_t) (a * 256 + c)];
                        // Every step goes to the straight level, through the table and back to a
                        // stored byte, with the rounding of a real pass over the pixels. Joining
                        // several gamma steps into one table would skip those roundings and give
                        // other bytes. Alphas that the picture lacks are not updated, and no pixel
                        // looks them up.
                        stored = premultiplyChannel (table[unpremultiplyChannel (stored, (uint32_t) a)], (uint32_t) a);
                    }
            }

            /** Writes what every pixel has become, in bands side by side; a pixel of alpha 0
                becomes 0, as a step leaves it. */
            void write (XImage* image, RenderContext* context) const
            {
                // The table is indexed by the bytes the picture had when it was counted, so the
                // image must not have changed since then, and a second call would apply the steps
                // again.
                const auto* table = current.data();
                const auto extent = getKernelExtent (*image, context);
                runRowsSideBySideWhenLarge (extent.columns, extent.rows, 16, context, [&] (int top, int bottom, RenderContext* c)
                {
                    for (int y = top; y < bottom; ++y)
                    {
                        // Each band asks again after 64 rows. Rows already written stay written,
                        // so a cancel at this stage can leave the picture partly adjusted.
                        if ((y - top) % 64 == 0 && RenderContext::isCancelled (c))
                            return false;
                        auto* line = image->getLine (y);
                        for (int x = 0; x < extent.columns; ++x)
                        {
                            const uint32_t word = line[x];
                            const uint32_t a = word >> 24;
                            const uint32_t base = a << 8;
                            line[x] = a == 0 ? 0u
                                             : (a << 24) | ((uint32_t) table[base | ((word >> 16) & 0xff)] << 16)
                                                         | ((uint32_t) table[base | ((word >> 8) & 0xff)] << 8)
                                                         |  (uint32_t) table[base | (word & 0xff)];
                        }
                    }
                    return true;
                });
            }
        };
    }

    int setAverageLuminosity (XImage* image, int targetLuminosity, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        LuminositySteps steps;
        if (! steps.count (image, context))
            return KernelResult::ok;

        int luminosity = steps.luminosity();
        const bool darken = targetLuminosity < luminosity;
        // If the target is not below the present value and not above it either, the two are equal
        // and there is nothing to do.
        if (! darken && targetLuminosity <= luminosity)
            return KernelResult::ok;

        // Gamma steps 0.90, 0.89, ... 0.10 or 1.1, 1.2, ... 10.0, counted in whole steps so that
        // the last one is reached exactly; each step works on the bytes the one before left.
        const int count = darken ? 81 : 90;
        uint8_t table[256];

        for (int i = 0; i < count; ++i)
        {
            // A gamma below 1 darkens and one above 1 brightens. The steps build on each other:
            // after the second darkening step the levels have been through 0.90 and then 0.89, so
            // the picture darkens much faster than the last gamma alone suggests.
            makeGammaTable (darken ? (90 - i) / 100.0 : (11 + i) / 10.0, table);
            steps.apply (table);
            luminosity = steps.luminosity();

            // Ends at the first step that reaches or passes the target, so the result can lie a
            // little beyond it. If no step gets there, the effect of all 81 or 90 remains.
            if (darken ? targetLuminosity >= luminosity : luminosity >= targetLuminosity)
                break;
        }

        // Up to here only the tables have changed, so a cancel during the steps leaves the picture
        // exactly as it was.
        if (! RenderContext::isCancelled (context))
            steps.write (image, context);
        return KernelResult::ok;
    }

    int makeOpaque (XImage* image, PixelRectangle rectangle)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto area = clipToImage (*image, rectangle);
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* line = image->getLine (y);
            // Only the alpha bits are set and the stored colour is not divided by the old alpha,
            // so a pixel looks as if it had been laid over black: 64 under alpha 128 becomes an
            // opaque 64, and a cleared pixel becomes opaque black.
            for (int x = area.getX(); x < area.getRight(); ++x)
                line[x] |= 0xff000000u;
        }
        return KernelResult::ok;
    }

    void adjustColourBrightnessContrast (juce::Colour& colour, int brightness, int contrast) noexcept
    {
        // Uses the formula of the image kernel with the same conversions around it, so a single
        // colour changes as a pixel holding the same four bytes would.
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
