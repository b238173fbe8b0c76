/*
 * Paints an image over with tinted, rotated brush tips, in passes from coarse to fine. Colours
 * come from a copy of the input taken before anything is painted, averaged more coarsely for the
 * larger brushes, and may be snapped to a palette. Cells, random draws and stamp positions are all
 * keyed to global coordinates, and the image's own origin is taken off only when pixels are
 * written. After the last pass the input can be blended back over the strokes and its alpha
 * applied, in that order.
 */
#include "kernels/BrushStrokeKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/conversions/ColourConversions.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/RenderContext.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Rounds towards minus infinity for a positive b: -5 / 4 gives -((5 + 3) / 4) = -2, where
        // C++ division gives -1 and would make the block around zero twice as wide.
        int floorDiv (int a, int b) noexcept
        {
            return a >= 0 ? a / b : -((-a + b - 1) / b);
        }

        int lightnessByte (juce::Colour c) noexcept
        {
            int h, s, l;
            rgbToHslBytes (c.getRed(), c.getGreen(), c.getBlue(), h, s, l);
            return l;
        }

        // The factor 3 puts both measures on one scale: two greys d apart in each channel also
        // give 3 x d squared in RGB. One threshold therefore suits both. Alpha is not compared.
        int colourDifference (juce::Colour a, juce::Colour b, bool useLuminosity) noexcept
        {
            if (useLuminosity)
            {
                const int d = lightnessByte (a) - lightnessByte (b);
                return 3 * d * d;
            }
            const int dr = a.getRed() - b.getRed(), dg = a.getGreen() - b.getGreen(), db = a.getBlue() - b.getBlue();
            return dr * dr + dg * dg + db * db;
        }

        // Gives a new image even when the size already fits, so the caller owns the result and the
        // tip stays untouched.
        std::unique_ptr<XImage> resampled (const XImage& tip, int w, int h)
        {
            if (tip.getWidth() == w && tip.getHeight() == h)
                return XImage::copy (&tip, nullptr);
            return tip.createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);
        }

        /** One cell's stamps: the jittered placements of one coloured tip. */
        struct CellStamp
        {
            // Not owned: it points into the pass's full or half tips, and is null where the tip
            // was.
            const XImage* tip;
            // The centre of rotation, in the stamp's own pixels.
            float pivotX, pivotY;
            int jitterW, jitterH;
            // From the painted point to the stamp's top left corner, before the random shift is
            // added.
            double offsetX, offsetY;
        };
    }

    //==============================================================================
    void drawStampTransformed (XImage& image, const XImage& stamp, const juce::AffineTransform& toGlobal, juce::Point<int> origin)
    {
        // The drawing runs backwards: each image pixel in this box is mapped into the stamp and
        // read there, so a rotated stamp has no holes. The extra pixel around the box leaves room
        // for the soft edge of the interpolation.
        const auto bounds = stamp.getBounds().toFloat().transformedBy (toGlobal)
                                .translated ((float) -origin.x, (float) -origin.y).getSmallestIntegerContainer().expanded (1)
                                .getIntersection (image.getBounds());
        if (bounds.isEmpty())
            return;
        // The transform must be invertible; paintSimpleBrushStrokes passes a rotation and a shift,
        // which is.
        const auto back = toGlobal.inverted();
        const int sw = stamp.getWidth(), sh = stamp.getHeight();
        // Outside the stamp reads as transparent, so its border fades out over one pixel.
        auto word = [&stamp, sw, sh] (int x, int y) -> uint32_t
        {
            return x >= 0 && y >= 0 && x < sw && y < sh ? stamp.getPixelWord (x, y) : 0u;
        };
        for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
        {
            auto* line = image.getLine (y);
            const double gy = (double) (y + origin.y) + 0.5;
            // Only the columns whose centres map into the stamp (widened by a pixel): the mapped
            // point moves linearly along the row, so each side of the stamp bounds an interval.
            double lo = (double) bounds.getX(), hi = (double) bounds.getRight();
            // Narrows lo and hi to the columns where base + step x column lies between minimum and
            // maximum. With base 10, step -0.5 and limits -1 and 20 the bounds come out as 22 and
            // -20, and the swap puts them in order.
            auto clip = [&lo, &hi] (double base, double step, double minimum, double maximum)
            {
                // The coordinate hardly changes along the row, so the row is either wholly inside
                // or wholly outside; dividing by such a step would be meaningless.
                if (std::abs (step) < 1e-12)
                {
                    if (base <= minimum || base >= maximum)
                        hi = lo;
                    return;
                }
                double a = (minimum - base) / step, b = (maximum - base) / step;
                if (a > b)
                    std::swap (a, b);
                lo = std::max (lo, std::floor (a) - 1.0);
                hi = std::min (hi, std::ceil (b) + 1.0);
            };
            // Column x maps to base + step x (x relative to the image).
            clip (back.mat00 * ((double) origin.x + 0.5) + back.mat01 * gy + back.mat02 - 0.5, back.mat00, -1.0, (double) sw);
            // Both calls narrow the same interval, which leaves the columns inside the stamp in
            // both directions.
            clip (back.mat10 * ((double) origin.x + 0.5) + back.mat11 * gy + back.mat12 - 0.5, back.mat10, -1.0, (double) sh);
            // Limited while still double: a tiny step can give bounds beyond the range of int.
            // When the two clips do not overlap, last is not above first and the row is skipped.
            const int first = (int) juce::jlimit ((double) bounds.getX(), (double) bounds.getRight(), lo);
            const int last = (int) juce::jlimit ((double) bounds.getX(), (double) bounds.getRight(), hi);
            for (int x = first; x < last; ++x)
            {
                double sx = (double) (x + origin.x) + 0.5, sy = gy;
                const double tx = back.mat00 * sx + back.mat01 * sy + back.mat02;
                const double ty = back.mat10 * sx + back.mat11 * sy + back.mat12;
                // From pixel centres to indices: the centre of stamp pixel 0 lies at 0.5 and must
                // read as 0.
                sx = tx - 0.5;
                sy = ty - 0.5;
                // The exact test, needed because the interval was widened.
                if (sx <= -1.0 || sy <= -1.0 || sx >= sw || sy >= sh)
                    continue;
                // floor and not a cast: -0.3 belongs between pixels -1 and 0, while a cast would
                // give 0.
                const int x0 = (int) std::floor (sx), y0 = (int) std::floor (sy);
                const uint32_t p00 = word (x0, y0), p10 = word (x0 + 1, y0), p01 = word (x0, y0 + 1), p11 = word (x0 + 1, y0 + 1);
                if ((p00 | p10 | p01 | p11) == 0)
                    continue;
                // Weights in 256ths, 0 to 255, as the fraction stays below 1.
                const uint32_t fx = (uint32_t) ((sx - x0) * 256.0), fy = (uint32_t) ((sy - y0) * 256.0);
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8)
                {
                    // The weights of both directions multiply to 65536, hence the shift by 16.
                    // Bytes 200 and 100 with fx = 128 and fy = 0 give 38400 x 256 >> 16 = 150. The
                    // largest sum, 255 x 65536, fits in 32 bits.
                    const uint32_t top = ((p00 >> shift) & 0xff) * (256 - fx) + ((p10 >> shift) & 0xff) * fx;
                    const uint32_t bottom = ((p01 >> shift) & 0xff) * (256 - fx) + ((p11 >> shift) & 0xff) * fx;
                    out |= ((top * (256 - fy) + bottom * fy) >> 16) << shift;
                }
                const uint32_t a = out >> 24;
                if (a == 0)
                    continue;
                const uint32_t d = line[x], keep = 255 - a;
                uint32_t blended = 0;
                // Source over destination on premultiplied bytes. A stamp byte of 100 with alpha
                // 128 over 200 gives 100 + (200 x 127 + 127) / 255 = 200. The limit of 255 keeps
                // an excess from carrying into the next channel.
                for (int shift = 0; shift < 32; shift += 8)
                    blended |= juce::jmin (255u, ((out >> shift) & 0xff) + ((((d >> shift) & 0xff) * keep + 127) / 255)) << shift;
                line[x] = blended;
            }
        }
    }


    void createColoredMask (std::unique_ptr<XImage>& out, juce::Colour colour, const XImage* source, int mode)
    {
        // Released first, so a null source leaves out empty, and source must not be the image that
        // out holds.
        out.reset();
        if (source == nullptr)
            return;
        out = std::make_unique<XImage> (source->getWidth(), source->getHeight(), true);
        colorizeStamp (out.get(), colour, source, mode);
    }

    void multiplyImageAlpha (XImage& image, float factor)
    {
        // The factor in 256ths: 0.5 becomes 128 and turns a byte of 200 into 100. All four bytes
        // are scaled, because the colours are premultiplied and have to shrink along with the
        // alpha.
        const uint32_t f = (uint32_t) juce::roundToInt (juce::jlimit (0.0f, 1.0f, factor) * 256.0f);
        if (f >= 256)
            return;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            auto* line = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const uint32_t p = line[x];
                line[x] = ((((p >> 24) & 0xff) * f >> 8) << 24) | ((((p >> 16) & 0xff) * f >> 8) << 16)
                        | ((((p >> 8) & 0xff) * f >> 8) << 8) | ((p & 0xff) * f >> 8);
            }
        }
    }

    juce::Colour findNearestPaletteColour (juce::Colour colour, const juce::Array<juce::Colour>& colours, bool useLuminosity)
    {
        if (colours.isEmpty())
            return juce::Colour (0u);
        int best = 0, bestDistance = 195075;
        for (int i = 0; i < colours.size(); ++i)
        {
            const int d = colourDifference (colour, colours.getReference (i), useLuminosity);
            // Strictly nearer, so order decides ties: for grey 100 the entries grey 90 and grey
            // 110 both lie 300 away, and the earlier one is taken.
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
        : k (juce::jmax (1, factor)), origin (o)
    {
        // The grid starts at the block holding the image's first pixel, which may begin before the
        // image does. All the blocks are averaged here in the constructor, and later reads go to
        // the grid alone.
        first = { floorDiv (origin.x, k), floorDiv (origin.y, k) };
        const int last_x = floorDiv (origin.x + image.getWidth() - 1, k);
        const int last_y = floorDiv (origin.y + image.getHeight() - 1, k);
        const int sw = juce::jmax (1, last_x - first.x + 1), sh = juce::jmax (1, last_y - first.y + 1);
        samples = std::make_unique<XImage> (sw, sh, true);

        for (int j = 0; j < sh; ++j)
        {
            // The block's global rows brought back to image rows and cut to the image, so an edge
            // block averages just the pixels it has.
            const int y0 = juce::jmax (0, (first.y + j) * k - origin.y), y1 = juce::jmin (image.getHeight(), (first.y + j + 1) * k - origin.y);
            auto* out = samples->getLine (j);
            for (int i = 0; i < sw; ++i)
            {
                const int x0 = juce::jmax (0, (first.x + i) * k - origin.x), x1 = juce::jmin (image.getWidth(), (first.x + i + 1) * k - origin.x);
                uint32_t sum[4] = {};
                const int n = juce::jmax (0, x1 - x0) * juce::jmax (0, y1 - y0);
                for (int y = y0; y < y1; ++y)
                {
                    const auto* line = image.getLine (y);
                    for (int x = x0; x < x1; ++x)
                    {
                        const uint32_t p = line[x];
                        sum[0] += p >> 24; sum[1] += (p >> 16) & 0xff; sum[2] += (p >> 8) & 0xff; sum[3] += p & 0xff;
                    }
                }
                // No pixel to average: the division below would be by zero, and the cell keeps its
                // initial value.
                if (n == 0)
                    continue;
                auto mean = [n] (uint32_t s) { return (s + (uint32_t) n / 2) / (uint32_t) n; };
                out[i] = (mean (sum[0]) << 24) | (mean (sum[1]) << 16) | (mean (sum[2]) << 8) | mean (sum[3]);
            }
        }
    }

    juce::Point<int> AlignedPassSample::cellOf (int x, int y) const noexcept
    {
        return { floorDiv (x + origin.x, k) - first.x, floorDiv (y + origin.y, k) - first.y };
    }

    juce::Colour AlignedPassSample::sampleAt (int x, int y) const
    {
        // A position just outside the image can still share an edge block: with origin 10 and
        // factor 4, x = -1 is global 9, which lies in cell 0 and takes that block's mean.
        const auto c = cellOf (x, y);
        return samples->getPixelAt (c.x, c.y);
    }

    //==============================================================================
    int paintSimpleBrushStrokes (XImage* image, const SimpleBrushSettings& s, const BrushTips& tips,
                                 const XPalette* palette, const VectorField2D* directions,
                                 const XImage* detailMap, RenderContext* context)
    {
        if (image == nullptr || ! image->hasData())
            return KernelResult::nullInput;

        // The strokes overwrite the image, so their colours, the final blend and the final alpha
        // all need this untouched copy. It has to be taken before the paper fill.
        auto input = XImage::copy (image, nullptr);
        if (input == nullptr)
            return KernelResult::nullInput;

        // The image's place in global coordinates: its pixel (0, 0) lies at (ax, ay). Without an
        // area from the context the image's own bounds are used.
        const auto area = RenderContext::getArea (context).value_or (image->getBounds());
        const int ax = area.getX(), ay = area.getY(), aw = area.getWidth(), ah = area.getHeight();

        if (s.usePaperColour)
            fillImage (*image, s.paperColour, nullptr);

        juce::Array<juce::Colour> colours;
        if (palette != nullptr)
            colours = palette->getColours();
        const bool snap = palette != nullptr || s.colourCount > 0;

        // Settings below 1 count as 1, which keeps the tip sizes and the cell divisions below from
        // reaching zero.
        const int passes = juce::jmax (1, s.passes), coverage = juce::jmax (1, s.coverage);
        const int brushWidth = juce::jmax (1, s.brushWidth), brushLength = juce::jmax (1, s.brushLength);
        PseudoRandomTable table (s.seed, 1.0);

        // Without tips no stroke is painted, yet the blend and the alpha step at the end still
        // run.
        if (! tips.empty())
        {
            for (int p = 0; p < passes; ++p)
            {
                if (RenderContext::isCancelled (context))
                    return 0;

                // Runs down to 1: three passes with a brush 8 wide use tips 24, 16 and 8 wide.
                const int k = passes - p;
                const int w = brushWidth * k, l = brushLength * k;
                // Cells are half a tip wide and high, so the strokes of neighbouring cells
                // overlap.
                const int cw = juce::jmax (1, w / 2), ch = juce::jmax (1, l / 2);
                const int qw = juce::jmax (1, w / 4), qh = juce::jmax (1, l / 4);
                // The block size follows the brush size: large strokes take a smoothed colour, and
                // the last pass reads single pixels.
                const AlignedPassSample sample (*input, { ax, ay }, k);

                std::vector<std::unique_ptr<XImage>> full, half;
                for (auto& tip : tips)
                {
                    if (RenderContext::isCancelled (context))
                        return 0;
                    // A missing tip keeps its place as null, so that one index serves for both
                    // full and half.
                    full.push_back (tip != nullptr ? resampled (*tip, w, l) : nullptr);
                    if (detailMap != nullptr)
                        half.push_back (tip != nullptr ? resampled (*tip, cw, ch) : nullptr);
                }

                auto lxOf = [ax] (int gx) { return gx - ax; };
                auto lyOf = [ay] (int gy) { return gy - ay; };
                // Paints the strokes of one point: (x, y) is the point in the image, (gx, gy) the
                // global corner of its cell. It returns early on cancellation, so the cell loop
                // checks again.
                auto paintStamps = [&] (int x, int y, int gx, int gy, const CellStamp& cell)
                {
                    if (RenderContext::isCancelled (context) || cell.tip == nullptr)
                        return;
                    const auto colour = sample.sampleAt (x, y);
                    // Where the input is transparent no paint is laid.
                    if (colour.getAlpha() == 0)
                        return;
                    // The first pass covers everything; later ones repaint only where the canvas
                    // is still further from the input than the threshold. In RGB a threshold of
                    // 300 leaves a grey that is off by 10 per channel (3 x 100) and repaints one
                    // that is off by 11 (363).
                    if (p > 0 && s.detailThreshold >= colourDifference (colour, image->getPixelAt (x, y), s.useLuminosity))
                        return;

                    const auto paint = snap ? findNearestPaletteColour (colour, colours, s.useLuminosity) : colour;
                    std::unique_ptr<XImage> stamp;
                    createColoredMask (stamp, paint, cell.tip, 1);
                    // Applied once, ahead of the coverage loop, which redraws this same stamp.
                    multiplyImageAlpha (*stamp, s.opacity);

                    float base;
                    if (directions != nullptr)
                    {
                        const auto v = directions->getVector (x, y);
                        // x comes first, so the angle is measured from the y axis: (0, 1) gives 0
                        // and (1, 0) gives a quarter turn.
                        base = std::atan2 (v.x, v.y);
                    }
                    else
                    {
                        // The edge is measured on the sample grid, which takes cell indices and
                        // not image positions.
                        const auto c = sample.cellOf (x, y);
                        base = edgeAngleAt (sample, c.x, c.y);
                    }

                    // The value is dropped; the call is there for its effect on the table, and is
                    // keyed to the cell's global corner ahead of the draws below.
                    table.intAt (gx, gy);
                    for (int r = 0; r < coverage; ++r)
                    {
                        if (RenderContext::isCancelled (context))
                            return;
                        // The draws follow a fixed order: two flips, angle, dy, dx. Reordering
                        // them or adding one changes the picture for a given seed. The flips act
                        // on the stamp itself, so they carry over into the next round.
                        if (table.nextBool())
                            mirrorHorizontal (stamp.get(), nullptr);
                        if (table.nextBool())
                            flipVertical (stamp.get(), nullptr);
                        const float angle = table.nextFloat() * 0.2f - base;
                        const int dy = table.nextInt (cell.jitterH);
                        const int dx = table.nextInt (cell.jitterW);
                        // Placed in global coordinates: every tile computes the same pixels.
                        const auto transform = juce::AffineTransform::rotation (angle, cell.pivotX, cell.pivotY)
                                                   .translated ((float) (gx + (x - lxOf (gx)) + cell.offsetX + dx),
                                                                (float) (gy + (y - lyOf (gy)) + cell.offsetY + dy));
                        // gx + (x - lxOf (gx)) comes to x + ax, the global position of the point
                        // including any fine offset; the origin passed here is taken off again
                        // inside.
                        drawStampTransformed (*image, *stamp, transform, { ax, ay });
                    }
                };

                const int tipCount = (int) full.size();
                // Cells are counted from global zero: with ax = 100, aw = 50 and cw = 16, cx runs
                // from 6 to 9 and the corners from 96 to 144. The first corner can therefore lie
                // before the image, here at lx = -4.
                for (int cx = ax / cw; cx <= (ax + aw) / cw; ++cx)
                    for (int cy = ay / ch; cy <= (ay + ah) / ch; ++cy)
                    {
                        if (RenderContext::isCancelled (context))
                            return 0;
                        const int gx = cx * cw, gy = cy * ch;
                        const int lx = gx - ax, ly = gy - ay;

                        bool fine = false;
                        // Dark places of the map ask for detail; beyond its right and bottom edges
                        // there is none.
                        if (detailMap != nullptr && lx < detailMap->getWidth() && ly < detailMap->getHeight())
                            fine = detailMap->getPixelAt (lx, ly).getBrightness() < 0.5f;

                        // Chosen by the cell's global corner: 0.7 with three tips gives 2.1, so
                        // index 2. The limit covers a product that reaches tipCount.
                        const int tipIndex = juce::jlimit (0, tipCount - 1, (int) (table.floatAt (gx, gy) * (float) tipCount));
                        // -1.5 cells puts the pivot half a cell before the corner, and a shift of
                        // up to one cell takes it at most half a cell past it.
                        paintStamps (lx, ly, gx, gy, { full[(size_t) tipIndex].get(), (float) cw, (float) ch, cw, ch,
                                                       -1.5 * cw, -1.5 * ch });
                        // Four half-size stamps a quarter tip apart, laid over the large one: a
                        // tip 24 wide has cells of 12 and fine points at 0 and 6.
                        if (fine)
                            for (int sx : { 0, qw })
                                for (int sy : { 0, qh })
                                    paintStamps (lx + sx, ly + sy, gx, gy, { half[(size_t) tipIndex].get(), (float) cw * 0.5f, (float) ch * 0.5f,
                                                                             cw / 2, ch / 2, (double) -(cw / 2), (double) -(ch / 2) });
                    }
            }
        }

        if (RenderContext::isCancelled (context))
            return 0;
        if (s.inputBlendPercent > 0.0f)
            blendImageInto (image, input.get(), 0, 0, 25, s.inputBlendPercent, context);
        // Has to follow the blend, so that the input's alpha limits the final result. Cancellation
        // is asked again because the blend may have been cut short.
        if (! RenderContext::isCancelled (context) && s.preserveTransparency)
            multiplyAlphaByMaskAlpha (image, input.get(), 0, context);
        return 0;
    }
}
