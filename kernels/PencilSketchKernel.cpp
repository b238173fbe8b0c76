#include "kernels/PencilSketchKernel.h"
#include "kernels/EdgeKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/PencilStroke.h"
#include "kernels/SideBySide.h"
#include "foundation/Premultiply.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/VectorField2D.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace quill
{
    namespace
    {
        /** The HSB brightness byte: the colour with no saturation, read as its red byte. That
            depends on the largest of the three bytes alone, so it is looked up from there: the
            conversion through hue and saturation was a good part of every point's time. */
        const std::array<juce::uint8, 256>& brightnessOfLargestByte()
        {
            static const auto table = []
            {
                std::array<juce::uint8, 256> t {};
                for (int v = 0; v < 256; ++v)
                    t[(size_t) v] = juce::Colour ((juce::uint8) v, (juce::uint8) 0, (juce::uint8) 0).withSaturation (0.0f).getRed();
                return t;
            }();
            return table;
        }

        /** The brightness byte of an un-premultiplied 0xAARRGGBB word, read from its bytes (a
            colour made of the word was a call of the class library's for every point). */
        inline int brightnessOfWord (juce::uint32 word) noexcept
        {
            return (int) brightnessOfLargestByte()[juce::jmax ((word >> 16) & 0xffu, (word >> 8) & 0xffu, word & 0xffu)];
        }

        /** Reads an image, or a part of one, with positions clamped into it. The grid's jitter,
            the stroke's shift and the edge angle's neighbours reach a few pixels past the
            picture, where a plain read gives transparent black: every point there looked darker
            than the paper and drew a dark stroke, a line along each edge of the picture and of
            each piece it is drawn in. */
        class ClampedReader : public ImageInterface
        {
        public:
            explicit ClampedReader (const XImage& source) : ClampedReader (source, source.getBounds()) {}
            /** The part of the source at `part` (inside it), read as an image of the part's size. */
            ClampedReader (const XImage& source, juce::Rectangle<int> part)
                : place (part), stride ((size_t) source.getLineStride()),
                  corner (part.isEmpty() || ! source.hasData() ? nullptr
                                                               : source.getPixelData() + (size_t) part.getY() * stride + (size_t) part.getX() * sizeof (juce::uint32))
            {
            }
            juce::Colour getPixelAt (int x, int y) const override   { return juce::Colour (wordAt (x, y)); }
            juce::Colour getPixelAtClamped (int x, int y) const override   { return getPixelAt (x, y); }
            int getWidth() const override                                   { return place.getWidth(); }
            int getHeight() const override                                  { return place.getHeight(); }

            /** The un-premultiplied word of the nearest pixel inside the part (0 for an empty
                one), read without the virtual call. */
            uint32_t wordAt (int x, int y) const noexcept
            {
                if (corner == nullptr)
                    return 0;
                return unpremultiplyARGB (row (juce::jlimit (0, place.getHeight() - 1, y))[juce::jlimit (0, place.getWidth() - 1, x)]);
            }

            /** edgeAngleOf the part at (x, y). Where the angle's neighbours (two pixels every
                way) all lie inside the part, which is so for nearly every point, they are read
                straight from five rows: the clamped reads, each with its own row lookup, were
                most of the time the points' inputs take. */
            float edgeAngleAt (int x, int y) const noexcept
            {
                if (x >= 2 && y >= 2 && x + 2 < place.getWidth() && y + 2 < place.getHeight())
                {
                    const juce::uint32* rows[5];
                    for (int i = 0; i < 5; ++i)
                        rows[i] = row (y - 2 + i) + x;
                    return edgeAngleOf ([&rows, x, y] (int cx, int cy) { return unpremultiplyARGB (rows[cy - y + 2][cx - x]); }, x, y);
                }
                return edgeAngleOf ([this] (int cx, int cy) { return wordAt (cx, cy); }, x, y);
            }

        private:
            /** Row y of the part (inside it); the picture's row lookup is a call of its own. */
            const juce::uint32* row (int y) const noexcept
            {
                return reinterpret_cast<const juce::uint32*> (corner + (size_t) y * stride);
            }

            juce::Rectangle<int> place;
            size_t stride;
            const juce::uint8* corner;   ///< the part's first pixel; null for an empty part
        };

        /** An ink as the strokes blend it: fainter by the opacity below 1 (see evenLineWidth). */
        juce::PixelARGB inkAt (juce::Colour c, float opacity)
        {
            return (opacity < 1.0f ? c.withMultipliedAlpha (opacity) : c).getPixelARGB();
        }

        /** Half offsets of a stroke: a part of a pixel becomes a whole one, so that no stroke
            collapses to a dot. */
        float atLeastOnePixel (float v)
        {
            if (v > 0.0f && v < 1.0f)  return 1.0f;
            if (v < 0.0f && v > -1.0f) return -1.0f;
            return v;
        }

        /** A thread's way into the canvas and the stroke it draws with, kept from stroke to
            stroke: fresh paths and tables took and grew their storage for every stroke, which on
            many threads at once costs the allocator's locks as well. */
        struct Pen
        {
            explicit Pen (float thickness) : stroke (thickness) {}

            juce::Image view;
            std::unique_ptr<juce::Image::BitmapData> pixels;
            juce::Rectangle<int> bounds;      ///< the canvas's
            juce::Point<int> origin;          ///< where the image's (0, 0) lies on the canvas
            PencilStroke stroke;
        };

        /** Strokes the quadratic curve from a through control to b in the colour (premultiplied),
            as a drawing context over the canvas with its origin at the pen's does for
            Graphics::strokePath clipped to the stroke's box: the same outline and coverage over
            the same clip (see PencilStroke), without the context's saved states and clip regions,
            whose allocations were a good part of every stroke's time. The clip is narrowed to the
            stroke because the coverage is found over the whole clip, which for a short stroke on
            a large canvas would cost a row of work for every canvas row. The stroke's box lies
            inside `limit` (the area its run of points may touch); the limit only holds a stroke
            of non-finite coordinates inside the pixels its run owns. */
        void drawStroke (Pen& pen, float thickness, juce::Point<float> a, juce::Point<float> control, juce::Point<float> b,
                         juce::PixelARGB colour, juce::Rectangle<int> limit)
        {
            const auto reach = thickness + 2.0f;
            const auto box = juce::Rectangle<float> (a, b).getUnion (juce::Rectangle<float> (control, control)).expanded (reach);
            const auto clip = (box.getSmallestIntegerContainer().getIntersection (limit) + pen.origin).getIntersection (pen.bounds);
            if (clip.isEmpty())
                return;

            pen.stroke.makeOutline (a, control, b);
            const auto toCanvas = juce::AffineTransform().translated (pen.origin);
            if (! pen.stroke.getOutlineBounds().transformedBy (toCanvas).getSmallestIntegerContainer().intersects (clip))
                return;

            pen.stroke.fill (*pen.pixels, clip, pen.origin, colour);
        }

        /** One pass's jittered grid. */
        struct PassGrid
        {
            float stepX = 1.0f, stepY = 1.0f, L = 1.0f;
            int firstColumn = 0, lastColumn = -1;
            int firstCounted = 0;
            float countedEnd = 0.0f;      ///< rows up to this (in steps) report their progress
            int extent = 0;               ///< how far a stroke's pixels reach from its grid place
        };

        /** Consecutive points of one grid row of one pass, in the walk's order. */
        struct Run
        {
            int pass = 0, row = 0, firstColumn = 0, endColumn = 0;
            bool endsRow = false;
        };
    }

    namespace
    {
        /** What a point's stroke takes from the picture and the angles' source, which no stroke
            changes, and what follows from its place alone: found for every point side by side
            before the walk, which is left with what depends on the canvas. */
        struct PointInput
        {
            float r;                  ///< the place's random value (every point has one)
            float hx, hy;             ///< the stroke's half offsets along its angle (points that draw)
            juce::uint32 colour;      ///< the picture's colour there (coloured pencils), else its brightness byte
        };

        /** Where a grid point lies, and its random value. */
        struct PointPlace
        {
            int px, py;
            float r;
        };

        /** The walk over the grids: each point reads the picture, the direction source and one
            canvas pixel, and draws at most one stroke around its place. */
        struct PencilWalk
        {
            const PencilSketchSettings& s;
            XImage& canvas;
            int pad;
            juce::uint32 paperWord;
            const ClampedReader& picture;
            const ClampedReader* blurred;
            int ax, ay;
            juce::Rectangle<int> area;
            float thickness;
            float inkOpacity;   ///< below 1 for lines drawn wider than they are (see evenLineWidth)
            juce::PixelARGB darkInk, lightInk;   ///< the inks as the strokes blend them
            const juce::uint8* canvasPixels;   ///< the canvas's first row (its row lookup is a call of its own)
            size_t canvasStride;

            juce::PixelARGB ink (juce::Colour c) const   { return inkAt (c, inkOpacity); }

            float randomAt (PseudoRandomTable& random, const PassGrid& grid, int row, int column) const
            {
                const int ty = (int) std::floor ((float) row * grid.stepY) - ay;
                const int tx = (int) std::floor ((float) column * grid.stepX) - ax;
                return random.floatAt ((int) ((float) (ax + tx) * s.scale), (int) ((float) (ay + ty) * s.scale));
            }

            PointPlace placeOf (const PassGrid& grid, int row, int column, float r) const
            {
                const float scale = s.scale;
                const int ty = (int) std::floor ((float) row * grid.stepY) - ay;
                const int tx = (int) std::floor ((float) column * grid.stepX) - ax;
                const int jitter = (int) (5.0f * scale * r);
                // Floored, as the grid places are: truncation towards zero put the points of the
                // first place left of or above the picture onto its first column and row as well,
                // which drew those twice as densely (darker) wherever 2 x scale has a fraction.
                return { (int) std::floor ((float) (tx + jitter) - 2.0f * scale), (int) std::floor ((float) (ty + jitter) - 2.0f * scale), r };
            }

            bool taken (float r) const      { return ! (r > (float) s.density / 100.0f); }

            /** The run's points' inputs, one per column (a point that draws nothing gets only its
                random value). */
            void prepare (const Run& run, const PassGrid& grid, PointInput* inputs) const
            {
                PseudoRandomTable random (s.seed, 1.0);
                const float L = grid.L;
                for (int column = run.firstColumn; column < run.endColumn; ++column)
                {
                    auto& in = inputs[column - run.firstColumn];
                    in.r = randomAt (random, grid, run.row, column);
                    if (! taken (in.r))
                        continue;

                    const auto p = placeOf (grid, run.row, column, in.r);
                    float a;
                    if (s.directions != nullptr)
                    {
                        const auto v = s.directions->getVector (p.px, p.py);
                        a = std::atan2 (v.x, v.y);
                    }
                    else
                    {
                        a = blurred->edgeAngleAt (p.px, p.py);
                    }
                    in.hx = atLeastOnePixel (std::sin (a) * L * 0.5f);
                    in.hy = atLeastOnePixel (std::cos (a) * L * 0.5f);
                    const auto word = picture.wordAt (p.px, p.py);
                    in.colour = s.colouredPencils ? word : (juce::uint32) brightnessOfWord (word);
                }
            }

            /** Walks the run's points; false once the context is cancelled. */
            bool walk (Pen& pen, const Run& run, const PassGrid& grid, juce::Rectangle<int> limit,
                       const PointInput* inputs, RenderContext* context) const
            {
                const float L = grid.L;
                const int row = run.row;

                for (int column = run.firstColumn; column < run.endColumn; ++column)
                {
                    if ((column & 1) == 0 && RenderContext::isCancelled (context))
                        return false;

                    const auto& in = inputs[column - run.firstColumn];
                    const float r = in.r;
                    if (! taken (r))
                        continue;

                    const auto p = placeOf (grid, row, column, r);
                    const int px = p.px, py = p.py;
                    const float hx = in.hx, hy = in.hy;
                    const juce::Point<float> plus ((float) px + hx, (float) py + hy), minus ((float) px - hx, (float) py - hy);

                    if (s.colouredPencils)
                    {
                        const auto control = juce::Line<float> (minus, plus).getPointAlongLine (L * 0.5f, L * s.curvature);
                        drawStroke (pen, thickness, plus, control, minus, ink (juce::Colour (in.colour)), limit);
                        continue;
                    }

                    const int bi = (int) in.colour;
                    const int cx = px + pad, cy = py + pad;
                    const bool onCanvas = juce::isPositiveAndBelow (cx, canvas.getWidth()) && juce::isPositiveAndBelow (cy, canvas.getHeight());
                    const juce::uint32 canvasWord = onCanvas ? reinterpret_cast<const juce::uint32*> (canvasPixels + (size_t) cy * canvasStride)[cx] : 0u;   // transparent black off the canvas
                    const int bc = brightnessOfWord (unpremultiplyARGB (canvasWord));

                    if (std::abs (bc - bi) <= s.contrast)
                        continue;

                    if (bi < bc)
                    {
                        const auto control = juce::Line<float> (plus, minus).getPointAlongLine (L * 0.5f, L * s.curvature * (1.0f - r));
                        drawStroke (pen, thickness, plus, control, minus, darkInk, limit);
                    }
                    else if (s.useLightInk && onCanvas && canvasWord == paperWord)
                    {
                        const auto control = juce::Line<float> (minus, plus).getPointAlongLine (L * 0.5f, L * s.curvature);
                        drawStroke (pen, thickness, plus, control, minus, lightInk, limit);
                    }
                }

                if (run.endsRow && row >= grid.firstCounted && (float) row <= grid.countedEnd)
                    RenderContext::reportProgress (context, area.getWidth());
                return true;
            }
        };
    }

    int drawPencilSketch (XImage* image, const PencilSketchSettings& s, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int width = image->getWidth(), height = image->getHeight();
        const float scale = s.scale;

        // The canvas reaches a stroke's length past the image on every side, so that the points
        // there draw and see their own strokes as the points inside do (their colours read at the
        // nearest edge pixel): without them the pixels along the edges got strokes from one side
        // only, and reads past the image gave transparent black, which drew dark lines there.
        const int passes = juce::jmax (0, s.passes);
        const int pad = (int) std::ceil ((float) (s.lineLength * passes) * 0.5f + 5.0f * scale + s.lineWidth) + 3;
        // The canvas is filled in bands side by side: a large picture's pages come fresh from the
        // system, and faulting them in is most of filling them. Its block holds the angles' blurred
        // copy first (see below), which the strokes never read, so one block serves both.
        constexpr int bandRows = 64;
        XImage canvas (width + 2 * pad, height + 2 * pad, false);
        if (! canvas.hasData())
            return KernelResult::failed;
        const auto paperWord = premultiplyARGB (s.paper.getARGB());   // as fillImage writes it

        // The angles come from a box-blurred copy of the picture, read with positions clamped
        // into it. The copy is made in the canvas's block at the canvas's place of the picture,
        // its margins the picture's edge pixels repeated: the blur repeats the edge pixels past
        // the picture, and its windows sum exactly, so every pixel over the picture gets the
        // bytes of the picture's own blurred copy. Its own block cost a second whole picture
        // beside the canvas (and its fresh pages' faults).
        const juce::Rectangle<int> placed (pad, pad, width, height);
        std::optional<ClampedReader> blurred;
        if (s.directions == nullptr)
        {
            runBandsSideBySide (canvas.getHeight(), bandRows, nullptr, [&] (int top, int bottom, RenderContext*)
            {
                for (int y = top; y < bottom; ++y)
                {
                    auto* row = canvas.getLine (y);
                    if (width <= 0 || height <= 0)
                    {
                        std::fill_n (row, canvas.getWidth(), 0u);
                        continue;
                    }
                    const auto* source = image->getLine (juce::jlimit (0, height - 1, y - pad));
                    std::fill_n (row, pad, source[0]);
                    std::copy_n (source, width, row + pad);
                    std::fill_n (row + pad + width, pad, source[width - 1]);
                }
            });
            if (boxBlurSideBySide (&canvas, (int) ((float) s.directionFiltering * scale)) != KernelResult::ok)
                return KernelResult::failed;   // the angles would come from a part-blurred copy
            blurred.emplace (canvas, placed);
        }

        const ClampedReader picture (*image);

        const auto area = RenderContext::getArea (context).value_or (juce::Rectangle<int> (width, height));
        const int ax = area.getX(), ay = area.getY();
        const float x1 = (float) area.getRight(), y1 = (float) area.getBottom();
        // The renderer covers lines much thinner than a pixel unevenly: a line of 0.025 pixels came
        // out several times darker where its canvas position had just passed a power of two (64,
        // 128, 256 ...) and its place on the image had not, which drew dark bands a canvas margin
        // wide at those columns and rows of a small picture. Such lines are drawn at a width the
        // renderer covers evenly, their ink made fainter in proportion to the width they lack.
        constexpr float evenLineWidth = 0.2f;
        const float drawnWidth = juce::jmax (s.lineWidth, evenLineWidth);
        const float inkOpacity = s.lineWidth / drawnWidth;
        const PencilWalk walk { s, canvas, pad, paperWord, picture, blurred.has_value() ? &*blurred : nullptr, ax, ay, area, drawnWidth,
                                inkOpacity, inkAt (s.darkInk, inkOpacity), inkAt (s.lightInk, inkOpacity), canvas.getPixelData(), (size_t) canvas.getLineStride() };

        // The walk goes pass by pass, row by row, in runs of a row's points. A point's decision
        // reads the canvas at its own place only, and its stroke draws only within a short reach
        // of it, so two runs whose pixels do not meet commute: each run waits just for the
        // earlier runs whose pixels meet its own, and every pixel sees the reads and writes of
        // the strokes that touch it in the walk's order (the random values follow the canvas
        // position, not the order). Runs are wider than twice the reach, so that a run meets
        // only its neighbours along its row and the runs above it.
        constexpr int cellSize = 16;
        const int jitterLeft = (int) std::ceil (2.0f * scale) + 2, jitterRight = (int) std::ceil (5.0f * scale) + 2;
        std::vector<PassGrid> grids ((size_t) passes);
        std::vector<Run> runs;
        std::vector<juce::Rectangle<int>> areas;

        // The points' inputs are found block by block of the canvas, every pass's points of a
        // block in one job: a grid row's points, jittered over several picture rows each, read as
        // many rows of the picture and of the blurred copy, and at a camera's size jobs of whole
        // grid rows read most of them from memory again for every row and every pass.
        constexpr int blockWidth = 256, blockHeight = 128;
        const int blockColumns = (width + 2 * pad + blockWidth - 1) / blockWidth;
        const int blockRows = (height + 2 * pad + blockHeight - 1) / blockHeight;
        std::vector<int> blockOfRun;   // -1 for a run without points
        const auto blockAt = [&] (int x, int y)
        {
            return juce::jlimit (0, blockRows - 1, (y + pad) / blockHeight) * blockColumns
                 + juce::jlimit (0, blockColumns - 1, (x + pad) / blockWidth);
        };

        for (int pass = 0; pass < passes; ++pass)
        {
            auto& grid = grids[(size_t) pass];
            const float o = (float) ((passes - pass) * (6 - s.coverage));
            const float p = juce::jmax (o * scale, 1.0f) * 0.5f;
            grid.stepX = juce::jmax (p, 1.0f);
            grid.stepY = juce::jmax (p, 1.0f) + 1.0f;
            const int len = s.lineLength * (passes - pass);
            grid.L = (float) len;
            const float L = grid.L, stepX = grid.stepX, stepY = grid.stepY;

            // A stroke's box: its ends (at least a pixel from its place), the bend's control
            // point, the line width and the renderer's rounding.
            const float half = juce::jmax (L * 0.5f, 1.0f);
            grid.extent = (int) std::ceil (1.4143f * half + L * (0.5f + std::abs (s.curvature)) + drawnWidth + 2.0f) + 2;

            // Points a stroke's reach beyond the image draw too (see the canvas).
            const float reach = L * 0.5f + 5.0f * scale + 2.0f;
            const int firstRow = (int) std::floor (((float) ay - reach) / stepY);
            grid.firstCounted = (int) ((float) ay / stepY);
            grid.countedEnd = y1 / stepY;
            // Grid positions are taken on the canvas (floor, not truncation towards the image's
            // corner), so that a point has one place whatever the image's offset.
            grid.firstColumn = (int) std::nearbyint (((float) ax - reach) / stepX);
            grid.lastColumn = (int) std::nearbyint ((x1 + reach) / stepX);

            const int spread = grid.extent + juce::jmax (jitterLeft, jitterRight);
            const float runWidth = juce::jmax ((float) (2 * spread + 2 * cellSize), 8.0f * stepX, 32.0f);
            const int columnsPerRun = juce::jmax (1, (int) std::ceil (runWidth / stepX));

            for (int row = firstRow; (float) row <= (y1 + reach) / stepY; ++row)
            {
                const int ty = (int) std::floor ((float) row * stepY) - ay;
                // A row whose grid has no columns still reports its progress (an empty run).
                int column = grid.firstColumn;
                do
                {
                    Run run;
                    run.pass = pass;
                    run.row = row;
                    run.firstColumn = column;
                    run.endColumn = juce::jmax (column, juce::jmin (grid.lastColumn + 1, column + columnsPerRun));
                    run.endsRow = run.endColumn >= grid.lastColumn + 1;
                    runs.push_back (run);

                    if (run.endColumn == run.firstColumn)
                    {
                        areas.emplace_back();
                        blockOfRun.push_back (-1);
                    }
                    else
                    {
                        const int left = (int) std::floor ((float) run.firstColumn * stepX) - ax - jitterLeft - grid.extent;
                        const int right = (int) std::floor ((float) (run.endColumn - 1) * stepX) - ax + jitterRight + grid.extent;
                        const int top = ty - jitterLeft - grid.extent, bottom = ty + jitterRight + grid.extent;
                        areas.push_back (juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1) + juce::Point<int> (pad, pad));
                        blockOfRun.push_back (blockAt ((int) std::floor ((float) run.firstColumn * stepX) - ax, ty));
                    }
                    column += columnsPerRun;
                }
                while (column <= grid.lastColumn);
            }
        }

        // The points' inputs from the picture and the angles' source, which the strokes leave
        // alone, are found side by side first: the walk, whose order limits how many threads
        // it keeps busy, is left with the canvas and the strokes.
        std::vector<size_t> firstInput (runs.size() + 1, 0);
        for (size_t i = 0; i < runs.size(); ++i)
            firstInput[i + 1] = firstInput[i] + (size_t) (runs[i].endColumn - runs[i].firstColumn);
        std::unique_ptr<PointInput[]> inputs;
        try
        {
            inputs.reset (new PointInput[firstInput.back()]);   // left uninitialised: each thread first touches its own part
        }
        catch (const std::bad_alloc&)
        {
            return KernelResult::failed;
        }
        // The runs sorted by block (counted, then placed), each block's in the walk's order.
        std::vector<int> blockStart ((size_t) (blockRows * blockColumns + 1), 0);
        for (const int block : blockOfRun)
            if (block >= 0)
                ++blockStart[(size_t) block + 1];
        for (size_t b = 1; b < blockStart.size(); ++b)
            blockStart[b] += blockStart[b - 1];
        std::vector<int> runsByBlock ((size_t) blockStart.back());
        {
            auto next = blockStart;
            for (size_t i = 0; i < runs.size(); ++i)
                if (blockOfRun[i] >= 0)
                    runsByBlock[(size_t) next[(size_t) blockOfRun[i]]++] = (int) i;
        }
        runSideBySide (blockRows * blockColumns, context, [&] (int block, RenderContext*)
        {
            for (int k = blockStart[(size_t) block]; k < blockStart[(size_t) block + 1]; ++k)
            {
                const auto i = (size_t) runsByBlock[(size_t) k];
                walk.prepare (runs[i], grids[(size_t) runs[i].pass], inputs.get() + firstInput[i]);
            }
        });
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;   // some inputs not found: the image stays as it is

        // Every point has read its angle: the block becomes the paper.
        runBandsSideBySide (canvas.getHeight(), bandRows, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            for (int y = top; y < bottom; ++y)
                std::fill_n (canvas.getLine (y), canvas.getWidth(), paperWord);
        });

        // Each thread keeps one pen over the canvas (a stroke keeps nothing in it but its outline's
        // and table's storage, so which pen draws a stroke makes no difference), through a view of its own:
        // the views' image copies would all count on the canvas's one object.
        std::vector<Pen> pens;
        pens.reserve ((size_t) getSideBySideThreads());
        for (int i = 0; i < getSideBySideThreads(); ++i)
            pens.emplace_back (drawnWidth);
        runOverlappingInOrder (areas, canvas.getBounds(), cellSize, context, [&] (int i, int worker, RenderContext* c)
        {
            auto& pen = pens[(size_t) worker];
            if (pen.pixels == nullptr)
            {
                pen.view = borrowPixelsOf (canvas);
                pen.pixels = std::make_unique<juce::Image::BitmapData> (pen.view, juce::Image::BitmapData::readWrite);
                pen.bounds = canvas.getBounds();
                pen.origin = { pad, pad };
            }
            const auto& run = runs[(size_t) i];
            walk.walk (pen, run, grids[(size_t) run.pass], areas[(size_t) i] - juce::Point<int> (pad, pad), inputs.get() + firstInput[(size_t) i], c);
        });
        pens.clear();

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        runBandsSideBySide (height, bandRows, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            copyImageArea (image, 0, top, &canvas, pad, pad + top, width, bottom - top, nullptr);
        });
        return KernelResult::ok;
    }
}
