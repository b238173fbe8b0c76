#include "kernels/DetailKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/GeneratorKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include <cmath>
#include <vector>

namespace quill
{
    int distortWithNoise (const ImageInterface* source, XImage* destination, double distortion, int roughness,
                          int seed, float strength, bool interpolate, RenderContext* context)
    {
        if (destination == nullptr || source == nullptr)
            return KernelResult::nullInput;

        const int w = source->getWidth(), h = source->getHeight();
        if (w <= 0 || h <= 0)
            return KernelResult::nullInput;
        const int longer = juce::jmax (w, h);

        PseudoRandomTable random (seed, 1.0);
        const double offset = (random.nextDouble() + 1.0) * 1000.0;

        // The generators' lattice noise (persistence, frequency, amplitude, octaves).
        const NoiseParams main { 1.0, 0.015, distortion, 0 };
        const NoiseParams detail { 1.0, 0.015, roughness < 1 ? 0.0 : (double) (roughness / 2 + 6) / 300.0, juce::jmax (0, roughness) };
        const int detailScale = longer / (juce::jmax (0, roughness) + 1);

        int ax = 0, ay = 0;
        if (const auto area = RenderContext::getArea (context))
        {
            ax = area->getX();
            ay = area->getY();
        }
        const auto extent = getKernelExtent (*destination, context);

        for (int row = 0; row < extent.rows; ++row)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            const int gy = ay + row;
            const double ny = gy * offset / h;
            auto* line = destination->getLine (row);
            for (int column = 0; column < extent.columns; ++column)
            {
                const int gx = ax + column;
                const double nx = gx * offset / w;
                const double d = perlinNoise (main, nx, ny) * longer * strength + perlinNoise (detail, nx, ny) * detailScale;
                const double x = gx + d, y = gy + d;

                const auto c = interpolate ? sampleBilinear (*source, x, y)
                                           : source->getPixelAt ((int) juce::jlimit (0.0, (double) (w - 1), x),
                                                                 (int) juce::jlimit (0.0, (double) (h - 1), y));
                line[column] = packPremultiplied (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
            }
            RenderContext::reportProgress (context, extent.columns);
        }
        return KernelResult::ok;
    }

    int highPass (XImage* image, float radius, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        if (! (radius > 0.0f))
            return KernelResult::badSize;

        auto original = XImage::copy (image, nullptr);
        if (original == nullptr || ! original->hasData())
            return KernelResult::failed;

        if (const int code = boxBlur (image, (int) radius, context); code != KernelResult::ok)
            return code;

        const auto extent = getKernelExtent (*image, context);
        for (int y = 0; y < extent.rows; ++y)
        {
            const auto* o = original->getLine (y);
            auto* line = image->getLine (y);
            for (int x = 0; x < extent.columns; ++x)
            {
                if (x % 10 == 0 && y % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                const uint32_t a = o[x] >> 24;
                if (a == 0)
                {
                    line[x] = 0;
                    continue;
                }

                const uint32_t ow = unpremultiplyARGB (o[x]), bw = unpremultiplyARGB (line[x]);
                // Byte arithmetic: a difference below -127 wraps round to a high value.
                const auto channel = [&] (int shift) { return (uint32_t) (uint8_t) (((ow >> shift) & 255) - ((bw >> shift) & 255) + 127); };
                const uint32_t s = channel (16) + channel (8) + channel (0);

                uint32_t v;
                if (a == 255)
                    v = s / 3;
                else
                {
                    const uint32_t grey = (a * (s * 255 / (3 * a)) + 127) >> 8;
                    v = (a * grey + 127) >> 8;
                }
                line[x] = (a << 24) | (v << 16) | (v << 8) | v;
            }
        }
        return KernelResult::ok;
    }

    int motionBlur (const ImageInterface* source, XImage* destination, int distance, int angleDegrees,
                    int variationPercent, bool wrap, RenderContext* context)
    {
        if (destination == nullptr || source == nullptr)
            return KernelResult::nullInput;

        const int w = source->getWidth(), h = source->getHeight();
        const float a = (float) angleDegrees / 180.0f * 3.1415927f;
        const double s = std::sin (a), c = std::cos (a);

        int ax = 0, ay = 0;
        if (const auto area = RenderContext::getArea (context))
        {
            ax = area->getX();
            ay = area->getY();
        }
        const auto extent = getKernelExtent (*destination, context);
        PseudoRandomTable random (0, 1.0);

        // The sample offsets along the line and their weights are the same for every pixel.
        const int samples = 2 * distance >= 0 ? 2 * distance + 1 : 0;
        std::vector<double> alongX ((size_t) samples), alongY ((size_t) samples);
        std::vector<float> weight ((size_t) samples);
        for (int l = 0; l < samples; ++l)
        {
            const double t = l - 1.5 * distance;
            alongX[(size_t) l] = t * c;
            alongY[(size_t) l] = t * s;
            weight[(size_t) l] = 1.0f / (float) (std::abs (l - distance) + 1);
        }

        for (int row = 0; row < extent.rows; ++row)
        {
            auto* line = destination->getLine (row);
            for (int column = 0; column < extent.columns; ++column)
            {
                if (row % 10 == 0 && column % 10 == 0 && RenderContext::isCancelled (context))
                    return KernelResult::ok;

                const int x = ax + column, y = ay + row;
                auto acc = sampleBilinear (*source, x, y);
                const float r = random.floatAt (x, y);
                const float lengthFactor = (2.0f * r - 1.0f) * (float) variationPercent / 100.0f + 1.0f;

                for (int l = 0; l < samples; ++l)
                {
                    if (l % 10 == 0 && RenderContext::isCancelled (context))
                        return KernelResult::ok;

                    double sx = x + alongX[(size_t) l] * lengthFactor;
                    double sy = y - alongY[(size_t) l] * lengthFactor;
                    if (wrap)
                    {
                        if (sx < 0) sx += w; else if (sx > w) sx -= w;
                        if (sy < 0) sy += h; else if (sy > h) sy -= h;
                    }
                    acc = acc.overlaidWith (sampleBilinear (*source, sx, sy).withMultipliedAlpha (weight[(size_t) l]));
                }
                line[column] = packPremultiplied (acc.getAlpha(), acc.getRed(), acc.getGreen(), acc.getBlue());
            }
            RenderContext::reportProgress (context, extent.columns);
        }
        return KernelResult::ok;
    }
}
