/*
 * Picks a stroke's colour: the palette entry nearest to a colour, and block means of the image on
 * a grid fixed to global coordinates. The constructor only lays out the grid; a read goes from
 * image position to cell, then through getPixelAt, which has average fill that cell on first use.
 * The const reads write the grid and its flags without a lock, so one sample serves one thread at
 * a time.
 */
#include "kernels/BrushColourKernels.h"
#include "kernels/BrushStrokeSupport.h"

namespace quill
{
    using brushstroke::colourDifference;
    using brushstroke::floorDiv;

    juce::Colour findNearestPaletteColour (juce::Colour colour, const juce::Array<juce::Colour>& colours, bool useLuminosity)
    {
        if (colours.isEmpty())
            return juce::Colour (0u);
        // 195075 is 3 x 255 squared, the largest distance either measure gives, so index 0 stands
        // when nothing is nearer.
        int best = 0, bestDistance = 195075;
        for (int i = 0; i < colours.size(); ++i)
        {
            const int d = colourDifference (colour, colours.getReference (i), useLuminosity);
            if (d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        return colours[best];
    }

    //==============================================================================
    AlignedPassSample::AlignedPassSample (const XImage& image, juce::Point<int> o, int factor)
        : k (juce::jmax (1, factor)), origin (o), source (image)
    {
        // With origin 10, factor 4 and 9 columns, first is 2 and last_x is 18 / 4 = 4, so three
        // columns of blocks cover global 8 to 19.
        first = { floorDiv (origin.x, k), floorDiv (origin.y, k) };
        const int last_x = floorDiv (origin.x + image.getWidth() - 1, k);
        const int last_y = floorDiv (origin.y + image.getHeight() - 1, k);
        width = juce::jmax (1, last_x - first.x + 1);
        height = juce::jmax (1, last_y - first.y + 1);
        // A block of one pixel is its mean: the smallest strokes read the image itself, with no
        // sample grid of the image's size beside it.
        if (k > 1)
        {
            samples = std::make_unique<XImage> (width, height, true);
            ready.assign ((size_t) width * (size_t) height, 0);
        }
    }

    void AlignedPassSample::average (int i, int j) const noexcept
    {
        auto& done = ready[(size_t) j * (size_t) samples->getWidth() + (size_t) i];
        if (done != 0)
            return;
        // Set before the pixel count is known, so that a block without image pixels is not tried
        // again.
        done = 1;
        // Edge blocks are cut to the image: block 0 at origin 10 and factor 4 spans global 8 to
        // 11, of which columns 0 and 1 exist.
        const int y0 = juce::jmax (0, (first.y + j) * k - origin.y), y1 = juce::jmin (source.getHeight(), (first.y + j + 1) * k - origin.y);
        const int x0 = juce::jmax (0, (first.x + i) * k - origin.x), x1 = juce::jmin (source.getWidth(), (first.x + i + 1) * k - origin.x);
        uint32_t sum[4] = {};
        const int n = juce::jmax (0, x1 - x0) * juce::jmax (0, y1 - y0);
        if (n == 0)
            return;
        for (int y = y0; y < y1; ++y)
        {
            const auto* line = source.getLine (y);
            for (int x = x0; x < x1; ++x)
            {
                const uint32_t p = line[x];
                sum[0] += p >> 24; sum[1] += (p >> 16) & 0xff; sum[2] += (p >> 8) & 0xff; sum[3] += p & 0xff;
            }
        }
        // Rounds to nearest: four bytes summing to 42 give (42 + 2) / 4 = 11.
        auto mean = [n] (uint32_t s) { return (s + (uint32_t) n / 2) / (uint32_t) n; };
        samples->getLine (j)[i] = (mean (sum[0]) << 24) | (mean (sum[1]) << 16) | (mean (sum[2]) << 8) | mean (sum[3]);
    }

    juce::Colour AlignedPassSample::getPixelAt (int x, int y) const
    {
        // At factor 1 cellOf gives back the image position itself, so the index serves for the
        // image directly.
        if (samples == nullptr)
            return source.getPixelAt (x, y);
        if (x >= 0 && y >= 0 && x < width && y < height)
            average (x, y);
        return samples->getPixelAt (x, y);
    }

    juce::Colour AlignedPassSample::getPixelAtClamped (int x, int y) const
    {
        return getPixelAt (juce::jlimit (0, width - 1, x), juce::jlimit (0, height - 1, y));
    }

    juce::Point<int> AlignedPassSample::cellOf (int x, int y) const noexcept
    {
        // With origin -3 and factor 4, x = 0 falls in block -1 and x = 3 in block 0; plain
        // division would merge the two.
        return { floorDiv (x + origin.x, k) - first.x, floorDiv (y + origin.y, k) - first.y };
    }

    juce::Colour AlignedPassSample::sampleAt (int x, int y) const
    {
        const auto c = cellOf (x, y);
        return getPixelAt (c.x, c.y);
    }
}
