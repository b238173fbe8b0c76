#include "kernels/SimpleBrushStrokeKernels.h"
#include "kernels/BrushColourKernels.h"
#include "kernels/BrushStrokeSupport.h"
#include "kernels/AlphaKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/GeometricKernels.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/RenderContext.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace quill
{
    using brushstroke::colourDifference;
    using brushstroke::floorDiv;

    namespace
    {
        int passCount (const SimpleBrushSettings& s) noexcept    { return juce::jmax (1, s.passes); }
        int widthOf (const SimpleBrushSettings& s) noexcept      { return juce::jmax (1, s.brushWidth); }
        int lengthOf (const SimpleBrushSettings& s) noexcept     { return juce::jmax (1, s.brushLength); }

        std::unique_ptr<XImage> resampled (const XImage& tip, int w, int h)
        {
            if (tip.getWidth() == w && tip.getHeight() == h)
                return XImage::copy (&tip, nullptr);
            return tip.createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);
        }

        /** The tip's coverage at tw x th (null for a null tip or a failed copy). */
        std::unique_ptr<CoverageStamp> coverageAt (const std::unique_ptr<XImage>& tip, int tw, int th)
        {
            if (tip == nullptr)
                return nullptr;
            auto sized = resampled (*tip, tw, th);
            return sized != nullptr ? std::make_unique<CoverageStamp> (*sized) : nullptr;
        }

        /** A pass's brush and cell sizes (pass 0 the largest, factor passes). */
        struct PassGrid
        {
            int k, w, l, cw, ch, qw, qh;

            PassGrid (const SimpleBrushSettings& s, int pass) noexcept
                : k (passCount (s) - pass), w (widthOf (s) * k), l (lengthOf (s) * k),
                  cw (juce::jmax (1, w / 2)), ch (juce::jmax (1, l / 2)), qw (juce::jmax (1, w / 4)), qh (juce::jmax (1, l / 4))
            {
            }

            /** How far from its cell's corner a cell's stamps can draw, at any angle: a stamp's
                pivot lies within half a cell of the corner and its corners a half-diagonal
                from the pivot; the half-size stamps lie within a cell and their own
                half-diagonal. One pixel more for the bilinear edge. */
            int reach() const noexcept
            {
                const double full = 0.5 * juce::jmax (cw, ch) + std::hypot (cw + 1.0, ch + 1.0);
                const double half = juce::jmax (cw, ch) + 1.0 + std::hypot (cw / 2 + 1.0, ch / 2 + 1.0);
                return (int) std::ceil (juce::jmax (full, half)) + 1;
            }

            /** How far from its corner a cell compares and samples (its half-size stamps' places). */
            int offset() const noexcept     { return juce::jmax (qw, qh); }
        };

        /** A pass's stamps, full-size and (with halves) half-size, one a tip; false when cancelled. */
        bool makePassStamps (const BrushTips& tips, int pass, const SimpleBrushSettings& s, bool withHalves,
                             std::vector<std::unique_ptr<CoverageStamp>>& full, std::vector<std::unique_ptr<CoverageStamp>>& half,
                             RenderContext* context)
        {
            const PassGrid grid (s, pass);
            for (auto& tip : tips)
            {
                if (RenderContext::isCancelled (context))
                    return false;
                full.push_back (coverageAt (tip, grid.w, grid.l));
                if (withHalves)
                    half.push_back (coverageAt (tip, grid.cw, grid.ch));
            }
            return true;
        }

        /** How far around the kept part each pass's cells matter. A later pass's cell paints by
            what the canvas shows where it compares, which an earlier pass's cells a stamp's reach
            away painted, which in turn compared further out: so every pass reaches the kept part
            from its own stamps' reach plus every later pass's reach and compared places. */
        std::vector<int> passExtents (const SimpleBrushSettings& s)
        {
            const int passes = passCount (s);
            std::vector<int> extent ((size_t) passes);
            extent[(size_t) passes - 1] = PassGrid (s, passes - 1).reach();
            for (int p = passes - 1; p > 0; --p)
                extent[(size_t) p - 1] = extent[(size_t) p] + PassGrid (s, p).offset() + PassGrid (s, p - 1).reach();
            return extent;
        }
    }

    namespace
    {
        /** The cells a pass visits, cx0..cx1 by cy0..cy1 (global cell indices). */
        struct CellRange
        {
            int cx0, cx1, cy0, cy1;
        };

        /** The cells of a pass (of the grid's cell size) over the area (global), or with a kept
            part (in the area's pixels) those within the pass's extent of it. */
        CellRange cellsOver (const PassGrid& grid, juce::Rectangle<int> area, const juce::Rectangle<int>* kept, int extent) noexcept
        {
            const int cw = grid.cw, ch = grid.ch, ax = area.getX(), ay = area.getY();
            CellRange r { ax / cw, (ax + area.getWidth()) / cw, ay / ch, (ay + area.getHeight()) / ch };
            if (kept != nullptr)
            {
                const int e = extent;
                r.cx0 = juce::jmax (r.cx0, -floorDiv (-(ax + kept->getX() - e), cw));
                r.cx1 = juce::jmin (r.cx1, floorDiv (ax + kept->getRight() - 1 + e, cw));
                r.cy0 = juce::jmax (r.cy0, -floorDiv (-(ay + kept->getY() - e), ch));
                r.cy1 = juce::jmin (r.cy1, floorDiv (ay + kept->getBottom() - 1 + e, ch));
            }
            return r;
        }
    }

    SimpleBrushRowsRead simpleBrushStrokesRowsRead (const SimpleBrushSettings& s, juce::Rectangle<int> image, bool withDetailMap)
    {
        SimpleBrushRowsRead rows;
        const juce::Rectangle<int> bounds (image.getWidth(), image.getHeight());
        const auto kept = s.kept.value_or (bounds).getIntersection (bounds);
        const juce::Range<int> all (0, image.getHeight());
        if (kept == bounds)
        {
            rows.image.addRange (all);
            if (withDetailMap)
                rows.detailMap.addRange (all);
            return rows;
        }
        if (kept.isEmpty())
            return rows;

        // The canvas and the blending take the kept part's rows; each stamp's colour sample is
        // the mean of its block, and the edge angle compares the blocks two either side of it.
        rows.image.addRange ({ kept.getY(), kept.getBottom() });
        const auto extents = passExtents (s);
        const int ay = image.getY();
        for (int p = 0; p < passCount (s); ++p)
        {
            const PassGrid grid (s, p);
            const auto cells = cellsOver (grid, image, &kept, extents[(size_t) p]);
            for (int cy = cells.cy0; cy <= cells.cy1; ++cy)
            {
                const int ly = cy * grid.ch - ay;
                if (withDetailMap && ly >= 0 && ly < image.getHeight())
                    rows.detailMap.addRange ({ ly, ly + 1 });
                for (int sy : { 0, grid.qh })
                {
                    if (sy != 0 && ! withDetailMap)
                        continue;
                    const int block = floorDiv (ay + ly + sy, grid.k);
                    rows.image.addRange (juce::Range<int> ((block - 2) * grid.k - ay, (block + 3) * grid.k - ay).getIntersectionWith (all));
                }
            }
        }
        return rows;
    }

    int simpleBrushStrokesMargin (const SimpleBrushSettings& s)
    {
        // The largest pass's cells, with their compared places and the colour samples there (a
        // block of the pass's factor and, for the edge angle, two blocks either side of it).
        const PassGrid largest (s, 0);
        return passExtents (s).front() + largest.offset() + 3 * largest.k;
    }

    SimpleBrushStamps::SimpleBrushStamps (SharedBrushTips tips, const SimpleBrushSettings& s, bool withHalves, RenderContext* context)
        : source (std::move (tips)), brushWidth (widthOf (s)), brushLength (lengthOf (s)), passes (passCount (s)), halves (withHalves),
          full ((size_t) passes), half ((size_t) passes)
    {
        if (source == nullptr)
            return;
        for (int p = 0; p < passes; ++p)
            if (! makePassStamps (*source, p, s, halves, full[(size_t) p], half[(size_t) p], context))
                return;
        complete = true;
    }

    bool SimpleBrushStamps::matches (const BrushTips& tips, const SimpleBrushSettings& s, bool withHalves) const noexcept
    {
        return complete && source.get() == &tips && brushWidth == widthOf (s) && brushLength == lengthOf (s)
            && passes == passCount (s) && halves == withHalves;
    }

    //==============================================================================
    namespace
    {
        /** One cell's stamps: the jittered placements of one coloured tip. */
        struct CellStamp
        {
            const CoverageStamp* tip;
            float pivotX, pivotY;
            int jitterW, jitterH;
            double offsetX, offsetY;
        };

        /** What the strokes read of the image and the detail map for one pass, in the order its
            cells are painted: each cell's detail flag, and the colour (and without a field the
            edge angle) at each of its stamps. */
        struct PassReads
        {
            std::vector<uint8_t> fine;
            std::vector<juce::Colour> colours;
            std::vector<float> angles;
        };

        /** Compared pixels on one image row outside the kept part, painted on a row of their own. */
        struct CanvasRow
        {
            int x0 = 0;
            std::unique_ptr<XImage> pixels;    // one row, its pixel (0, 0) at the image's (x0, y)
        };

        /** The pixels compared from a pass on: for each image row, its columns in order. */
        using ComparedPixels = std::vector<std::vector<int>>;

        /** Hands the kept part's canvas back when the painting ends however it ends: written back
            into the image, or handed over as asked. */
        struct HandBack
        {
            XImage* image;
            std::unique_ptr<XImage>& part;
            juce::Point<int> at;
            std::unique_ptr<XImage>* handedTo;

            ~HandBack()
            {
                if (part == nullptr)
                    return;
                if (handedTo != nullptr)
                {
                    *handedTo = std::move (part);
                    return;
                }
                for (int y = 0; y < part->getHeight(); ++y)
                    std::memcpy (image->getLine (y + at.y) + at.x, part->getLine (y), (size_t) part->getWidth() * 4);
            }
        };

        /** One painting by paintSimpleBrushStrokes, in its steps: the canvas set up, what every
            pass reads of the image read first, then pass by pass the canvas each cell compares
            with and the cells' stamps, and the input blended back.

            Outside the part the caller keeps, only the canvas pixels that cells compare their
            colours with matter (from the second pass on, a cell compares with what the earlier
            passes painted, so these decide what reaches the kept part): the stamps are drawn over
            the kept part and at those pixels alone. */
        class SimpleBrushPainting
        {
        public:
            SimpleBrushPainting (XImage& target, const SimpleBrushSettings& settings, const BrushTips& brushTips,
                                 const XPalette* palette, const VectorField2D* field, const XImage* detail,
                                 RenderContext* renderContext, const SimpleBrushStamps* shared)
                : s (settings), tips (brushTips), directions (field), context (renderContext), stamps (shared),
                  image (&target), detailMap (detail),
                  area (RenderContext::getArea (renderContext).value_or (target.getBounds())),
                  ax (area.getX()), ay (area.getY()),
                  snap (palette != nullptr || settings.colourCount > 0),
                  passes (juce::jmax (1, settings.passes)), coverage (juce::jmax (1, settings.coverage)),
                  table (settings.seed, 1.0),
                  imageBounds (target.getBounds()),
                  kept (settings.kept.value_or (imageBounds).getIntersection (imageBounds)),
                  partOnly (kept != imageBounds),
                  hasDetail (detail != nullptr),
                  handOver (partOnly && settings.keptPicture != nullptr)
            {
                if (palette != nullptr)
                    colours = palette->getColours();
            }

            int paint()
            {
                if (partOnly && kept.isEmpty())
                    return KernelResult::ok;
                // Around a kept part, each pass visits only the cells within its extent of it: the
                // others reach the kept part by no stamp and no comparison (the filter's margin
                // holds them all).
                if (partOnly)
                    extents = passExtents (s);
                if (const int result = setUpCanvas(); result != KernelResult::ok)
                    return result;

                const HandBack handBack { image, keptCanvas, kept.getPosition(), handOver ? s.keptPicture : nullptr };
                if (! readPasses())
                    return KernelResult::ok;
                if (const int result = keepInputForBlending(); result != KernelResult::ok)
                    return result;
                if (handOver)
                    letGoOfInputs();
                if (! tips.empty())
                    for (int p = 0; p < passes; ++p)
                        if (! paintPass (p))
                            return KernelResult::ok;

                if (RenderContext::isCancelled (context))
                    return KernelResult::ok;
                blendWithInput();
                return KernelResult::ok;
            }

        private:
            //==============================================================================
            // The passes' cells and the pixels they compare.

            /** The cells of pass p (of the grid's cell size) that the painting visits. */
            CellRange cellsOf (int p, const PassGrid& grid) const noexcept
            {
                return partOnly ? cellsOver (grid, area, &kept, extents[(size_t) p]) : cellsOver (grid, area, nullptr, 0);
            }

            /** The image pixels outside the kept part that the cells of the passes from fromPass
                on (the second at the earliest) compare their colours with; none when no such
                pass is left. */
            ComparedPixels comparedPixels (int fromPass) const
            {
                ComparedPixels rows;
                if (juce::jmax (1, fromPass) >= passes)
                    return rows;
                const int imageW = imageBounds.getWidth(), imageH = imageBounds.getHeight();
                rows.resize ((size_t) imageH);
                for (int p = juce::jmax (1, fromPass); p < passes; ++p)
                {
                    const PassGrid grid (s, p);
                    const auto cells = cellsOf (p, grid);
                    for (int cy = cells.cy0; cy <= cells.cy1; ++cy)
                        for (int sy : { 0, grid.qh })
                        {
                            const int y = cy * grid.ch - ay + sy;
                            if (y < 0 || y >= imageH || (sy != 0 && ! hasDetail))
                                continue;
                            for (int cx = cells.cx0; cx <= cells.cx1; ++cx)
                                for (int sx : { 0, grid.qw })
                                {
                                    const int x = cx * grid.cw - ax + sx;
                                    if (x >= 0 && x < imageW && (sx == 0 || hasDetail) && ! kept.contains (x, y))
                                        rows[(size_t) y].push_back (x);
                                }
                        }
                }
                for (auto& row : rows)
                {
                    std::sort (row.begin(), row.end());
                    row.erase (std::unique (row.begin(), row.end()), row.end());
                }
                return rows;
            }

            //==============================================================================
            // The canvas.

            /** The whole image painted over itself reads its colours from a copy. A kept part is
                painted on a canvas of its own size, and the compared pixels around it on short rows
                of their own: the image itself is only read (the colour samples and what the
                blending takes) until the kept part is written back into it (or handed over, as
                asked), when the painting ends however it ends. A tile's margin is many times the
                tile, so this spares a canvas of its size. */
            int setUpCanvas()
            {
                if (partOnly)
                {
                    keptCanvas = std::make_unique<XImage> (kept.getWidth(), kept.getHeight(), false);
                    if (! keptCanvas->hasData())
                        return KernelResult::noPixelMemory;
                    for (int y = 0; y < kept.getHeight(); ++y)
                        std::memcpy (keptCanvas->getLine (y), image->getLine (y + kept.getY()) + kept.getX(), (size_t) kept.getWidth() * 4);

                    const auto compared = comparedPixels (0);
                    comparedRows.resize (compared.size());
                    for (size_t y = 0; y < compared.size(); ++y)
                    {
                        const auto& xs = compared[y];
                        if (xs.empty())
                            continue;
                        auto& row = comparedRows[y];
                        row.x0 = xs.front();
                        const int w = xs.back() - xs.front() + 1;
                        row.pixels = std::make_unique<XImage> (w, 1, false);
                        if (! row.pixels->hasData())
                            return KernelResult::noPixelMemory;
                        std::memcpy (row.pixels->getLine (0), image->getLine ((int) y) + row.x0, (size_t) w * 4);
                    }
                }
                else
                {
                    inputCopy = XImage::copy (image, nullptr);
                    if (inputCopy == nullptr)
                        return KernelResult::nullInput;
                }
                canvas = partOnly ? keptCanvas.get() : image;
                canvasOrigin = partOnly ? juce::Point<int> (ax + kept.getX(), ay + kept.getY()) : juce::Point<int> (ax, ay);

                if (s.usePaperColour)
                {
                    fillImage (*canvas, s.paperColour, nullptr);
                    for (auto& row : comparedRows)
                        if (row.pixels != nullptr)
                            fillImage (*row.pixels, s.paperColour, nullptr);
                }
                return KernelResult::ok;
            }

            /** What the canvas shows at an image pixel that a cell compares with. */
            juce::Colour canvasPixelAt (int x, int y) const
            {
                if (! partOnly)
                    return image->getPixelAt (x, y);
                if (kept.contains (x, y))
                    return keptCanvas->getPixelAt (x - kept.getX(), y - kept.getY());
                if (y >= 0 && y < (int) comparedRows.size() && comparedRows[(size_t) y].pixels != nullptr)
                    return comparedRows[(size_t) y].pixels->getPixelAt (x - comparedRows[(size_t) y].x0, 0);
                return juce::Colour (0u);
            }

            //==============================================================================
            // What the painting reads of its inputs, all of it before it paints.

            /** Every pass's reads (none without tips); false when cancelled. */
            bool readPasses()
            {
                if (tips.empty())
                    return true;
                const XImage& input = partOnly ? *image : *inputCopy;
                reads.resize ((size_t) passes);
                for (int p = 0; p < passes; ++p)
                {
                    const PassGrid grid (s, p);
                    const AlignedPassSample sample (input, { ax, ay }, grid.k);
                    auto& r = reads[(size_t) p];
                    auto read = [&] (int x, int y)
                    {
                        const auto colour = sample.sampleAt (x, y);
                        r.colours.push_back (colour);
                        if (directions == nullptr)
                        {
                            const auto c = sample.cellOf (x, y);
                            r.angles.push_back (colour.getAlpha() != 0 ? edgeAngleAt (sample, c.x, c.y) : 0.0f);
                        }
                    };
                    const auto cells = cellsOf (p, grid);
                    for (int cx = cells.cx0; cx <= cells.cx1; ++cx)
                    {
                        if (RenderContext::isCancelled (context))
                            return false;
                        for (int cy = cells.cy0; cy <= cells.cy1; ++cy)
                        {
                            const int lx = cx * grid.cw - ax, ly = cy * grid.ch - ay;
                            bool fine = false;
                            if (detailMap != nullptr && lx < detailMap->getWidth() && ly < detailMap->getHeight())
                                fine = detailMap->getPixelAt (lx, ly).getBrightness() < 0.5f;
                            r.fine.push_back (fine ? 1 : 0);
                            read (lx, ly);
                            if (fine)
                                for (int sx : { 0, grid.qw })
                                    for (int sy : { 0, grid.qh })
                                        read (lx + sx, ly + sy);
                        }
                    }
                }
                return true;
            }

            /** Over a kept part, the input's own pixels there, for the blending. */
            int keepInputForBlending()
            {
                if (! partOnly || ! (s.inputBlendPercent > 0.0f || s.preserveTransparency))
                    return KernelResult::ok;
                keptInput = std::make_unique<XImage> (kept.getWidth(), kept.getHeight(), false);
                if (! keptInput->hasData())
                    return KernelResult::noPixelMemory;
                for (int y = 0; y < kept.getHeight(); ++y)
                    std::memcpy (keptInput->getLine (y), image->getLine (y + kept.getY()) + kept.getX(), (size_t) kept.getWidth() * 4);
                return KernelResult::ok;
            }

            /** Neither the image nor the detail map is read from here on: the caller may let them go. */
            void letGoOfInputs()
            {
                image = nullptr;
                detailMap = nullptr;
                if (s.whenRead)
                    s.whenRead();
            }

            //==============================================================================
            // A pass.

            /** What a pass's stamps share: its reads, what the canvas showed where they compare,
                and the compared pixels they are drawn at outside the kept part. */
            struct Pass
            {
                Pass (int p, const PassReads& r, ComparedPixels c) noexcept : index (p), reads (r), compared (std::move (c)) {}

                int index;
                const PassReads& reads;
                std::vector<juce::Colour> painted;
                ComparedPixels compared;
                std::vector<int> rowsCompared;   // the rows that have compared pixels, in order
                size_t nextRead = 0;
                std::vector<int32_t> comparedXs, comparedYs;
            };

            /** Paints pass p's cells; false when cancelled. */
            bool paintPass (int p)
            {
                // The pixels compared from this pass on are the same set for its every stamp, so
                // each of them takes every stamp that covers it, in order.
                Pass pass (p, reads[(size_t) p], partOnly ? comparedPixels (p) : ComparedPixels());
                for (size_t y = 0; y < pass.compared.size(); ++y)
                    if (! pass.compared[y].empty())
                        pass.rowsCompared.push_back ((int) y);

                if (RenderContext::isCancelled (context))
                    return false;

                const PassGrid grid (s, p);
                const auto cells = cellsOf (p, grid);
                if (p > 0)
                    pass.painted = paintedBefore (grid, cells, pass.reads);

                std::vector<std::unique_ptr<CoverageStamp>> ownFull, ownHalf;
                if (stamps == nullptr && ! makePassStamps (tips, p, s, hasDetail, ownFull, ownHalf, context))
                    return false;
                const auto& full = stamps != nullptr ? stamps->getFull (p) : ownFull;
                const auto& half = stamps != nullptr ? stamps->getHalf (p) : ownHalf;

                const int cw = grid.cw, ch = grid.ch;
                const int tipCount = (int) full.size();
                size_t nextCell = 0;
                for (int cx = cells.cx0; cx <= cells.cx1; ++cx)
                    for (int cy = cells.cy0; cy <= cells.cy1; ++cy)
                    {
                        if (RenderContext::isCancelled (context))
                            return false;
                        const int gx = cx * cw, gy = cy * ch;
                        const int lx = gx - ax, ly = gy - ay;

                        const bool fine = pass.reads.fine[nextCell++] != 0;

                        const int tipIndex = juce::jlimit (0, tipCount - 1, (int) (table.floatAt (gx, gy) * (float) tipCount));
                        paintStamps (pass, lx, ly, gx, gy, { full[(size_t) tipIndex].get(), (float) cw, (float) ch, cw, ch,
                                                             -1.5 * cw, -1.5 * ch });
                        if (fine)
                            for (int sx : { 0, grid.qw })
                                for (int sy : { 0, grid.qh })
                                    paintStamps (pass, lx + sx, ly + sy, gx, gy, { half[(size_t) tipIndex].get(), (float) cw * 0.5f, (float) ch * 0.5f,
                                                                                   cw / 2, ch / 2, (double) -(cw / 2), (double) -(ch / 2) });
                    }
                return true;
            }

            /** What the earlier passes painted where each of this pass's stamps compares, read
                before the pass paints: compared with its own earlier strokes, each cell's choice
                hung on the one before it down the whole column and across the picture, so no
                margin held what a tile's edge cells would choose. */
            std::vector<juce::Colour> paintedBefore (const PassGrid& grid, const CellRange& cells, const PassReads& r) const
            {
                std::vector<juce::Colour> painted;
                painted.reserve (r.colours.size());
                size_t cell = 0;
                for (int cx = cells.cx0; cx <= cells.cx1; ++cx)
                    for (int cy = cells.cy0; cy <= cells.cy1; ++cy)
                    {
                        const int lx = cx * grid.cw - ax, ly = cy * grid.ch - ay;
                        painted.push_back (canvasPixelAt (lx, ly));
                        if (r.fine[cell++] != 0)
                            for (int sx : { 0, grid.qw })
                                for (int sy : { 0, grid.qh })
                                    painted.push_back (canvasPixelAt (lx + sx, ly + sy));
                    }
                return painted;
            }

            /** A palette's few colours come again and again: their tables are made once a painting. */
            const StampColours& paletteColours (juce::Colour paint)
            {
                const uint32_t argb = paint.getARGB();
                for (auto& entry : paletteTables)
                    if (entry.first == argb)
                        return *entry.second;
                paletteTables.emplace_back (argb, std::make_unique<StampColours> (paint, s.opacity));
                return *paletteTables.back().second;
            }

            //==============================================================================
            // The stamp.

            /** The coverage stamps of one read at the image position (x, y) of the cell at global
                (gx, gy): left out where the earlier passes already painted its colour within the
                threshold, else coloured, turned and jittered. */
            void paintStamps (Pass& pass, int x, int y, int gx, int gy, const CellStamp& cell)
            {
                const size_t at = pass.nextRead++;
                if (RenderContext::isCancelled (context) || cell.tip == nullptr)
                    return;
                const auto colour = pass.reads.colours[at];
                if (colour.getAlpha() == 0)
                    return;
                if (pass.index > 0 && s.detailThreshold >= colourDifference (colour, pass.painted[at], s.useLuminosity))
                    return;

                const auto paint = snap ? findNearestPaletteColour (colour, colours, s.useLuminosity) : colour;
                std::optional<StampColours> own;
                const StampColours& stampColours = snap ? paletteColours (paint) : own.emplace (paint, s.opacity);
                bool mirrored = false, flipped = false;

                float base;
                if (directions != nullptr)
                {
                    const auto v = directions->getVector (x, y);
                    base = std::atan2 (v.x, v.y);
                }
                else
                {
                    base = pass.reads.angles[at];
                }

                table.intAt (gx, gy);
                for (int r = 0; r < coverage; ++r)
                {
                    if (RenderContext::isCancelled (context))
                        return;
                    if (table.nextBool())
                        mirrored = ! mirrored;
                    if (table.nextBool())
                        flipped = ! flipped;
                    const float angle = table.nextFloat() * 0.2f - base;
                    const int dy = table.nextInt (cell.jitterH);
                    const int dx = table.nextInt (cell.jitterW);
                    // Placed in global coordinates: every tile computes the same pixels.
                    const auto transform = juce::AffineTransform::rotation (angle, cell.pivotX, cell.pivotY)
                                               .translated ((float) (ax + x + cell.offsetX + dx), (float) (ay + y + cell.offsetY + dy));
                    const int sw = cell.tip->getWidth(), sh = cell.tip->getHeight();
                    if (sw <= 0 || sh <= 0)
                        continue;
                    drawCoverageStampTransformed (*canvas, *cell.tip, stampColours, mirrored, flipped, transform, canvasOrigin,
                                                  canvas->getBounds());
                    if (! pass.compared.empty())
                        drawAtComparedPixels (pass, *cell.tip, stampColours, mirrored, flipped, transform);
                }
            }

            /** On each row with compared pixels inside the stamp's bounds: those pixels drawn
                together on the row's canvas (each tested against the stamp there, as drawing over
                a part tests it). */
            void drawAtComparedPixels (Pass& pass, const CoverageStamp& tip, const StampColours& stampColours, bool mirrored,
                                       bool flipped, const juce::AffineTransform& transform)
            {
                const auto bounds = stampBoundsIn (imageBounds, tip.getWidth(), tip.getHeight(), transform, { ax, ay });
                if (kept.contains (bounds))
                    return;
                std::optional<juce::AffineTransform> inverse;
                for (auto py = std::lower_bound (pass.rowsCompared.begin(), pass.rowsCompared.end(), bounds.getY());
                     py != pass.rowsCompared.end() && *py < bounds.getBottom(); ++py)
                {
                    const auto& row = pass.compared[(size_t) *py];
                    auto it = std::lower_bound (row.begin(), row.end(), bounds.getX());
                    if (it == row.end() || *it >= bounds.getRight())
                        continue;
                    const auto& target = comparedRows[(size_t) *py];
                    const int x0 = target.x0;
                    auto& xs = pass.comparedXs;
                    xs.clear();
                    for (; it != row.end() && *it < bounds.getRight(); ++it)
                        xs.push_back (*it - x0);
                    const int count = (int) xs.size();
                    if (! inverse.has_value())
                        inverse = transform.inverted();
                    xs.resize ((size_t) count + 3, 0);
                    pass.comparedYs.assign ((size_t) count + 3, 0);
                    drawCoverageStampAtPixels (*target.pixels, tip, stampColours, mirrored, flipped, *inverse, { ax + x0, ay + *py },
                                               xs.data(), pass.comparedYs.data(), count);
                }
            }

            //==============================================================================
            // The hand-back.

            /** The input blended back over the canvas and its transparency kept, as asked. */
            void blendWithInput()
            {
                const XImage* blended = partOnly ? keptInput.get() : inputCopy.get();
                if (s.inputBlendPercent > 0.0f)
                    blendImageInto (canvas, blended, 0, 0, 25, s.inputBlendPercent, context);
                if (! RenderContext::isCancelled (context) && s.preserveTransparency)
                    multiplyAlphaByMaskAlpha (canvas, blended, 0, context);
            }

            const SimpleBrushSettings& s;
            const BrushTips& tips;
            const VectorField2D* const directions;
            RenderContext* const context;
            const SimpleBrushStamps* const stamps;
            XImage* image;                  // null once handed over and read
            const XImage* detailMap;        // the same
            const juce::Rectangle<int> area;
            const int ax, ay;
            juce::Array<juce::Colour> colours;
            const bool snap;
            const int passes, coverage;
            PseudoRandomTable table;
            const juce::Rectangle<int> imageBounds, kept;
            const bool partOnly, hasDetail, handOver;
            std::vector<int> extents;

            std::unique_ptr<XImage> inputCopy, keptCanvas, keptInput;
            std::vector<CanvasRow> comparedRows;
            XImage* canvas = nullptr;
            juce::Point<int> canvasOrigin;
            std::vector<PassReads> reads;
            std::vector<std::pair<uint32_t, std::unique_ptr<StampColours>>> paletteTables;
        };
    }

    int paintSimpleBrushStrokes (XImage* image, const SimpleBrushSettings& s, const BrushTips& tips,
                                 const XPalette* palette, const VectorField2D* directions,
                                 const XImage* detailMap, RenderContext* context, const SimpleBrushStamps* stamps)
    {
        if (stamps != nullptr && ! stamps->matches (tips, s, detailMap != nullptr))
            stamps = nullptr;
        if (image == nullptr || ! image->hasData())
            return KernelResult::nullInput;
        return SimpleBrushPainting (*image, s, tips, palette, directions, detailMap, context, stamps).paint();
    }
}
