/*
 * Clips rectangles to an image, builds the gamma lookup and rewrites the pixels of a row whose
 * alpha is 0 or 255, telling the caller whether others remain for it to handle.
 */
#include "kernels/ColourToneSupport.h"
#include "foundation/VectorDispatch.h"
#include <cmath>

namespace quill::colourtone
{
    juce::Rectangle<int> clipToImage (const XImage& image, PixelRectangle rectangle) noexcept
    {
        return rectangle.has_value() ? rectangle->getIntersection (image.getBounds()) : image.getBounds();
    }

    void makeGammaTable (double gamma, uint8_t table[256]) noexcept
    {
        // NaN fails both comparisons of a clamp and would pass through it, so it is replaced
        // first.
        if (std::isnan (gamma))
            gamma = 1.0;
        gamma = juce::jlimit (0.1, 10.0, gamma);

        for (int i = 0; i < 256; ++i)
            table[i] = (uint8_t) juce::jmin (255, (int) (255.0 * std::pow (i / 255.0, 1.0 / gamma)));
    }

    QUILL_VECTOR_LOOP
    bool passOverWholeAlphas (uint32_t* line, int count, WholeAlphaPass pass) noexcept
    {
        uint32_t partial = 0;
        for (int x = 0; x < count; ++x)
        {
            const uint32_t p = line[x];
            const uint32_t a = p >> 24;
            // Unsigned wrap covers both ends with one test: alpha 0 becomes 4294967295 and 255
            // becomes 254, and neither is below 254.
            const uint32_t inBetween = a - 1u < 254u ? 1u : 0u;
            partial |= inBetween;
            uint32_t done;
            if (pass == WholeAlphaPass::desaturate)
            {
                const uint32_t sum = ((p >> 16) & 0xffu) + ((p >> 8) & 0xffu) + (p & 0xffu);
                done = (p & 0xff000000u) | (((sum * 43691u) >> 17) * 0x010101u);
            }
            else
            {
                // Opaque bytes need no un-premultiplying, so the XOR inverts them directly.
                done = a == 255 ? p ^ 0x00ffffffu : 0u;
            }
            line[x] = inBetween != 0 ? p : done;
        }
        return partial != 0;
    }
}
