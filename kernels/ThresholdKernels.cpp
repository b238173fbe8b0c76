#include "kernels/ThresholdKernels.h"
#include "kernels/ColourToneSupport.h"
#include "kernels/GreyKernels.h"

namespace quill
{
    using namespace colourtone;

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
                const int t = (int) ((p >> 16) & 0xffu);
                const uint32_t v = t < low ? 0u : (t > high ? 255u : (uint32_t) t);
                line[x] = inBetween != 0 ? p : (a == 255 ? 0xff000000u | (v * 0x010101u) : 0u);
            }
            return partial != 0;
        }

        /** The image desaturated, then each grey level t inside the context's area stepped as
            stepWholeAlphaGreys says. */
        int stepGreys (XImage& image, int low, int high, CancelCadence cadence, RenderContext* context)
        {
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

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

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
                                     word = words[t < low ? 0 : (t > high ? 2 : 1)];
                                 });
    }
}
