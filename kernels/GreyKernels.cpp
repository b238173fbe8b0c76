/*
 * Turns pixels to grey in place, or recolours them by their grey level. The desaturate pair works
 * on the stored words row by row, taking neither a context nor a null check. The weighted
 * conversions differ only in the formula they hand to grayscaleWith. The gradient mapping first
 * builds a table of straight colours, then looks each visited pixel up in it.
 */
#include "kernels/GreyKernels.h"
#include "kernels/ColourToneSupport.h"
#include <vector>

namespace quill
{
    using namespace colourtone;

    void desaturateLine (uint32_t* line, int w) noexcept
    {
        if (! passOverWholeAlphas (line, w, WholeAlphaPass::desaturate))
            return;

        // The pixels between transparent and opaque: the grey of the un-premultiplied level.
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = line[x];
            const uint32_t a = p >> 24;
            // Skipping alpha 0 also keeps the division below from dividing by zero.
            if (a == 0 || a == 255)
                continue;
            const int sum = (int) ((p >> 16) & 0xff) + (int) ((p >> 8) & 0xff) + (int) (p & 0xff);
            // Alpha 128 with stored bytes 64, 32, 0: the sum 96 gives level 255 * 96 / 384 = 63,
            // stored again as (63 * 128 + 127) >> 8 = 31.
            const int level = 255 * sum / (3 * (int) a);
            const uint32_t grey = (uint32_t) ((level * (int) a + 0x7f) >> 8) & 0xff;
            line[x] = (a << 24) | (grey << 16) | (grey << 8) | grey;
        }
    }

    void desaturate (XImage& image) noexcept
    {
        for (int y = 0; y < image.getHeight(); ++y)
            desaturateLine (image.getLine (y), image.getWidth());
    }

    int grayscaleBT709 (XImage* image, RenderContext* context)
    {
        return grayscaleWith (image, context, [] (int r, int g, int b) { return (int) (0.2125 * r + 0.7154 * g + 0.0721 * b); });
    }

    int grayscaleRMY (XImage* image, RenderContext* context)
    {
        return grayscaleWith (image, context, [] (int r, int g, int b) { return (int) (0.5 * r + 0.419 * g + 0.081 * b); });
    }

    int grayscaleNTSC (XImage* image, RenderContext* context)
    {
        // The weights add up to 256, so white stays 255 after the shift.
        return grayscaleWith (image, context, [] (int r, int g, int b) { return (77 * r + 151 * g + 28 * b) >> 8; });
    }

    int grayscaleCustom (XImage* image, int redWeight, int greenWeight, int blueWeight, RenderContext* context)
    {
        // Summed in 64 bits, as three large weights could overflow an int. Weights such as 1, -1,
        // 0 also count as a zero sum and become equal.
        if ((int64_t) redWeight + greenWeight + blueWeight == 0)
            redWeight = greenWeight = blueWeight = 1;

        const float wr = (float) redWeight, wg = (float) greenWeight, wb = (float) blueWeight;
        const float total = wr + wg + wb;

        return grayscaleWith (image, context, [=] (int r, int g, int b)
                              {
                                  // A negative weight can leave the byte range: weights 2, -1, 0
                                  // turn pure red into 510, hence the clamp.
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
            table.malloc (1);
            table[0] = gradient.getColour (0).getPixelARGB();
        }

        // Un-premultiplied once per entry, not once per pixel.
        std::vector<uint32_t> straight ((size_t) entries);
        for (int i = 0; i < entries; ++i)
            straight[(size_t) i] = unpremultiplyARGB (table[i].getInARGBMaskOrder());

        return forEachPixelColour (image, context, CancelCadence::everyTenthPixel, true,
                                   [&] (int& r, int& g, int& b, int)
                                   {
                                       const int grey = (r + g + b) / 3;
                                       // With 512 entries grey 128 picks entry 256 and grey 255
                                       // entry 510; a single entry is always index 0.
                                       const int index = juce::jlimit (0, entries - 1, (int) ((float) grey * (float) entries / 256.0f));
                                       const auto c = straight[(size_t) index];
                                       // The entry's own alpha is dropped, so a translucent
                                       // gradient colour is applied at full strength.
                                       r = (int) ((c >> 16) & 0xff); g = (int) ((c >> 8) & 0xff); b = (int) (c & 0xff);
                                   });
    }
}
