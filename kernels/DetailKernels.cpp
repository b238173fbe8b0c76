#include "kernels/DetailKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/GeneratorKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include <cmath>
#include <cstdint>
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

    namespace
    {
        /** The motion blur of opaque pictures with one streak length for every pixel, by running
            sums. The overlay chain of the per-sample form is replaced by what it computes there:
            its heaviest sample has weight 1 and, opaque, covers everything drawn before it; the
            samples after it, weighted 1 / (k + 1), make the running mean of the L + 1 samples from
            0.5 x distance behind the pixel to 0.5 x distance ahead.

            The streak is walked along its main axis (x when |cos a| >= |sin a|, else y), on which
            the samples lie `step` apart; across it the line moves by `slope` per pixel. The
            picture is read once into plain words, clamped at its edges (or, wrapping, taken from
            the opposite side: a streak across the edge blends the two sides), and sheared along the
            cross axis (a linear blend of two rows) so that every line of that slope through a
            whole-pixel start becomes a row; a pixel's streak is then the integral of its row
            (linear between pixels) over the streak's length, from running sums, blended between
            the two rows its own line falls between. Each pixel costs the same whatever the
            distance. Along an axis with an odd distance this is exactly the mean of the samples;
            otherwise it differs from them by the blends (a level or two on photographs).

            Works in blocks, so that the sheared rows of a block stay small. A pixel whose streak's
            window reaches a word that is not opaque is overlaid sample by sample. */
        class RunningSumMotionBlur
        {
        public:
            RunningSumMotionBlur (const ImageInterface& src, int dist, int angle, double c, double s, bool wrapAround)
                : source (src), distance (dist), angleDegrees (angle), wrap (wrapAround)
            {
                alongX = std::abs (c) >= std::abs (s);
                // Per unit of t the samples move by (c, -s).
                along = alongX ? c : -s;
                across = alongX ? -s : c;
                slope = across / along;
                halfWidth = (double) (distance + 1) * std::abs (along) * 0.5;
            }

            /** Blurs the extent of the destination at canvas position (ax, ay). */
            bool run (XImage& destination, const KernelExtent& extent, int ax, int ay, RenderContext* context)
            {
                // u runs along the main axis, v across it.
                const int u0 = alongX ? ax : ay, v0 = alongX ? ay : ax;
                const int nu = alongX ? extent.columns : extent.rows, nv = alongX ? extent.rows : extent.columns;
                const int reachU = (int) std::ceil (halfWidth) + 2;
                const int reachV = (int) std::ceil (std::abs (slope) * (halfWidth + 2.0)) + 3;

                // The picture around the extent as plain words, in (u, v) order, clamped at its
                // edges as the bilinear sample clamps.
                padU = u0 - reachU;
                padV = v0 - reachV;
                padWidth = nu + 2 * reachU;
                padHeight = nv + 2 * reachV;
                words.assign ((size_t) padWidth * (size_t) padHeight, 0);
                const int w = source.getWidth(), h = source.getHeight();
                if (w <= 0 || h <= 0)
                    return false;
                for (int v = 0; v < padHeight; ++v)
                {
                    if (v % 64 == 0 && RenderContext::isCancelled (context))
                        return true;
                    auto* row = words.data() + (size_t) v * (size_t) padWidth;
                    for (int u = 0; u < padWidth; ++u)
                    {
                        const int cu = u + padU, cv = v + padV;
                        const int cx = alongX ? cu : cv, cy = alongX ? cv : cu;
                        const int x = wrap ? ((cx % w) + w) % w : juce::jlimit (0, w - 1, cx);
                        const int y = wrap ? ((cy % h) + h) % h : juce::jlimit (0, h - 1, cy);
                        const auto colour = source.getPixelAt (x, y);
                        row[u] = colour.getARGB();
                    }
                }

                // Counts of words that are not opaque, summed over the rectangle above and left
                // of each place, so that a pixel can ask whether its streak's window holds one.
                std::vector<int32_t> translucent ((size_t) (padWidth + 1) * (size_t) (padHeight + 1), 0);
                const auto count = [&] (int u, int v) -> int32_t& { return translucent[(size_t) v * (size_t) (padWidth + 1) + (size_t) u]; };
                bool anyTranslucent = false;
                for (int v = 0; v < padHeight; ++v)
                    for (int u = 0; u < padWidth; ++u)
                    {
                        const bool clear = (at (u, v) >> 24) != 255;
                        anyTranslucent = anyTranslucent || clear;
                        count (u + 1, v + 1) = count (u, v + 1) + count (u + 1, v) - count (u, v) + (clear ? 1 : 0);
                    }

                constexpr int block = 128;
                for (int bv = 0; bv < nv; bv += block)
                    for (int bu = 0; bu < nu; bu += block)
                    {
                        if (RenderContext::isCancelled (context))
                            return true;
                        runBlock (destination, u0, v0, bu, bv, juce::jmin (block, nu - bu), juce::jmin (block, nv - bv));
                    }

                // A pixel whose window (the reach on either side, the same whatever the tiling)
                // holds a word that is not opaque takes the overlays themselves.
                if (anyTranslucent)
                {
                    XImage one (1, 1, true);
                    for (int v = 0; v < nv; ++v)
                    {
                        if (RenderContext::isCancelled (context))
                            return true;
                        for (int u = 0; u < nu; ++u)
                        {
                            const int inside = count (u + 2 * reachU + 1, v + 2 * reachV + 1) - count (u, v + 2 * reachV + 1)
                                             - count (u + 2 * reachU + 1, v) + count (u, v);
                            if (inside == 0)
                                continue;
                            const int x = alongX ? u : v, y = alongX ? v : u;
                            RenderContext pixel (nullptr, juce::Rectangle<int> (ax + x, ay + y, 1, 1));
                            motionBlurBySamples (&source, &one, distance, angleDegrees, 0, wrap, &pixel);
                            destination.getLine (y)[x] = one.getPixelWord (0, 0);
                        }
                    }
                }

                for (int row = 0; row < extent.rows; ++row)
                    RenderContext::reportProgress (context, extent.columns);
                return true;
            }

        private:
            /** The word at padded (u, v), both inside. */
            uint32_t at (int u, int v) const noexcept { return words[(size_t) v * (size_t) padWidth + (size_t) u]; }

            /** A short streak: the mean of its samples themselves, blended from the plain words.
                (The sums' integral along the line differs from a few point samples by much on
                hard edges; over a long streak the difference spreads thin.) */
            void sampleBlock (XImage& destination, int u0, int v0, int bu, int bv, int nu, int nv)
            {
                // A pixel's samples lie at the same offsets from it, with the same blends.
                struct Tap { int du, dv; float w00, w10, w01, w11; };
                const int n = distance + 1;
                std::vector<Tap> taps ((size_t) n);
                for (int j = 0; j < n; ++j)
                {
                    const double t = (double) j - 0.5 * distance;
                    const double u = t * along, v = t * across, fu = std::floor (u), fv = std::floor (v);
                    const float gu = (float) (u - fu), gv = (float) (v - fv);
                    taps[(size_t) j] = { (int) fu, (int) fv, (1.0f - gu) * (1.0f - gv), gu * (1.0f - gv), (1.0f - gu) * gv, gu * gv };
                }
                const float scale = 1.0f / (float) n;
                for (int y = 0; y < nv; ++y)
                    for (int x = 0; x < nu; ++x)
                    {
                        const int pu = u0 + bu + x - padU, pv = v0 + bv + y - padV;
                        float sum[4] = { 0, 0, 0, 0 };
                        for (const auto& tap : taps)
                        {
                            const uint32_t* top = words.data() + (size_t) (pv + tap.dv) * (size_t) padWidth + (size_t) (pu + tap.du);
                            const uint32_t* bottom = top + padWidth;
                            for (int c = 0; c < 4; ++c)
                            {
                                const int shift = 8 * c;
                                sum[c] += tap.w00 * (float) ((top[0] >> shift) & 0xff) + tap.w10 * (float) ((top[1] >> shift) & 0xff)
                                        + tap.w01 * (float) ((bottom[0] >> shift) & 0xff) + tap.w11 * (float) ((bottom[1] >> shift) & 0xff);
                            }
                        }
                        uint32_t word = 0;
                        for (int c = 0; c < 4; ++c)
                            word |= (uint32_t) juce::jlimit (0, 255, (int) std::lround (sum[c] * scale)) << (8 * c);
                        const int px = alongX ? bu + x : bv + y, py = alongX ? bv + y : bu + x;
                        destination.getLine (py)[px] = word;
                    }
            }

            void runBlock (XImage& destination, int u0, int v0, int bu, int bv, int nu, int nv)
            {
                if (distance < shortStreak)
                    return sampleBlock (destination, u0, v0, bu, bv, nu, nv);

                // Canvas u of the block's first column. The lines are those through whole-pixel
                // places at canvas u = 0, b = v - slope x u, the same whatever the tiling.
                const int uRef = u0 + bu;
                double bMin = 1e300, bMax = -1e300;
                for (const int du : { 0, nu - 1 })
                    for (const int dv : { 0, nv - 1 })
                    {
                        const double b = (v0 + bv + dv) - slope * (double) (uRef + du);
                        bMin = juce::jmin (bMin, b);
                        bMax = juce::jmax (bMax, b);
                    }
                const int firstLine = (int) std::floor (bMin), lines = (int) std::floor (bMax) + 2 - firstLine;
                const int firstU = uRef - (int) std::ceil (halfWidth) - 1;
                const int length = nu + 2 * ((int) std::ceil (halfWidth) + 1) + 1;

                // Running sums of each sheared row: sums[k] = integral from firstU to firstU + k
                // of the row (linear between pixels), per channel.
                const size_t stride = (size_t) length * 4;
                sheared.assign ((size_t) lines * (size_t) length * 4, 0.0f);
                integral.assign ((size_t) lines * stride, 0.0);
                for (int line = 0; line < lines; ++line)
                {
                    float* row = sheared.data() + (size_t) line * stride;
                    for (int k = 0; k < length; ++k)
                    {
                        const int u = firstU + k;
                        const double v = (double) (firstLine + line) + slope * (double) u;
                        const double fv = std::floor (v);
                        // The block's rectangle of lines and columns reaches corners no streak of
                        // the block uses, beyond the words read: those read the nearest row.
                        const int pv = (int) fv - padV, pu = u - padU;
                        const float f = (float) (v - fv);
                        const uint32_t p = at (pu, juce::jlimit (0, padHeight - 1, pv)), q = at (pu, juce::jlimit (0, padHeight - 1, pv + 1));
                        for (int c = 0; c < 4; ++c)
                        {
                            const float a = (float) ((p >> (8 * c)) & 0xff), b = (float) ((q >> (8 * c)) & 0xff);
                            row[4 * k + (size_t) c] = a + (b - a) * f;
                        }
                    }
                    double* sum = integral.data() + (size_t) line * stride;
                    for (int k = 1; k < length; ++k)
                        for (int c = 0; c < 4; ++c)
                            sum[4 * k + (size_t) c] = sum[4 * (k - 1) + (size_t) c]
                                                    + 0.5 * ((double) row[4 * (k - 1) + (size_t) c] + (double) row[4 * k + (size_t) c]);
                }

                // The integral of a row from firstU to firstU + position (fractional), per channel.
                const auto integralTo = [&] (int line, double position, double* out)
                {
                    const int k = juce::jlimit (0, length - 2, (int) std::floor (position));
                    const double f = position - (double) k;
                    const double* sum = integral.data() + (size_t) line * stride + 4 * (size_t) k;
                    const float* row = sheared.data() + (size_t) line * stride + 4 * (size_t) k;
                    for (int c = 0; c < 4; ++c)
                    {
                        const double a = row[c], b = row[4 + c];
                        out[c] = sum[c] + a * f + (b - a) * f * f * 0.5;
                    }
                };

                const double width = 2.0 * halfWidth;
                for (int dv = 0; dv < nv; ++dv)
                    for (int du = 0; du < nu; ++du)
                    {
                        const double b = (double) (v0 + bv + dv) - slope * (double) (uRef + du);
                        const double fb = std::floor (b);
                        const int line = (int) fb - firstLine;
                        const double g = b - fb;
                        const double centre = (double) (du - (firstU - uRef));
                        double lo[4], hi[4], lo2[4], hi2[4];
                        integralTo (line, centre - halfWidth, lo);
                        integralTo (line, centre + halfWidth, hi);
                        integralTo (line + 1, centre - halfWidth, lo2);
                        integralTo (line + 1, centre + halfWidth, hi2);
                        uint32_t channel[4];
                        for (int c = 0; c < 4; ++c)
                        {
                            const double mean = ((hi[c] - lo[c]) * (1.0 - g) + (hi2[c] - lo2[c]) * g) / width;
                            channel[c] = (uint32_t) juce::jlimit (0, 255, (int) std::lround (mean));
                        }
                        const int x = alongX ? bu + du : bv + dv, y = alongX ? bv + dv : bu + du;
                        // Opaque: the word is its own premultiplied form.
                        destination.getLine (y)[x] = channel[0] | (channel[1] << 8) | (channel[2] << 16) | (channel[3] << 24);
                    }
            }

            const ImageInterface& source;
            const int distance, angleDegrees;
            const bool wrap;
            /** Streaks shorter than this are summed sample by sample. */
            static constexpr int shortStreak = 24;
            bool alongX = true;
            double along = 1.0, across = 0.0, slope = 0.0, halfWidth = 0.0;
            int padU = 0, padV = 0, padWidth = 0, padHeight = 0;
            std::vector<uint32_t> words;
            std::vector<float> sheared;
            std::vector<double> integral;
        };
    }

    int motionBlur (const ImageInterface* source, XImage* destination, int distance, int angleDegrees,
                    int variationPercent, bool wrap, RenderContext* context)
    {
        if (destination == nullptr || source == nullptr)
            return KernelResult::nullInput;

        const auto fastExtent = getKernelExtent (*destination, context);
        if (variationPercent == 0 && distance > 0 && fastExtent.columns > 0 && fastExtent.rows > 0)
        {
            const float angle = (float) angleDegrees / 180.0f * 3.1415927f;
            const auto area = RenderContext::getArea (context);
            RunningSumMotionBlur blur (*source, distance, angleDegrees, std::cos (angle), std::sin (angle), wrap);
            if (blur.run (*destination, fastExtent, area ? area->getX() : 0, area ? area->getY() : 0, context))
                return KernelResult::ok;
        }

        return motionBlurBySamples (source, destination, distance, angleDegrees, variationPercent, wrap, context);
    }

    int motionBlurBySamples (const ImageInterface* source, XImage* destination, int distance, int angleDegrees,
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
