/*
 * Holds a picture as one byte per pixel: build fills the table from an image's grey or from one
 * channel, and the other methods change the bytes or derive results from them. In line work 0 is
 * an object and 255 background; sobelEdges makes such a map, fillGaps, thickenDark and thin
 * reshape it, and extractStrokes turns it into strokes, erasing the pixels it traces. For
 * directions, gradientField supplies Sobel vectors, which edgeTangentFlow turns and smooths. A
 * cancel leaves methods that write rows directly with part of them done, whereas sobelEdges and
 * thin keep the old map.
 */
#include "kernels/ImageRowTable.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/SideBySide.h"
#include <atomic>
#include <cmath>

namespace quill
{
    namespace
    {
        // Asks for a cancel on rows divisible by `every`, row 0 included, to keep the cost of
        // asking low.
        inline bool cancelDue (int y, int every, RenderContext* context)
        {
            return y % every == 0 && RenderContext::isCancelled (context);
        }

        // Neighbour steps (row, column) of the stroke tracer and their try order by sector.
        constexpr int stepRow[8]    = { 0, -1, -1, -1, 0, 1, 1, 1 };
        // Together with stepRow, step 0 goes right and the following ones turn counter-clockwise
        // on screen: 1 up and right, 2 up, 4 left, 6 down.
        constexpr int stepColumn[8] = { 1, 1, 0, -1, -1, -1, 0, 1 };
        // Row s tries step s first, then its neighbours in turn on either side, up to three steps
        // away. The opposite step, (s + 4) mod 8, is left out, so a trace does not reverse on the
        // spot.
        constexpr int tryOrder[8][7] = { { 0, 1, 7, 2, 6, 3, 5 }, { 1, 2, 0, 3, 7, 4, 6 }, { 2, 3, 1, 4, 0, 5, 7 },
                                         { 3, 4, 2, 5, 1, 6, 0 }, { 4, 5, 3, 6, 2, 7, 1 }, { 5, 6, 4, 7, 3, 0, 2 },
                                         { 6, 7, 5, 0, 4, 1, 3 }, { 7, 0, 6, 1, 5, 2, 4 } };
    }

    // Negative sizes become 0. bytes is sized from the clamped members, and members are
    // initialised in the order of their declaration, so width and height must be declared before
    // it.
    ImageRowTable::ImageRowTable (int w, int h)
        : width (juce::jmax (0, w)), height (juce::jmax (0, h)), bytes ((size_t) width * (size_t) height, 0)
    {
    }

    std::unique_ptr<ImageRowTable> ImageRowTable::build (const XImage& image, int channelKind)
    {
        auto table = std::make_unique<ImageRowTable> (image.getWidth(), image.getHeight());
        std::unique_ptr<XImage> grey;
        const XImage* read = &image;
        if (channelKind == 0)
        {
            // Desaturating overwrites pixels, so it works on a copy and the caller's image stays
            // as it is.
            grey = XImage::copy (&image, nullptr);
            if (grey == nullptr)
                return nullptr;
            desaturate (*grey);
            read = grey.get();
        }
        // Picks the byte of a 0xAARRGGBB pixel: from 0xFF204060, kind 2 takes 0x40, kind 3 takes
        // 0x60 and other kinds take 0x20. For kind 0 that byte is the grey written by desaturate.
        const int shift = channelKind == 2 ? 8 : (channelKind == 3 ? 0 : 16);
        for (int y = 0; y < table->height; ++y)
        {
            const auto* line = read->getLine (y);
            auto* out = table->row (y);
            for (int x = 0; x < table->width; ++x)
                out[x] = (uint8_t) (line[x] >> shift);
        }
        return table;
    }

    void ImageRowTable::invert (RenderContext* context)
    {
        for (int y = 0; y < height; ++y)
        {
            if (cancelDue (y, 4, context))
                return;
            auto* r = row (y);
            for (int x = 0; x < width; ++x)
                r[x] = (uint8_t) (255 - r[x]);
        }
    }

    void ImageRowTable::threshold (int level, RenderContext* context)
    {
        // The outermost rows and columns keep their values. sobelEdges relies on this for its
        // background border.
        for (int y = 1; y < height - 1; ++y)
        {
            if (cancelDue (y, 4, context))
                return;
            auto* r = row (y);
            for (int x = 1; x < width - 1; ++x)
                r[x] = r[x] >= level ? 255 : 0;
        }
    }

    void ImageRowTable::autoThreshold (RenderContext* context)
    {
        int lo = 255, hi = 0;
        for (int y = 1; y < height - 1; ++y)
            for (int x = 1; x < width - 1; ++x)
            {
                lo = juce::jmin (lo, (int) at (x, y));
                hi = juce::jmax (hi, (int) at (x, y));
            }
        // The level lies a fifth of the way up the interior's range: lowest 10 and highest 110
        // give 10 + 20 = 30. A map without interior pixels leaves hi below lo and is not touched.
        if (hi >= lo)
            threshold (lo + (int) ((hi - lo) * 0.2), context);
    }

    void ImageRowTable::multiply (const ImageRowTable& other, RenderContext* context)
    {
        // Maps of different sizes cannot be paired pixel by pixel, so the call then changes
        // nothing.
        if (other.width != width || other.height != height)
            return;
        for (int y = 0; y < height; ++y)
        {
            if (cancelDue (y, 10, context))
                return;
            // Shifting by 8 divides by 256 and not 255: two whites give 65025 >> 8 = 254, while a
            // 0 in either map gives 0.
            auto* r = row (y);
            const auto* o = other.row (y);
            for (int x = 0; x < width; ++x)
                r[x] = (uint8_t) ((o[x] * r[x]) >> 8);
        }
    }

    void ImageRowTable::sobelEdges (int level, bool automatic, RenderContext* context)
    {
        // The border has no gradient: it starts (and, inverted, ends) as background.
        ImageRowTable m (width, height);
        for (int y = 1; y < height - 1; ++y)
        {
            if (cancelDue (y, 4, context))
                return;
            const auto* a = row (y - 1);
            const auto* b = row (y);
            const auto* c = row (y + 1);
            auto* out = m.row (y);
            for (int x = 1; x < width - 1; ++x)
            {
                const int gy = 2 * (c[x] - a[x]) + c[x + 1] + c[x - 1] - a[x + 1] - a[x - 1];
                const int gx = 2 * (b[x + 1] - b[x - 1]) + c[x + 1] + a[x + 1] - c[x - 1] - a[x - 1];
                // A full black to white step along one axis gives 4 x 255 = 1020, and a quarter of
                // that is 255. Slopes on both axes together can exceed this, hence the cap.
                out[x] = (uint8_t) juce::jmin (255, (int) (std::sqrt ((double) (gx * gx + gy * gy)) * 0.25));
            }
        }
        // Strong gradients become 255 and weak ones 0; the inversion that follows makes edges 0,
        // the value the stroke methods take as an object.
        if (automatic)
            m.autoThreshold (context);
        else
            m.threshold (level, context);
        m.invert (context);
        // The steps on m stop midway on a cancel, so the half-done result is dropped and this map
        // keeps its old bytes.
        if (! RenderContext::isCancelled (context))
            bytes.swap (m.bytes);
    }

    void ImageRowTable::fillGaps (int strength, RenderContext* context)
    {
        // Strength 1 needs all 8 neighbours black, strength 4 or more needs at least 5. With
        // strength 0 the limit is 8, which no count exceeds, so nothing is filled.
        const int limit = 8 - juce::jmin (strength, 4);
        // Neighbours are counted in the state before the call; otherwise a pixel filled a moment
        // ago would help to fill the next. Places outside the map count as not black.
        const ImageRowTable copy = *this;
        const auto black = [&] (int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && copy.at (x, y) == 0; };
        for (int y = 0; y < height; ++y)
        {
            if (cancelDue (y, 10, context))
                return;
            auto* r = row (y);
            for (int x = 0; x < width; ++x)
            {
                if (r[x] != 255)
                    continue;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        n += (dx != 0 || dy != 0) && black (x + dx, y + dy) ? 1 : 0;
                if (n > limit)
                    r[x] = 0;
            }
        }
    }

    void ImageRowTable::thickenDark (int passes, RenderContext* context)
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            // A fresh copy per pass limits the growth to one pixel up, down, left and right. A
            // single dark pixel becomes a diamond of 5 pixels after one pass and 13 after two.
            const ImageRowTable copy = *this;
            for (int y = 0; y < height; ++y)
            {
                if (cancelDue (y, 10, context))
                    return;
                const auto* above = y > 0 ? copy.row (y - 1) : nullptr;
                const auto* here = copy.row (y);
                const auto* below = y + 1 < height ? copy.row (y + 1) : nullptr;
                auto* r = row (y);
                for (int x = 0; x < width; ++x)
                    if (here[x] != 0 && ((x > 0 && here[x - 1] == 0) || (x + 1 < width && here[x + 1] == 0)
                                         || (above != nullptr && above[x] == 0) || (below != nullptr && below[x] == 0)))
                        r[x] = 0;
            }
        }
    }

    void ImageRowTable::thin (RenderContext* context)
    {
        // Padded copy: 1 background, 0 object, 2 marked for removal.
        const int pw = width + 2, ph = height + 2;
        // The one-pixel background frame gives edge pixels all eight neighbours, so the loops
        // below need no bounds tests.
        std::vector<uint8_t> p ((size_t) pw * (size_t) ph, 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p[(size_t) (y + 1) * (size_t) pw + (size_t) (x + 1)] = at (x, y) == 0 ? 0 : 1;

        const auto px = [&] (int x, int y) -> uint8_t& { return p[(size_t) y * (size_t) pw + (size_t) x]; };
        // Neighbours 1 east, 2 north-east, 3 north, 4 north-west, 5 west, 6 south-west, 7 south, 8 south-east.
        constexpr int nx[8] = { 1, 1, 0, -1, -1, -1, 0, 1 }, ny[8] = { 0, -1, -1, -1, 0, 1, 1, 1 };

        bool removed = true;
        while (removed)
        {
            removed = false;
            // The passes strip the top, left, bottom and right sides in turn, so a shape shrinks
            // evenly towards its middle.
            for (int pass = 0; pass < 4; ++pass)
            {
                for (int y = 1; y < ph - 1; ++y)
                {
                    if (cancelDue (y, 10, context))
                        return;
                    for (int x = 1; x < pw - 1; ++x)
                    {
                        if (px (x, y) != 0)
                            continue;
                        const auto up = px (x, y - 1), down = px (x, y + 1), left = px (x - 1, y), right = px (x + 1, y);
                        // The open side must be exactly 1. A pixel marked 2 in this round does not
                        // count as open, so the pixel behind it is not stripped from the same side
                        // in the same round.
                        const bool candidate = pass == 0 ? (up == 1 && down != 1)
                                             : pass == 1 ? (left == 1 && right != 1)
                                             : pass == 2 ? (down == 1 && up != 1)
                                                         : (right == 1 && left != 1);
                        if (! candidate)
                            continue;

                        int objects = 0, f[9];
                        for (int k = 0; k < 8; ++k)
                        {
                            const auto v = px (x + nx[k], y + ny[k]);
                            objects += v == 0 ? 1 : 0;
                            f[k] = v != 0 ? 1 : 0;   // non-zero (background or marked) for the connectivity
                        }
                        // Repeats the first neighbour, so the last term of the sum, k = 6, can
                        // read f[8] and close the ring.
                        f[8] = f[0];
                        if (objects == 1)
                            continue;   // an end point stays

                        // Counts the separate groups of object neighbours around the pixel. In the
                        // top edge of a block just the north term yields 1, so the pixel may go.
                        // Inside a horizontal line north and south yield 1 each, and the sum of 2
                        // keeps the pixel, as removing it would cut the line.
                        int connectivity = 0;
                        for (int k = 0; k < 8; k += 2)
                            connectivity += f[k] * (1 - f[k + 1] * f[k + 2]);
                        if (connectivity == 1)
                        {
                            px (x, y) = 2;
                            removed = true;
                        }
                    }
                }
            }
            // Marks turn into background after all four passes. A round without a mark ends the
            // outer loop.
            for (auto& v : p)
                if (v == 2)
                    v = 1;
        }

        // The map is written here alone, so a cancel further up leaves it unchanged. Anything that
        // is not an object comes out as 255.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                row (y)[x] = px (x + 1, y + 1) == 0 ? 0 : 255;
    }

    void ImageRowTable::extractStrokes (int minimum, int maximum, Strokes& strokes, RenderContext* context)
    {
        strokes.clear();

        // Follows black pixels from (r, c) one step at a time and erases them, until no black
        // neighbour is in reach or the stroke is full.
        const auto trace = [&] (Stroke& stroke, int r, int c, bool forwards)
        {
            // A ring of the last 25 unit steps. Their sum gives the general heading, which a
            // single jagged step barely changes; a sum does not depend on order, so overwriting
            // the oldest entry is enough.
            float history[25][2];
            int held = 0, next = 0;
            // Tested before a point is added, so a stroke can reach maximum + 1 points. Both
            // directions share the count: if the forward trace fills the stroke, the backward one
            // adds nothing.
            while (stroke.getNumPoints() <= maximum)
            {
                float sx = 0.0f, sy = 0.0f;
                for (int i = 0; i < held; ++i)
                {
                    sx += history[i][0];
                    sy += history[i][1];
                }
                int sector;
                // An empty history also ends up here with both sums 0 and gets sector 6, so a new
                // trace looks straight down first.
                if (sy == 0.0f)
                    sector = sx < 0.0f ? 2 : 6;
                else
                {
                    float a = std::atan (sx / sy);
                    if (sy < 0.0f)
                        a = 3.14f - a;
                    else if (a < 0.0f)
                        a = a + 6.28f;
                    sector = ((((int) (a * 255.0f / 6.28f + 0.5f)) + 240) % 256) / 32;
                }

                int taken = -1;
                for (int k : tryOrder[juce::jlimit (0, 7, sector)])
                {
                    const int rr = r + stepRow[k], cc = c + stepColumn[k];
                    if (rr >= 0 && cc >= 0 && rr < height && cc < width && at (cc, rr) == 0)
                    {
                        taken = k;
                        break;
                    }
                }
                if (taken < 0)
                    return;

                // Diagonal steps are scaled to length 1, about 0.71 per axis, so they weigh as
                // much in the heading as straight ones.
                const float length = std::sqrt ((float) (stepRow[taken] * stepRow[taken] + stepColumn[taken] * stepColumn[taken]));
                history[next][0] = (float) stepRow[taken] / length;
                history[next][1] = (float) stepColumn[taken] / length;
                next = (next + 1) % 25;
                held = juce::jmin (25, held + 1);

                r += stepRow[taken];
                c += stepColumn[taken];
                // Backward points go in at the front, which keeps the list in order from one end
                // of the line to the other with the start pixel in between.
                if (forwards)
                    stroke.addPoint (StrokePoint ((float) c, (float) r));
                else
                    stroke.insertPoint (0, StrokePoint ((float) c, (float) r));
                row (r)[c] = 255;
            }
        };

        for (int y = 0; y < height; ++y)
        {
            if (cancelDue (y, 10, context))
                return;
            for (int x = 0; x < width; ++x)
            {
                if (at (x, y) != 0)
                    continue;
                auto stroke = std::make_unique<Stroke>();
                stroke->addPoint (StrokePoint ((float) x, (float) y));
                // Erased before tracing, or the trace could step back onto its own start.
                row (y)[x] = 255;
                trace (*stroke, y, x, true);
                trace (*stroke, y, x, false);
                // The limit applies to the traced points, ahead of simplify. Pixels of a stroke
                // that is too short stay erased, so they are not tried again.
                if (stroke->getNumPoints() >= minimum)
                {
                    stroke->simplify (5);
                    strokes.addStroke (std::move (stroke));
                }
            }
        }
    }

    void ImageRowTable::writeToImage (XImage& image) const
    {
        if (image.getWidth() != width || image.getHeight() != height)
            return;
        for (int y = 0; y < height; ++y)
        {
            auto* line = image.getLine (y);
            // Repeats the byte in all three colour channels under full alpha: 0x80 becomes
            // 0xff808080.
            for (int x = 0; x < width; ++x)
                line[x] = 0xff000000u + (uint32_t) at (x, y) * 0x010101u;
        }
    }

    namespace
    {
        template <typename Fn>
        void forEachSobel (const ImageRowTable& map, Fn&& fn)
        {
            // The outermost pixels lack neighbours and are left out, so fn is never called for a
            // map narrower or lower than 3 pixels.
            for (int y = 1; y < map.getHeight() - 1; ++y)
            {
                const auto* a = map.row (y - 1);
                const auto* b = map.row (y);
                const auto* c = map.row (y + 1);
                for (int x = 1; x < map.getWidth() - 1; ++x)
                {
                    const int gx = 2 * (b[x + 1] - b[x - 1]) + c[x + 1] + a[x + 1] - c[x - 1] - a[x - 1];
                    const int gy = 2 * (c[x] - a[x]) + c[x + 1] + c[x - 1] - a[x + 1] - a[x - 1];
                    fn (x, y, gx, gy);
                }
            }
        }
    }

    float ImageRowTable::largestGradient() const noexcept
    {
        // Compares squared lengths and takes one root at the end. With gx and gy at most 1020 in
        // size, the sum stays below 2.1 million and fits an int.
        int longest = 0;
        forEachSobel (*this, [&] (int, int, int gx, int gy) { longest = juce::jmax (longest, gx * gx + gy * gy); });
        return std::sqrt ((float) longest);
    }

    float ImageRowTable::largestGradientOfGrey (const XImage& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        std::atomic<int> longest { 0 };

        // A band's map holds its rows and the one above and below, which its Sobel reads.
        runRowsSideBySideWhenLarge (w, h, 16, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            // For rows 16 to 31 of a taller picture the map holds rows 15 to 32. At the picture's
            // top and bottom the extra row does not exist and the range is cut.
            const int first = juce::jmax (0, top - 1), last = juce::jmin (h, bottom + 1);
            ImageRowTable band (w, last - first);
            std::vector<uint32_t> line ((size_t) w);
            for (int y = first; y < last; ++y)
            {
                std::copy (image.getLine (y), image.getLine (y) + w, line.begin());
                // Desaturates a copy of the row, so the image is only read and neighbouring bands
                // can share its rows.
                desaturateLine (line.data(), w);
                auto* out = band.row (y - first);
                for (int x = 0; x < w; ++x)
                    out[x] = (uint8_t) (line[(size_t) x] >> 16);
            }

            // Only the band's own rows count: those of the interior of the whole picture.
            int own = 0;
            forEachSobel (band, [&] (int, int y, int gx, int gy)
            {
                if (y + first >= top && y + first < bottom)
                    own = juce::jmax (own, gx * gx + gy * gy);
            });

            // Raises the shared maximum without a lock. If another band changed it first, the
            // exchange fails and loads the new value into seen; the loop ends once own is no
            // longer larger.
            for (int seen = longest.load(); own > seen && ! longest.compare_exchange_weak (seen, own);)
                ;
            return true;
        });

        return std::sqrt ((float) longest.load());
    }

    VectorField2D::Ptr ImageRowTable::gradientField (float normaliser, RenderContext* context) const
    {
        VectorField2D::Ptr field (new VectorField2D (width, height, true));
        if (! field->hasData())
            return nullptr;
        forEachSobel (*this, [&] (int x, int y, int gx, int gy) { field->set (x, y, { (float) gx, (float) gy }); });
        if (RenderContext::isCancelled (context))
            return nullptr;

        // A given normaliser puts several maps on one scale, for example tiles of a picture
        // measured by largestGradientOfGrey. Without one, the longest vector of this map gets
        // length 1.
        const float divisor = normaliser > 0.0f ? normaliser : largestGradient();
        // A flat map has no slope to divide by; its vectors stay undivided.
        if (divisor > 0.0f)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto v = field->get (x, y);
                    field->set (x, y, { v.x / divisor, v.y / divisor });
                }
        return field;
    }

    VectorField2D::Ptr ImageRowTable::edgeTangentFlow (int iterations, int radius, float factor, bool scale,
                                                       RenderContext* context, float normaliser) const
    {
        auto current = gradientField (normaliser, context);
        if (current == nullptr)
            return nullptr;

        std::vector<float> magnitude ((size_t) width * (size_t) height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto v = current->get (x, y);
                const float g = std::sqrt (v.x * v.x + v.y * v.y);
                // Stored before the vector is replaced by a unit tangent, because the weights and
                // the final scaling still need the edge strength.
                magnitude[(size_t) y * (size_t) width + (size_t) x] = g;
                // Unit gradient turned a quarter: the tangent.
                current->set (x, y, g > 0.0f ? Vector2D (-v.y / g, v.x / g) : Vector2D());
            }

        struct Offset { int dx, dy; };
        // Offsets within the radius, the centre included: radius 1 gives 5 of them, radius 2 gives
        // 13.
        std::vector<Offset> disc;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius)
                    disc.push_back ({ dx, dy });

        // A pass reads current and writes next, so pixels smoothed earlier in the pass do not
        // affect later ones.
        VectorField2D::Ptr next (new VectorField2D (width, height, true));
        if (! next->hasData())
            return nullptr;

        const auto g = [&] (int x, int y) { return magnitude[(size_t) y * (size_t) width + (size_t) x]; };
        for (int pass = 0; pass < iterations; ++pass)
        {
            for (int y = 0; y < height; ++y)
            {
                if (y % 10 == 0 && RenderContext::isCancelled (context))
                    return nullptr;
                for (int x = 0; x < width; ++x)
                {
                    const auto t = current->get (x, y);
                    const float gp = g (x, y);
                    float sx = 0.0f, sy = 0.0f;
                    for (const auto& o : disc)
                    {
                        // Offsets beyond the map read its nearest edge pixel.
                        const int qx = juce::jlimit (0, width - 1, x + o.dx), qy = juce::jlimit (0, height - 1, y + o.dy);
                        const auto tq = current->get (qx, qy);
                        // The tanh part favours stronger neighbours: equal strength gives 0.5, and
                        // with factor 10 a neighbour stronger by 0.2 gives about 0.98, one weaker
                        // by 0.2 about 0.02. The dot product drops perpendicular tangents and is
                        // negative for opposed ones, which flips them so that they add up instead
                        // of cancelling.
                        const float w = (std::tanh ((g (qx, qy) - gp) * factor) + 1.0f) * 0.5f * (t.x * tq.x + t.y * tq.y);
                        sx += w * tq.x;
                        sy += w * tq.y;
                    }
                    const float length = std::sqrt (sx * sx + sy * sy);
                    // Scaled back to unit length for the next pass. A pixel whose own tangent is
                    // zero gets zero weights throughout and stays zero.
                    next->set (x, y, length > 0.0f ? Vector2D (sx / length, sy / length) : Vector2D());
                }
            }
            // After the swap current holds the newest field, and the old one is overwritten by the
            // next pass. With no iterations the unsmoothed tangents are returned.
            std::swap (current, next);
        }

        // Gives the unit tangents the lengths of the normalised gradients again, so strong edges
        // carry longer vectors.
        if (scale)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto v = current->get (x, y);
                    current->set (x, y, { v.x * g (x, y), v.y * g (x, y) });
                }
        return current;
    }
}
