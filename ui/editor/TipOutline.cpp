/*
 * Finds the outline of a brush tip by following alpha along each row and noting where it crosses a
 * threshold taken from the tip's own alpha range. One scan serves both uses: drawing the edge
 * pixels into a second image and measuring their extent. Only horizontal neighbours are compared,
 * so a flat top or bottom edge shows just at its ends.
 */
#include "ui/editor/TipOutline.h"

namespace quill
{
    namespace
    {
        constexpr juce::uint32 opaqueBlack = 0xFF000000u, opaqueWhite = 0xFFFFFFFFu;

        inline juce::uint8 alphaOf (juce::uint32 word) noexcept { return (juce::uint8) (word >> 24); }

        struct EdgeBox
        {
            // Starts inside out so that the first point sets all four limits; maxX stays -1 until
            // then, which is what any() tests.
            int minX = std::numeric_limits<int>::max(), minY = std::numeric_limits<int>::max(), maxX = -1, maxY = -1;

            void add (int x, int y) noexcept
            {
                minX = juce::jmin (minX, x);
                minY = juce::jmin (minY, y);
                maxX = juce::jmax (maxX, x);
                maxY = juce::jmax (maxY, y);
            }
            bool any() const noexcept { return maxX >= 0; }
        };

        /** Calls edge (x, y) for every edge pixel; `risingLevel` is what a rising alpha must reach. */
        template <typename EdgeFn>
        void scanEdges (const XImage& tip, juce::uint8 threshold, juce::uint8 risingLevel, EdgeFn&& edge)
        {
            const int w = tip.getWidth();
            for (int y = 0; y < tip.getHeight(); ++y)
            {
                const auto* row = tip.getLine (y);
                // Every row starts as if transparent pixels lay to its left.
                juce::uint8 previous = 0;
                for (int x = 0; x < w; ++x)
                {
                    const auto a = alphaOf (row[x]);
                    // With both levels at 64, alphas 0, 200, 64 rise at the 200 and fall at the
                    // 64, so a falling edge is marked on the first pixel past it.
                    const bool rising = previous < threshold && a >= risingLevel;
                    const bool falling = previous > threshold && a <= threshold;
                    // Skipping the first two columns drops the rise at an opaque left border and
                    // keeps x - 1 valid for the drawing code.
                    if (x >= 2 && (rising || falling))
                        edge (x, y);
                    previous = a;
                }
            }
        }
    }

    void getAlphaRange (const XImage& image, juce::uint8& minAlpha, juce::uint8& maxAlpha)
    {
        juce::uint8 lo = 255, hi = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto* row = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto a = alphaOf (row[x]);
                lo = juce::jmin (lo, a);
                hi = juce::jmax (hi, a);
            }
        }
        minAlpha = lo;
        maxAlpha = hi;
    }

    juce::uint8 getOutlineThreshold (const XImage& tip)
    {
        juce::uint8 lo = 0, hi = 0;
        getAlphaRange (tip, lo, hi);
        // Multiplies before dividing to keep precision: a range of 55 to 157 gives 55 + 102 * 64 /
        // 255 = 80.
        return (juce::uint8) (lo + ((int) hi - (int) lo) * 64 / 255);
    }

    void drawTipOutline (const XImage& tip, XImage& outline, juce::Point<int>* span)
    {
        jassert (outline.getWidth() == tip.getWidth() && outline.getHeight() == tip.getHeight());
        const auto threshold = getOutlineThreshold (tip);
        EdgeBox box;
        scanEdges (tip, threshold, threshold, [&] (int x, int y)
        {
            box.add (x, y);
            if (x < outline.getWidth() && y < outline.getHeight())
            {
                outline.setPixelWord (x, y, opaqueBlack);
                // The white pixel lands in the row above, already scanned, so no later black
                // replaces it; opaque pixels there are left alone.
                if (y > 0 && alphaOf (outline.getPixelWord (x - 1, y - 1)) != 255)
                    outline.setPixelWord (x - 1, y - 1, opaqueWhite);
            }
        });
        if (span != nullptr)
            *span = box.any() ? juce::Point<int> (box.maxX - box.minX, box.maxY - box.minY) : juce::Point<int>();
    }

    juce::Rectangle<float> getTipOutlineBounds (const XImage& tip)
    {
        EdgeBox box;
        // Rising edges must reach a fixed 64 here, so a tip whose alpha peaks at 50 is measured by
        // its falling edges alone.
        scanEdges (tip, getOutlineThreshold (tip), 64, [&] (int x, int y) { box.add (x, y); });
        if (! box.any())
            return {};
        return { (float) box.minX, (float) box.minY, (float) (box.maxX - box.minX), (float) (box.maxY - box.minY) };
    }
}
