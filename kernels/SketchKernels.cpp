#include "kernels/SketchKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "foundation/BlendModes.h"
#include <vector>

namespace quill
{
    namespace
    {
        struct Quadrant { int x0, y0, x1, y1; };

        /** The quadrant order of the blur: top-left, top-right, bottom-right, bottom-left. */
        inline void quadrantsAt (int x, int y, int r, int columns, int rows, Quadrant (&q)[4]) noexcept
        {
            const int x0 = juce::jmax (0, x - r), x1 = juce::jmin (columns - 1, x + r);
            const int y0 = juce::jmax (0, y - r), y1 = juce::jmin (rows - 1, y + r);
            q[0] = { x0, y0, x, y };
            q[1] = { x, y0, x1, y };
            q[2] = { x, y, x1, y1 };
            q[3] = { x0, y, x, y1 };
        }

        /** Picks the calmest quadrant: the first when at most 254, later ones when below the best. */
        struct Choice
        {
            int best = 255;
            juce::Colour colour { 0x00000000u };

            void offer (int index, int spread, juce::Colour mean) noexcept
            {
                if (index == 0 ? spread <= 254 : spread < best)
                {
                    best = spread;
                    colour = mean;
                }
            }
        };

        inline uint32_t packColour (juce::Colour c) noexcept
        {
            return packPremultiplied (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
        }

        /** Writes `out` over the image unless cancelled. */
        int finish (XImage& image, const XImage& out, RenderContext* context)
        {
            if (! RenderContext::isCancelled (context))
                copyImageArea (&image, 0, 0, &out, 0, 0, out.getWidth(), out.getHeight(), nullptr);
            return KernelResult::ok;
        }
    }

    int edgePreservingBlurLiteral (XImage* image, int radius, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        const auto extent = getKernelExtent (*image, context);
        if (radius < 1 || extent.columns <= 0 || extent.rows <= 0)
            return KernelResult::ok;

        auto out = XImage::copy (image, nullptr);
        if (out == nullptr || ! out->hasData())
            return KernelResult::failed;

        for (int x = 0; x < extent.columns; ++x)
        {
            if (x % 10 == 0 && RenderContext::isCancelled (context))
                return KernelResult::ok;
            for (int y = 0; y < extent.rows; ++y)
            {
                if (y % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                Quadrant q[4];
                quadrantsAt (x, y, radius, extent.columns, extent.rows, q);
                Choice choice;
                for (int i = 0; i < 4; ++i)
                {
                    juce::Colour mean;
                    int spread = 0;
                    regionMeanAndContrast (*image, q[i].x0, q[i].y0, q[i].x1, q[i].y1, mean, spread);
                    choice.offer (i, spread, mean);
                }
                out->setPixelWord (x, y, packColour (choice.colour));
            }
        }
        return finish (*image, *out, context);
    }

    int edgePreservingBlur (XImage* image, int radius, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        const auto extent = getKernelExtent (*image, context);
        const int cols = extent.columns, rows = extent.rows;
        if (radius < 1 || cols <= 0 || rows <= 0)
            return KernelResult::ok;
        const int r = juce::jmin (radius, juce::jmax (cols, rows));

        try
        {
            auto out = XImage::copy (image, nullptr);
            if (out == nullptr || ! out->hasData())
                return KernelResult::failed;

            // Summed-area tables (one row and column of zeros in front) of the un-premultiplied
            // channels and of the non-opaque pixels. Unsigned sums wrap, but a quadrant's sum is
            // far below 2^32, so the differences are exact.
            const size_t stride = (size_t) cols + 1;
            std::vector<uint32_t> sat ((size_t) (rows + 1) * stride * 5, 0u);
            std::vector<uint8_t> grey ((size_t) rows * (size_t) cols);
            const auto at = [&] (int plane, int y, int x) -> uint32_t& { return sat[((size_t) plane * (size_t) (rows + 1) + (size_t) y) * stride + (size_t) x]; };

            for (int y = 0; y < rows; ++y)
            {
                uint32_t run[5] = {};
                for (int x = 0; x < cols; ++x)
                {
                    const auto c = image->getPixelAt (x, y);
                    const uint32_t v[5] = { c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha() == 255 ? 0u : 1u };
                    for (int p = 0; p < 5; ++p)
                    {
                        run[p] += v[p];
                        at (p, y + 1, x + 1) = at (p, y, x + 1) + run[p];
                    }
                    grey[(size_t) y * (size_t) cols + (size_t) x] = (uint8_t) (((int) c.getBlue() + (int) c.getGreen() + (int) c.getRed()) / 3);
                }
            }

            // Running extremes of the grey over r + 1 columns ending (left) or starting (right)
            // at each pixel, then over r + 1 rows: the four quadrants' largest and smallest.
            const size_t n = (size_t) rows * (size_t) cols;
            std::vector<uint8_t> leftMax (n), leftMin (n), rightMax (n), rightMin (n);
            for (int y = 0; y < rows; ++y)
            {
                const auto* g = grey.data() + (size_t) y * (size_t) cols;
                for (int x = 0; x < cols; ++x)
                {
                    uint8_t lmx = 0, lmn = 255, rmx = 0, rmn = 255;
                    for (int i = juce::jmax (0, x - r); i <= x; ++i)         { lmx = std::max (lmx, g[i]); lmn = std::min (lmn, g[i]); }
                    for (int i = x; i <= juce::jmin (cols - 1, x + r); ++i) { rmx = std::max (rmx, g[i]); rmn = std::min (rmn, g[i]); }
                    const size_t k = (size_t) y * (size_t) cols + (size_t) x;
                    leftMax[k] = lmx; leftMin[k] = lmn; rightMax[k] = rmx; rightMin[k] = rmn;
                }
            }

                const auto mean = [&] (const Quadrant& q)
            {
                const uint32_t count = (uint32_t) (q.x1 - q.x0 + 1) * (uint32_t) (q.y1 - q.y0 + 1);
                uint32_t s[5];
                for (int p = 0; p < 5; ++p)
                    s[p] = at (p, q.y1 + 1, q.x1 + 1) - at (p, q.y0, q.x1 + 1) - at (p, q.y1 + 1, q.x0) + at (p, q.y0, q.x0);
                return std::make_pair (juce::Colour ((juce::uint8) (s[1] / count), (juce::uint8) (s[2] / count),
                                                     (juce::uint8) (s[3] / count), (juce::uint8) (s[0] / count)),
                                       s[4]);
            };

            for (int x = 0; x < cols; ++x)
            {
                if (x % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;
                for (int y = 0; y < rows; ++y)
                {
                    if (y % 10 == 0 && RenderContext::isCancelled (context))
                        return KernelResult::ok;

                    Quadrant q[4];
                    quadrantsAt (x, y, r, cols, rows, q);
                    Choice choice;
                    for (int i = 0; i < 4; ++i)
                    {
                        auto [colour, nonOpaque] = mean (q[i]);
                        int spread;
                        if (nonOpaque != 0)
                        {
                            // The reset after a non-opaque pixel depends on the scan order.
                            regionMeanAndContrast (*image, q[i].x0, q[i].y0, q[i].x1, q[i].y1, colour, spread);
                        }
                        else
                        {
                            const bool left = i == 0 || i == 3;
                            const auto& mx = left ? leftMax : rightMax;
                            const auto& mn = left ? leftMin : rightMin;
                            int largest = 0, smallest = 255;
                            for (int yy = q[i].y0; yy <= q[i].y1; ++yy)
                            {
                                const size_t k = (size_t) yy * (size_t) cols + (size_t) x;
                                largest = juce::jmax (largest, (int) mx[k]);
                                smallest = juce::jmin (smallest, (int) mn[k]);
                            }
                            spread = largest - smallest;
                        }
                        choice.offer (i, spread, colour);
                    }
                    out->setPixelWord (x, y, packColour (choice.colour));
                }
            }
            return finish (*image, *out, context);
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }
    }

    int extractSketchLines (XImage* image, int blurRadius, int passes, bool threshold, float scale, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        auto negative = XImage::copy (image, nullptr);
        auto keep = XImage::copy (image, nullptr);
        if (negative == nullptr || keep == nullptr)
            return KernelResult::failed;

        invertColours (negative.get(), nullptr);
        boxBlur (negative.get(), blurRadius, nullptr);
        blendImageInto (image, negative.get(), 0, 0, blendColorDodge, 100.0f, nullptr);
        desaturate (*image);
        negative.reset();

        if (passes > 1)
        {
            auto copy = XImage::copy (image, nullptr);
            if (copy == nullptr)
                return KernelResult::failed;
            for (int i = 0; i < passes; ++i)
            {
                blendImageInto (image, copy.get(), 0, 0, blendPaintMultiply, 100.0f, nullptr);
                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;
            }
        }

        if (threshold && scale >= 2.0f)
        {
            std::unique_ptr<XImage> big;
            if (resizeToSize (image, (int) ((float) image->getWidth() * scale), (int) ((float) image->getHeight() * scale), big, nullptr) == 0
                && big != nullptr)
            {
                thresholdGreyRange (big.get(), 100, 156, nullptr);
                boxBlur (big.get(), (int) (scale / 2.0f), nullptr);
                juce::Graphics g (image->getImage());
                g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
                g.drawImage (big->getImage(), image->getBounds().toFloat());
            }
        }

        if (! RenderContext::isCancelled (context))
            multiplyAlphaByMaskAlpha (image, keep.get(), 0, nullptr);
        return KernelResult::ok;
    }

    //==============================================================================
    void colourSketchLines (XImage* image, juce::Colour colour, int mode, bool invert, RenderContext* context)
    {
        if (image == nullptr || (colour == juce::Colour (0xFF000000u) && mode == 0 && ! invert))
            return;
        if (! invert)
            invertColours (image, context);
        if (RenderContext::isCancelled (context))
            return;
        colorizeImage (image, colour, mode == 1 ? 1 : 0, context);
    }

    int fillSketchDarkAreas (XImage* image, XImage& dark, int level, RenderContext* context)
    {
        if (const int code = thresholdBlackWhite (&dark, level, context); code != 0)
            return code;
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;
        return blendImageInto (image, &dark, 0, 0, blendMultiply, 100.0f, context);
    }

    int applySketchEffect (XImage* image, int lineWidth, int strength, bool threshold, bool fix, int blackThreshold,
                           int colourMode, juce::Colour colour, bool invert)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        std::unique_ptr<XImage> dark;
        if (blackThreshold > 0 && (dark = XImage::copy (image, nullptr)) == nullptr)
            return KernelResult::failed;
        if (fix)
            edgePreservingBlur (image, 1, nullptr);

        const int r = extractSketchLines (image, lineWidth, strength, threshold, 2.0f, nullptr);
        if (r != 0)
            return r;
        if (dark != nullptr)
            fillSketchDarkAreas (image, *dark, blackThreshold, nullptr);
        colourSketchLines (image, colour, colourMode, invert, nullptr);
        return r;
    }
}
