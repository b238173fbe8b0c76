/*
 * Turns an image into its negative in place: over whole rows, in bands of rows, or with the alpha
 * inverted too. The first two recover each channel from its premultiplied byte, invert it and
 * premultiply it again with the same alpha, so a transparent pixel ends as 0. The third changes
 * the alpha as well, so it works on the whole word and multiplies by the new alpha instead.
 */
#include "kernels/InvertKernels.h"
#include "kernels/ColourToneSupport.h"
#include "kernels/SideBySide.h"

namespace quill
{
    using namespace colourtone;

    int invertColours (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Each pixel as forEachPixelColour hands it over and writes it back.
        return passOverRows (*image, context, CancelCadence::everyTenthRowAndPixel,
                             [] (uint32_t* line, int count) { return passOverWholeAlphas (line, count, WholeAlphaPass::invert); },
                             [] (uint32_t word, uint32_t a)
                             {
                                 return packPremultiplied (a, 255u - unpremultiplyChannel ((word >> 16) & 0xff, a),
                                                           255u - unpremultiplyChannel ((word >> 8) & 0xff, a),
                                                           255u - unpremultiplyChannel (word & 0xff, a));
                             });
    }

    int invertColoursInBands (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Worked out once and copied into the lambda, so every band uses the same column count.
        const auto extent = getKernelExtent (*image, context);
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
                                     // The formula below would give (255 x 255 + 127) >> 8 = 254 a
                                     // channel here, so full white needs its own case.
                                     if (a == 0)   { word = 0xffffffffu; return; }
                                     if (a == 255) { word = 0; return; }

                                     const uint32_t na = 255 - a;
                                     // Reads the word by reference, so all three calls must finish
                                     // before the word is written. At alpha 64 a stored 0 gives
                                     // (255 x 191 + 127) >> 8 = 190, which stays within the new
                                     // alpha of 191.
                                     const auto channel = [&] (int shift)
                                     {
                                         const uint32_t c = unpremultiplyChannel ((word >> shift) & 0xff, a);
                                         return (((255 - c) * na + 127) >> 8) << shift;
                                     };
                                     word = (na << 24) | channel (16) | channel (8) | channel (0);
                                 });
    }
}
