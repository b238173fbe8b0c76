#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/VectorDispatch.h"

namespace quill::colourtone
{
    /*  What the colour and tone kernels share among their files: byte clamps, the word of a
        pixel with another alpha or a grey, the row loops of their cancel cadences, the gamma
        table and the vector pass over the pixels whose alpha is 0 or 255. Not for other kernels.
    */

    inline int clampByte (int v) noexcept    { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    inline int truncToByte (double v) noexcept
    {
        if (! (v > 0.0))
            return 0;
        return v >= 255.0 ? 255 : (int) v;
    }

    /** The word with alpha a and the un-premultiplied colour of `word`, premultiplied. */
    inline uint32_t withAlpha (uint32_t word, uint32_t newAlpha) noexcept
    {
        const uint32_t a = word >> 24;
        return packPremultiplied (newAlpha,
                                  unpremultiplyChannel ((word >> 16) & 0xff, a),
                                  unpremultiplyChannel ((word >> 8) & 0xff, a),
                                  unpremultiplyChannel (word & 0xff, a));
    }

    inline uint32_t greyWord (uint32_t alpha, int grey) noexcept
    {
        return packPremultiplied (alpha, (uint32_t) grey, (uint32_t) grey, (uint32_t) grey);
    }

    /** The un-premultiplied grey of a desaturated pixel. */
    inline int greyOf (uint32_t word) noexcept
    {
        return unpremultiplyChannel ((word >> 16) & 0xff, word >> 24);
    }

    /** A rectangle in image coordinates clipped to the image; none: the whole image. */
    juce::Rectangle<int> clipToImage (const XImage& image, PixelRectangle rectangle) noexcept;

    /** The bytes of one gamma step: the un-premultiplied level through pow (level, 1 / gamma). */
    void makeGammaTable (double gamma, uint8_t table[256]) noexcept;

    /** What passOverWholeAlphas does to a pixel whose alpha is 0 or 255. */
    enum class WholeAlphaPass
    {
        desaturate,   ///< a third of its summed stored bytes ((sum x 43691) >> 17 is sum / 3 up to 765)
        invert        ///< its colour inverted when opaque, 0 when transparent
    };

    /** The pass over the pixels whose alpha is 0 or 255, in a loop the vector units take;
        every other pixel is left as it is, and the answer says whether there was one. */
    bool passOverWholeAlphas (uint32_t* line, int count, WholeAlphaPass pass) noexcept;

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
            if (whole (line, stop.columns))
                for (int x = 0; x < stop.columns; ++x)
                    if (const uint32_t a = line[x] >> 24; a != 0 && a != 255)
                        line[x] = between (line[x], a);
            if (stop.cancelled)
                break;
        }
        return KernelResult::ok;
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
            const auto stop = cancelStopInRow (context, CancelCadence::everyTenthPixel, y, extent.columns);

            if (stop.columns > 0)
                row (line, stop.columns);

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
                                       r = g = b = clampByte (grey (r, g, b));
                                   });
    }
}
