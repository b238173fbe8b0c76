/*
 * Supplies helpers for the pixel kernels: the clipped extent to work over, a colour from a seed,
 * midpoint displacement along an array and a disc mask. They do not call one another. The
 * displacement draws from the table its caller passes in, so its result depends on the draws made
 * before.
 */
#include "kernels/KernelConventions.h"

namespace quill
{
    KernelExtent getKernelExtent (const XImage& image, const RenderContext* context) noexcept
    {
        KernelExtent extent { image.getWidth(), image.getHeight() };

        if (auto area = RenderContext::getArea (context))
        {
            // Only the area's size counts, not its position: 300 columns on an image 200 wide give
            // 200.
            extent.columns = juce::jlimit (0, image.getWidth(), area->getWidth());
            extent.rows = juce::jlimit (0, image.getHeight(), area->getHeight());
        }

        return extent;
    }

    juce::Colour randomColourFromSeed (int seed)
    {
        PseudoRandomTable table (seed, 1.0);
        // Separate statements fix the order of the draws, which the arguments of one call would
        // not.
        const auto blue = (uint8_t) table.nextInt (256);
        const auto green = (uint8_t) table.nextInt (256);
        const auto red = (uint8_t) table.nextInt (256);
        return juce::Colour (red, green, blue, (uint8_t) 255);
    }

    void displaceMidpoints (float* values, int lo, int hi, float factor, float amplitude,
                            PseudoRandomTable& table, RenderContext* context)
    {
        if (values == nullptr)
            return;

        // The left half recurses, the right half continues in this loop; depth stays log2 (n).
        for (;;)
        {
            const int mid = (lo + hi) / 2;
            values[mid] += table.nextFloat() * amplitude - amplitude * 0.5f;

            if (hi - lo <= 2 || RenderContext::isCancelled (context))
                return;

            // These are the midpoints of the two halves, set first because each half adds its
            // shift to the value found there. For 0 .. 8 the points move in the order 4, 2, 1, 3,
            // 6, 5, 7.
            values[(lo + mid) / 2] = (values[lo] + values[mid]) * 0.5f;
            values[(mid + hi) / 2] = (values[hi] + values[mid]) * 0.5f;
            amplitude = factor * amplitude;

            displaceMidpoints (values, lo, mid, factor, amplitude, table, context);
            lo = mid;
        }
    }

    std::vector<bool> drawnDisc (int radius)
    {
        const int side = 2 * juce::jmax (0, radius) + 1;
        juce::Image scratch (juce::Image::ARGB, side, side, false);
        {
            // The scope ends the drawing before the pixels are read.
            juce::Graphics g (scratch);
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.fillEllipse (0.0f, 0.0f, (float) side, (float) side);
        }

        std::vector<bool> inside ((size_t) side * (size_t) side);
        const juce::Image::BitmapData bits (scratch, juce::Image::BitmapData::readOnly);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                inside[(size_t) i * (size_t) side + (size_t) j] = bits.getPixelColour (j, i).getRed() > 128;
        return inside;
    }
}
