#include "kernels/ToneDistributionKernels.h"
#include "kernels/ColourToneSupport.h"
#include "kernels/SideBySide.h"
#include "colourmath/ColourConversions.h"
#include <array>
#include <vector>

namespace quill
{
    using namespace colourtone;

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

            std::vector<uint32_t> histogram = std::vector<uint32_t> ((size_t) pairs * 3);   // red, green, blue
            std::vector<uint8_t> current = std::vector<uint8_t> ((size_t) pairs);
            std::vector<int> alphas;   // the visible alphas the picture has
            uint64_t visible = 0;

            /** The histogram of the picture's pixels, counted in bands side by side. */
            bool count (XImage* image, RenderContext* context)
            {
                for (int i = 0; i < pairs; ++i)
                    current[(size_t) i] = (uint8_t) (i & 0xff);

                const auto extent = getKernelExtent (*image, context);
                const int bands = goesSideBySide (extent.columns, extent.rows)
                                      ? juce::jmax (1, juce::jmin (getSideBySideThreads(), extent.rows)) : 1;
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
                            const uint32_t base = (word >> 16) & 0xff00u;   // alpha * 256
                            ++red[base | ((word >> 16) & 0xff)];
                            ++green[base | ((word >> 8) & 0xff)];
                            ++blue[base | (word & 0xff)];
                        }
                    }
                });
                if (RenderContext::isCancelled (context))
                    return false;

                for (const auto& own : others)
                    for (size_t i = 0; i < own.size(); ++i)
                        histogram[i] += own[i];

                auto* red = histogram.data();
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
                        const double level = unpremultiplyChannel (current[(size_t) i], (uint32_t) a);
                        for (int channel = 0; channel < 3; ++channel)
                            sums[channel] += level * histogram[(size_t) (channel * pairs + i)];
                    }

                int r = 0, g = 0, b = 0;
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
                        stored = premultiplyChannel (table[unpremultiplyChannel (stored, (uint32_t) a)], (uint32_t) a);
                    }
            }

            /** Writes what every pixel has become, in bands side by side; a pixel of alpha 0
                becomes 0, as a step leaves it. */
            void write (XImage* image, RenderContext* context) const
            {
                const auto* table = current.data();
                const auto extent = getKernelExtent (*image, context);
                runRowsSideBySideWhenLarge (extent.columns, extent.rows, 16, context, [&] (int top, int bottom, RenderContext* c)
                {
                    for (int y = top; y < bottom; ++y)
                    {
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

        const int n = stretch ? hi - lo : used;
        const double step = 255.0 / n;   // a single used bin: infinite step, the bin maps to 0
        double sum = 0.0;

        for (int i = lo; i <= hi; ++i)
        {
            if (histogram[i] <= 0)
                continue;
            table[i] = sum >= 2147483647.0 ? 2147483647 : (int) sum;
            sum += step;
        }
    }

    int equalizeImage (XImage* image, bool stretch, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto binOf = [] (uint32_t straight)
        {
            const auto hiComponent = juce::jmax ((straight >> 16) & 0xff, (straight >> 8) & 0xff, straight & 0xff);
            const float brightness = (float) hiComponent / 255.0f;   // the class library's HSB brightness
            return juce::jlimit (0, 255, (int) (brightness * 255.0f));
        };

        const int w = image->getWidth(), h = image->getHeight();

        // The histogram of the whole image, counted in bands of rows side by side and added up.
        constexpr int bandRows = 64;
        const int bands = (h + bandRows - 1) / bandRows;
        std::vector<std::array<int, 256>> bandHistograms ((size_t) juce::jmax (0, bands));
        runSideBySide (bands, context, [&] (int band, RenderContext* own)
        {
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

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        int histogram[256] = {};
        for (const auto& counts : bandHistograms)
            for (int i = 0; i < 256; ++i)
                histogram[i] += counts[(size_t) i];

        int table[256];
        buildEqualizationTable (histogram, stretch, table);

        // The equalize filter renders whole images; an area reaching beyond the image is clipped.
        const auto area = RenderContext::getArea (context).value_or (image->getBounds()).getIntersection (image->getBounds());

        runBandsSideBySide (area.getHeight(), bandRows, context, [&] (int top, int bottom, RenderContext* own)
        {
            RenderProgressTally progress (own);
            for (int row = top; row < bottom; ++row)
            {
                const int y = area.getY() + row;
                auto* line = image->getLine (y);
                if (row % 10 == 0 && RenderContext::isCancelled (own))
                    return;

                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto straight = unpremultiplyARGB (line[x]);
                    const auto colour = juce::Colour (straight)
                                            .withBrightness (juce::jmin (1.0f, (float) table[binOf (straight)] / 255.0f));
                    line[x] = packPremultiplied (straight >> 24, colour.getRed(), colour.getGreen(), colour.getBlue());
                }

                progress.add (area.getWidth());
            }
        });

        return KernelResult::ok;
    }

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
                                     if (a == 0)
                                         return;
                                     sums[0] += unpremultiplyChannel ((word >> 16) & 0xff, a);
                                     sums[1] += unpremultiplyChannel ((word >> 8) & 0xff, a);
                                     sums[2] += unpremultiplyChannel (word & 0xff, a);
                                     ++count;
                                 });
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
        if (! darken && targetLuminosity <= luminosity)
            return KernelResult::ok;

        // Gamma steps 0.90, 0.89, ... 0.10 or 1.1, 1.2, ... 10.0, counted in whole steps so that
        // the last one is reached exactly; each step works on the bytes the one before left.
        const int count = darken ? 81 : 90;
        uint8_t table[256];

        for (int i = 0; i < count; ++i)
        {
            makeGammaTable (darken ? (90 - i) / 100.0 : (11 + i) / 10.0, table);
            steps.apply (table);
            luminosity = steps.luminosity();

            if (darken ? targetLuminosity >= luminosity : luminosity >= targetLuminosity)
                break;
        }

        if (! RenderContext::isCancelled (context))
            steps.write (image, context);
        return KernelResult::ok;
    }
}
