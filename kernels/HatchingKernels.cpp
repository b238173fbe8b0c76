/*
 * Turns the dark parts of a picture into hatching, either as pixels written over the image or as
 * stroke data. hatchLines works on pixels alone, row by row. crossHatch calls traceCrossHatch,
 * which binarises the image at two thresholds, traces strokes in parallel pieces and collects
 * their outlines in a CrossHatchLayers, then drawCrossHatch, which paints those outlines over
 * white. CrossHatchLayers::index has to run before touching can find an outline, so the tracing
 * ends with it. extractHatchStrokes goes another way: it settles a threshold, through the
 * histogram functions if asked, and lets strokes follow the image's edge tangents.
 */
#include "kernels/HatchingKernels.h"
#include "kernels/SideBySide.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/ImageRowTable.h"
#include <algorithm>
#include <atomic>
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;
        constexpr uint32_t opaqueBlack = 0xFF000000u;
        const juce::Colour black (0xFF000000u);

        // The % operator keeps the sign of v, so a negative remainder gets m added: -1 with m = 5
        // gives -1, then 4. Negative area coordinates thus continue the same pattern. m must be
        // positive.
        inline int positiveModulo (int v, int m) noexcept
        {
            const int r = v % m;
            return r < 0 ? r + m : r;
        }

        /** The outline a polyline stroke is drawn with (the mean of its widths, mitred joins, its
            caps), flattened into straight edges. */
        juce::Path polygonOutline (const Stroke& stroke)
        {
            // The stroke needs at least one point, since the mean width divides by the point
            // count; traceCrossHatch skips empty strokes before calling this.
            juce::Path line;
            float widthSum = 0.0f;
            for (int i = 0; i < stroke.getNumPoints(); ++i)
            {
                const auto& p = stroke.getPoint (i);
                if (i == 0)
                    line.startNewSubPath (p.x, p.y);
                else
                    line.lineTo (p.x, p.y);
                widthSum += p.width;
            }
            // Clamped to 0..2, the values of JUCE's three end cap styles, so the cast stays inside
            // the enum.
            const auto cap = (juce::PathStrokeType::EndCapStyle) juce::jlimit (0, 2, stroke.getEndCapStyle());
            juce::Path outline;
            juce::PathStrokeType (widthSum / (float) stroke.getNumPoints(), juce::PathStrokeType::mitered, cap)
                .createStrokedPath (outline, line);

            juce::Path polygon;
            // The iterator hands out straight segments. Index 0 marks the first one of a sub-path,
            // whose start point must be set; otherwise separate contours would be joined by stray
            // edges.
            for (juce::PathFlatteningIterator it (outline); it.next();)
            {
                if (it.subPathIndex == 0)
                    polygon.startNewSubPath (it.x1, it.y1);
                polygon.lineTo (it.x2, it.y2);
                if (it.closesSubPath)
                    polygon.closeSubPath();
            }
            // The outline's fill rule is carried over, because a stroke overlapping itself at a
            // bend could otherwise be filled with holes.
            polygon.setUsingNonZeroWinding (outline.isUsingNonZeroWinding());
            return polygon;
        }

        // Gives traced cross-hatch pieces and extracted hatch strokes the same uniform look.
        void finishHatchStrokes (Strokes& strokes, int thickness)
        {
            strokes.setDrawType (Stroke::polyline);
            strokes.setWidths ((float) thickness, (float) thickness, (float) thickness);
            strokes.setColours (black, black, black);
        }
    }

    //==============================================================================
    int hatchLines (XImage* image, int mode, int threshold, int width, bool restoreAlpha, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // Copied before the loop overwrites the pixels, alpha included. A failed copy ends the
        // call with the image unchanged.
        std::unique_ptr<XImage> alpha;
        if (restoreAlpha && (alpha = XImage::copy (image, nullptr)) == nullptr)
            return KernelResult::failed;

        const auto extent = getKernelExtent (*image, context);
        const auto area = RenderContext::getArea (context);
        const int ax = area.has_value() ? area->getX() : 0, ay = area.has_value() ? area->getY() : 0;
        // Width 2 gives period 5 and gap 2: phases 0 and 1 are white, 2 to 4 may be black. Width 0
        // or less gives period 1 and gap 0, which leaves a plain threshold.
        const int t = 2 * juce::jlimit (0, 1 << 20, width) + 1;     // no period overflows
        const int gap = t / 2;

        for (int y = 0; y < extent.rows; ++y)
        {
            // After a cancel the rows already hatched stay, and the alpha step at the end is
            // skipped.
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            auto* line = image->getLine (y);
            if (mode == 1)
            {
                // The phase is worked out once per row and then counted up with a wrap, which
                // saves a division per pixel. It starts one higher on the next row, which makes
                // the stripes diagonal.
                int phase = positiveModulo (ax + ay + y, t);
                for (int x = 0; x < extent.columns; ++x)
                {
                    line[x] = phase < gap || greyLevelOf (line[x]) > threshold ? opaqueWhite : opaqueBlack;
                    if (++phase == t)
                        phase = 0;
                }
            }
            else if (positiveModulo (ay + y, t) < gap)
            {
                // Modes other than 1 come here or to the branch below. The phase is constant along
                // the row, so a gap row is white throughout and needs no grey levels.
                std::fill_n (line, extent.columns, opaqueWhite);
            }
            else
            {
                for (int x = 0; x < extent.columns; ++x)
                    line[x] = greyLevelOf (line[x]) > threshold ? opaqueWhite : opaqueBlack;
            }
            RenderContext::reportProgress (context, extent.columns);
        }

        // The loop wrote opaque pixels, so multiplying by the copy's alpha brings back the input's
        // transparency.
        if (alpha != nullptr)
            return multiplyAlphaByMaskAlpha (image, alpha.get(), 0, context);
        return KernelResult::ok;
    }

    //==============================================================================
    bool addGreyHistogram (const XImage& image, juce::int64 (&histogram)[256], RenderContext* context)
    {
        // Counts are added to what the array holds, so the caller zeroes it first unless it wants
        // to sum several images.
        auto table = ImageRowTable::build (image);
        // Without a table the result is true for an image with no pixels, where there is nothing
        // to count, and false otherwise.
        if (table == nullptr)
            return image.getWidth() <= 0 || image.getHeight() <= 0;

        for (int y = 0; y < table->getHeight(); ++y)
        {
            if (RenderContext::isCancelled (context))
                return false;
            const auto* row = table->row (y);
            for (int x = 0; x < table->getWidth(); ++x)
                ++histogram[row[x]];
        }
        return true;
    }

    bool balancedHistogramSplit (const juce::int64 (&histogram)[256], int& low, int& high, RenderContext* context)
    {
        // prefix[k] is the sum of the bins below k, so the band a .. b - 1 is prefix[b] -
        // prefix[a] without another loop. The last entry is the total.
        juce::int64 prefix[257] = {};
        for (int i = 0; i < 256; ++i)
            prefix[i + 1] = prefix[i] + histogram[i];
        if (prefix[256] == 0)
            return false;     // nothing to split: the loop below would never end

        int i = 0, j = 255;
        juce::int64 lower = 0, middle = 0, upper = 0;
        // With 4 pixels at grey 10, 2 at 20 and 4 at 200, both bounds move until low is 21 and the
        // bands hold 6, 4 and 0. Then high alone falls to 200, the bands hold 6, 0 and 4, and the
        // loop ends.
        while (middle >= lower || middle >= upper)
        {
            if (RenderContext::isCancelled (context))
                return false;

            bool moved = false;
            if (middle >= lower && i < 256)
            {
                ++i;
                moved = true;
            }
            if (middle >= upper && j > 0)
            {
                --j;
                moved = true;
            }
            if (! moved)
                break;

            lower = prefix[i];
            // The bounds may cross, as they do for a single grey level; the middle band then
            // counts as empty instead of going negative.
            middle = i < j ? prefix[j] - prefix[i] : 0;
            upper = prefix[256] - prefix[j];
        }

        // Written at the very end, so a cancelled split leaves the caller's values alone.
        low = i;
        high = j;
        return true;
    }

    //==============================================================================
    CrossHatchLayers traceCrossHatch (const XImage& image, const juce::Rectangle<int>& fullRect,
                                      int threshold1, int threshold2, int distance, int thickness, int maxLength,
                                      float angle1, float angleDifference, float wobble, int seed,
                                      RenderContext* context)
    {
        CrossHatchLayers layers;
        const int width = juce::jmax (1, thickness);
        const int thresholds[2] = { threshold1, threshold2 };
        const float angles[2] = { angle1, angle1 + angleDifference };

        // Each layer's picture thresholded at its own level, in bands of rows side by side (the
        // threshold works pixel by pixel).
        const int w = image.getWidth(), h = image.getHeight();
        // Both pictures are allocated in full before the bands start, because the bands fill
        // separate rows of them at the same time.
        std::unique_ptr<XImage> binaries[2];
        for (auto& b : binaries)
            if ((b = std::make_unique<XImage> (w, h, false)) == nullptr || ! b->hasData())
                return {};
        // A band reports failure through this flag, which is atomic because several bands may set
        // it at once.
        std::atomic<bool> failed { false };
        runBandsSideBySide (h, 64, context, [&] (int top, int bottom, RenderContext*)
        {
            XImage band (w, bottom - top, false);
            if (! band.hasData())
            {
                failed = true;
                return;
            }
            for (int p = 0; p < 2; ++p)
            {
                // Copied afresh for the second layer, since the first threshold has already
                // replaced the greys in the band.
                for (int y = top; y < bottom; ++y)
                    std::copy_n (image.getLine (y), w, band.getLine (y - top));
                thresholdGreyRange (&band, thresholds[p], thresholds[p], nullptr);
                for (int y = top; y < bottom; ++y)
                    std::copy_n (band.getLine (y - top), w, binaries[p]->getLine (y));
            }
        });
        // The binaries are complete only if no band failed or was cancelled, so nothing may read
        // them before this check.
        if (failed || RenderContext::isCancelled (context))
            return {};

        // The two layers are traced independently (each from its own threshold and angle), and
        // each line of a layer's walk on its own: ranges of lines of both layers side by side,
        // their strokes and outlines joined in walking order, the layers in layer order.
        constexpr int linesPerPiece = 48;
        int pieces[2];
        // Rounded up: 100 lines give (100 + 47) / 48 = 3 pieces, of 48, 48 and 4 lines. No lines
        // give no pieces.
        for (int p = 0; p < 2; ++p)
            pieces[p] = (Strokes::countHatchLines (*binaries[p], fullRect, (float) distance, context) + linesPerPiece - 1) / linesPerPiece;
        // The result of one job, held apart from the others so that no lock is needed. outlines
        // and colours run in step, and done stays false unless the job reached its end.
        struct Piece { Strokes strokes; std::vector<juce::Path> outlines; std::vector<juce::Colour> colours; bool done = false; };
        std::vector<Piece> traced ((size_t) (pieces[0] + pieces[1]));
        runSideBySide (pieces[0] + pieces[1], context, [&] (int job, RenderContext* own)
        {
            // Job numbers run through the first layer's pieces, then the second's. With 3 and 2
            // pieces, job 4 belongs to p = 1 and starts at line (4 - 3) x 48 = 48.
            const int p = job < pieces[0] ? 0 : 1;
            const int first = (job - (p == 0 ? 0 : pieces[0])) * linesPerPiece;
            auto& piece = traced[(size_t) job];
            piece.strokes.traceHatchLines (*binaries[p], fullRect, (float) distance, angles[p], wobble, maxLength, seed, own,
                                           first, linesPerPiece);
            if (RenderContext::isCancelled (own))
                return;
            finishHatchStrokes (piece.strokes, width);
            for (int i = 0; i < piece.strokes.size(); ++i)
            {
                const auto& stroke = piece.strokes.getStroke (i);
                // An empty stroke has no mean width and no middle point, so it gets no outline.
                // Positions in outlines may therefore differ from positions in the stroke lists.
                if (stroke.getNumPoints() == 0)
                    continue;
                piece.outlines.push_back (polygonOutline (stroke));
                piece.colours.push_back (stroke.getPoint (stroke.getNumPoints() / 2).colour);
            }
            piece.done = true;
        });
        if (RenderContext::isCancelled (context))
            return {};
        // An unfinished piece would leave a gap in the hatching, so a single one discards the
        // whole result.
        for (auto& piece : traced)
            if (! piece.done)
                return {};

        // Created after the last early return, so a null first layer tells crossHatch that there
        // is nothing to draw.
        layers.first = new Strokes();
        layers.second = new Strokes();
        size_t total = 0;
        for (auto& piece : traced)
            total += piece.outlines.size();
        layers.outlines.reserve (total);
        layers.colours.reserve (total);
        // Joined by job number, whichever job finished first, so the drawing order does not depend
        // on thread timing.
        for (size_t job = 0; job < traced.size(); ++job)
        {
            auto& piece = traced[job];
            (job < (size_t) pieces[0] ? layers.first : layers.second)->takeStrokesFrom (piece.strokes);
            for (auto& o : piece.outlines)
                layers.outlines.push_back (std::move (o));
            layers.colours.insert (layers.colours.end(), piece.colours.begin(), piece.colours.end());
        }
        layers.index (fullRect.getWidth(), fullRect.getHeight());
        return layers;
    }

    void CrossHatchLayers::index (int width, int height)
    {
        // Sized before the jobs start: each writes its own elements, and the vector must not grow
        // under them.
        boxes.assign (outlines.size(), {});
        constexpr int outlinesPerJob = 4096;
        runSideBySide ((int) ((outlines.size() + outlinesPerJob - 1) / outlinesPerJob), nullptr, [&] (int job, RenderContext*)
        {
            const size_t end = juce::jmin (outlines.size(), (size_t) (job + 1) * outlinesPerJob);
            for (size_t i = (size_t) job * outlinesPerJob; i < end; ++i)
                boxes[i] = outlines[i].getBounds().getSmallestIntegerContainer().expanded (1);
        });

        // Rounded up, so 130 pixels need (130 + 63) / 64 = 3 columns. At least one cell exists,
        // which keeps the clamp in cellOf valid for an empty picture.
        bucketColumns = juce::jmax (1, (width + bucketSide - 1) / bucketSide);
        bucketRows = juce::jmax (1, (height + bucketSide - 1) / bucketSide);
        buckets.assign ((size_t) (bucketColumns * bucketRows), {});
        // Rounds down and then clamps: -5 gives cell -1 and becomes 0, while 200 with 3 columns
        // gives cell 3 and becomes 2.
        auto cellOf = [] (int v, int count) { return juce::jlimit (0, count - 1, (int) std::floor ((double) v / bucketSide)); };
        // Rows of buckets side by side, each filled by one walk over the outlines in drawing order.
        runBandsSideBySide (bucketRows, 4, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            // A band looks at all the boxes but fills its own rows alone: for rows 4 to 7, a box
            // over rows 2 to 5 goes into 4 and 5. No bucket is written by two bands, and its
            // indexes ascend.
            for (int i = 0; i < (int) boxes.size(); ++i)
            {
                const auto& b = boxes[(size_t) i];
                const int r0 = juce::jmax (top, cellOf (b.getY(), bucketRows));
                const int r1 = juce::jmin (bottom - 1, cellOf (b.getBottom(), bucketRows));
                for (int r = r0; r <= r1; ++r)
                    for (int c = cellOf (b.getX(), bucketColumns); c <= cellOf (b.getRight(), bucketColumns); ++c)
                        buckets[(size_t) (r * bucketColumns + c)].push_back (i);
            }
        });
    }

    std::vector<int> CrossHatchLayers::touching (juce::Rectangle<int> area) const
    {
        std::vector<int> found;
        if (buckets.empty())
            return found;
        // Has to map and clamp exactly as index does, or outlines filed in an edge cell from
        // beyond the picture would be missed.
        auto cellOf = [] (int v, int count) { return juce::jlimit (0, count - 1, (int) std::floor ((double) v / bucketSide)); };
        for (int r = cellOf (area.getY(), bucketRows); r <= cellOf (area.getBottom(), bucketRows); ++r)
            for (int c = cellOf (area.getX(), bucketColumns); c <= cellOf (area.getRight(), bucketColumns); ++c)
                for (int i : buckets[(size_t) (r * bucketColumns + c)])
                    if (boxes[(size_t) i].intersects (area))
                        found.push_back (i);
        // An outline spanning several cells is found once per cell. Sorting puts the duplicates
        // side by side for unique and restores the drawing order.
        std::sort (found.begin(), found.end());
        found.erase (std::unique (found.begin(), found.end()), found.end());
        return found;
    }

    void drawCrossHatch (XImage& image, const CrossHatchLayers& layers, juce::Point<int> origin, RenderContext* context)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            std::fill_n (image.getLine (y), image.getWidth(), opaqueWhite);

        // Each outline is rasterised on its own, at the whole pixel below its bounds, and the
        // result laid onto the image: the rasteriser's coverage of a pixel then depends on the
        // outline alone, never on where the image's clip cuts it, so tiles equal the whole.
        const juce::Rectangle<int> bounds (origin.x, origin.y, image.getWidth(), image.getHeight());
        const auto drawn = layers.touching (bounds);
        // One scratch image, as large as the widest and tallest box, serves all the outlines.
        // Starting at 1 avoids an empty image when nothing is drawn.
        int side = 1, tall = 1;
        for (int i : drawn)
        {
            side = juce::jmax (side, layers.boxes[(size_t) i].getWidth());
            tall = juce::jmax (tall, layers.boxes[(size_t) i].getHeight());
        }

        XImage scratch (side, tall, true);
        juce::Graphics s (scratch.getImage());
        for (size_t n = 0; n < drawn.size(); ++n)
        {
            if (n % 256 == 0 && RenderContext::isCancelled (context))
                return;
            const int i = drawn[n];
            const auto& box = layers.boxes[(size_t) i];
            // Clears the area of this box alone, which is all that is read back below; leftovers
            // of the previous outline would otherwise be laid down again.
            for (int y = 0; y < box.getHeight(); ++y)
                std::fill_n (scratch.getLine (y), box.getWidth(), 0u);
            s.setColour (layers.colours[(size_t) i]);
            s.fillPath (layers.outlines[(size_t) i], juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()));

            // Laid over the image, premultiplied: d = s + d x (255 - a) / 255.
            const auto part = box.getIntersection (bounds);
            for (int y = part.getY(); y < part.getBottom(); ++y)
            {
                // With a box starting at x = 60 and the image at x = 64, reading starts 4 pixels
                // into the scratch row and writing at pixel 0.
                const auto* src = scratch.getLine (y - box.getY()) + (part.getX() - box.getX());
                auto* dst = image.getLine (y - origin.y) + (part.getX() - origin.x);
                for (int x = 0; x < part.getWidth(); ++x)
                {
                    const uint32_t p = src[x];
                    // The share of the old pixel that remains. 255 means the outline left this
                    // pixel empty, so it is skipped.
                    const uint32_t keep = 255u - (p >> 24);
                    if (keep == 255u)
                        continue;
                    const uint32_t d = dst[x];
                    auto channel = [&] (int shift)
                    {
                        // Adding 127 rounds to the nearest value. Half-covered black (alpha 128)
                        // over white keeps 127: a colour channel becomes (255 x 127 + 127) / 255 =
                        // 127, and alpha 128 + 127 = 255. Premultiplied colour never exceeds its
                        // alpha, so no channel carries into the next.
                        return (((p >> shift) & 0xffu) + (((d >> shift) & 0xffu) * keep + 127u) / 255u) << shift;
                    };
                    dst[x] = channel (24) | channel (16) | channel (8) | channel (0);
                }
            }
        }
    }

    int crossHatch (XImage* image, const juce::Rectangle<int>& fullRect, int threshold1, int threshold2,
                    int distance, int thickness, int maxLength, float angle1, float angleDifference,
                    float wobble, int seed, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        // The tracing reads the image to the end before drawCrossHatch paints over it.
        const auto layers = traceCrossHatch (*image, fullRect, threshold1, threshold2, distance, thickness, maxLength,
                                             angle1, angleDifference, wobble, seed, context);
        if (layers.first == nullptr)
            return KernelResult::ok;
        drawCrossHatch (*image, layers, {}, context);
        return KernelResult::ok;
    }

    //==============================================================================
    int extractHatchStrokes (const XImage* image, Strokes& strokes, bool autoThreshold, int threshold,
                             int distance, int thickness, int maxLength, float angle, float wobble,
                             bool convertToBezier, RenderContext* context)
    {
        juce::ignoreUnused (angle, wobble);
        if (image == nullptr)
            return KernelResult::nullInput;

        if (autoThreshold)
        {
            juce::int64 histogram[256] = {};
            int low = threshold, high = 255;
            if (! addGreyHistogram (*image, histogram, context) || RenderContext::isCancelled (context))
                return KernelResult::ok;
            if (balancedHistogramSplit (histogram, low, high, context))
                threshold = low;
            // balancedHistogramSplit returns false both for an empty histogram and for a cancel;
            // this check tells them apart, and the empty case goes on with the given threshold.
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
        }

        auto binary = XImage::copy (image, nullptr);
        if (binary == nullptr)
            return KernelResult::failed;
        thresholdGreyRange (binary.get(), threshold, threshold, nullptr);

        // Built from the image and not from the binary copy, because the flow needs the grey
        // slopes that thresholding removes.
        auto table = ImageRowTable::build (*image);
        if (table == nullptr)
            return KernelResult::failed;
        auto field = table->edgeTangentFlow (1, 1, 10.0f, false, context);
        if (field == nullptr || RenderContext::isCancelled (context))
            return KernelResult::ok;

        strokes.traceVectorField (*binary, *field, (float) juce::jmax (1, distance), context, maxLength);
        if (convertToBezier)
            strokes.smooth (10.0, context);

        // Comes after the fitting, so that width, colour and draw type apply to the strokes in
        // their final form.
        finishHatchStrokes (strokes, juce::jmax (1, thickness));
        strokes.setReferenceSize (image->getWidth(), image->getHeight());
        return KernelResult::ok;
    }
}
