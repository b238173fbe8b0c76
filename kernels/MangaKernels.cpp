#include "kernels/MangaKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/SideBySide.h"
#include "foundation/Strokes.h"
#include <atomic>
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr float pi = 3.1415927f;
        constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;
        const juce::Colour yellow (0xFFFFFF00u);

        constexpr uint32_t opaqueYellow = 0xFFFFFF00u;

        // The working canvases are drawn in bands of rows side by side (kernels/SideBySide.h):
        // each band fills its own rows (so that their first touch, which the system pays for
        // page by page, is spread too) and draws, clipped to them, every element that reaches
        // them, in drawing order. A pixel two elements share so blends as in one walk.
        constexpr int bandRows = 64;

        void fillRows (XImage& image, uint32_t word, int top, int bottom) noexcept
        {
            for (int y = top; y < bottom; ++y)
                std::fill_n (image.getLine (y), image.getWidth(), word);
        }

        void fillWith (XImage& image, uint32_t word) noexcept
        {
            fillRows (image, word, 0, image.getHeight());
        }

        /** A drawing context on the image clipped to the rows [top, bottom). */
        struct BandGraphics
        {
            BandGraphics (XImage& image, int top, int bottom) : view (borrowPixelsOf (image)), g (view)
            {
                g.reduceClipRegion (0, top, image.getWidth(), bottom - top);
            }

            juce::Image view;
            juce::Graphics g;
        };

        /** HSB brightness of a pixel: its largest un-premultiplied channel over 255. */
        float brightnessOf (uint32_t word) noexcept
        {
            const uint32_t s = unpremultiplyARGB (word);
            return (float) juce::jmax ((s >> 16) & 0xffu, (s >> 8) & 0xffu, s & 0xffu) / 255.0f;
        }

        /** The allocated part of the square the geometry is defined on (see the header): the
            turned picture's bounds with a margin, offset by whole pixels into the square. */
        struct Canvas
        {
            Canvas (int w, int h, int rotationDegrees, int cell)
                : pictureWidth (w), pictureHeight (h), S (2 * juce::jmax (w, h)), g (cell),
                  angle ((float) rotationDegrees * pi / 180.0f)
            {
                const float c = std::abs (std::cos (angle)), s = std::abs (std::sin (angle));
                const int margin = 3 * g + 4;     // the widest dot or line segment reaching in from outside
                auto side = [&] (float extent)
                {
                    int v = juce::jmin (S, (int) std::ceil (extent) + 2 * margin);
                    if (((S - v) & 1) != 0)
                        ++v;       // a whole-pixel offset keeps every drawn pixel where the square has it
                    return juce::jmin (S, v);
                };
                width = side ((float) w * c + (float) h * s);
                height = side ((float) w * s + (float) h * c);
                offX = (S - width) / 2;
                offY = (S - height) / 2;
            }

            float centre() const noexcept    { return (float) S / 2.0f; }

            /** The picture drawn turned into a canvas of this size (canvas coordinates). */
            juce::AffineTransform pictureToCanvas() const
            {
                return juce::AffineTransform::translation (centre() - (float) pictureWidth / 2.0f, centre() - (float) pictureHeight / 2.0f)
                           .rotated (angle, centre(), centre())
                           .translated ((float) -offX, (float) -offY);
            }

            /** Where the picture's pixel (0, 0) lies in the canvas when the picture is not turned
                and the two grids meet pixel on pixel (the picture's sides even); none otherwise. */
            std::optional<juce::Point<int>> wholePixelShift() const
            {
                const auto t = pictureToCanvas();
                const float x = t.getTranslationX(), y = t.getTranslationY();
                if (! t.isOnlyTranslation() || x != std::floor (x) || y != std::floor (y))
                    return std::nullopt;
                return juce::Point<int> ((int) x, (int) y);
            }

            /** The canvas turned back onto the picture. */
            juce::AffineTransform canvasToPicture() const
            {
                return juce::AffineTransform::translation ((float) offX, (float) offY)
                           .rotated (-angle, centre(), centre())
                           .translated ((float) pictureWidth / 2.0f - centre(), (float) pictureHeight / 2.0f - centre());
            }

            /** The grid indexes (0 .. n + 7) whose cells, `reach` cells wide from their corner at
                first + i x g in the square, touch the canvas along an axis of `offset`, `extent`. */
            juce::Range<int> cellsTouching (int first, int offset, int extent, int reach) const
            {
                const int count = S / g + 8;
                const int lo = (int) std::floor ((double) (offset - reach * g - first) / g);
                const int hi = (int) std::ceil ((double) (offset + extent - first) / g);
                return { juce::jmax (0, lo), juce::jmin (count, hi + 1) };
            }

            int pictureWidth, pictureHeight, S, g;
            float angle;
            int width = 0, height = 0, offX = 0, offY = 0;
        };

        int gridStart (int cells, int g, float move) noexcept
        {
            return -cells * g - (int) ((float) g * move);
        }

        /** The density image turned into a canvas filled with opaque yellow (brightness 1: no
            dot, lines of width 0), on the rows a kernel samples only: `sampleRow` and those whole
            cells from it. A row's pixels do not depend on the rows drawn beside it, so these are
            the rows of the whole turned picture; the others are left untouched (not even paged
            in: the canvas's block takes small pages). */
        std::unique_ptr<XImage> densityCanvas (const XImage& density, const Canvas& canvas, int sampleRow)
        {
            auto image = std::make_unique<XImage> (canvas.width, canvas.height, false);
            if (! image->hasData())
                return nullptr;
            // Only every cell's row is written and read: the rows between take no memory.
            PixelMemory::useSparsely (image->getPixelData());
            jassert (premultiplyARGB (yellow.getARGB()) == opaqueYellow);
            const auto source = density.getImage();
            const auto transform = canvas.pictureToCanvas();
            const int g = canvas.g;
            const int phase = ((sampleRow % g) + g) % g;
            runBandsSideBySide (canvas.height, bandRows, nullptr, [&] (int top, int bottom, RenderContext*)
            {
                juce::RectangleList<int> rows;
                auto add = [&] (int y)
                {
                    fillRows (*image, opaqueYellow, y, y + 1);
                    rows.addWithoutMerging ({ 0, y, canvas.width, 1 });
                };
                // Row 0 too: the dots' sample position is cut toward zero, so a sample half a pixel
                // above the canvas is read from it.
                if (top == 0 && phase != 0)
                    add (0);
                for (int y = top + (((phase - top) % g) + g) % g; y < bottom; y += g)
                    add (y);
                if (rows.isEmpty())
                    return;
                auto view = borrowPixelsOf (*image);
                juce::Graphics band (view);
                band.reduceClipRegion (rows);
                band.drawImageTransformed (source, transform);
            });
            return image;
        }

        /** The pattern canvas, its memory not yet touched (each band fills its own rows white);
            null without pixel memory. */
        std::unique_ptr<XImage> patternCanvas (const Canvas& canvas)
        {
            auto image = std::make_unique<XImage> (canvas.width, canvas.height, false);
            if (! image->hasData())
                return nullptr;
            return image;
        }

        /** The alpha of the density and the mask, then the inversion on black, over the
            pattern's pixels in the output. */
        int finishInPlace (XImage& output, const XImage* density, const XImage* mask, bool onBlack, RenderContext* context)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
            if (density != nullptr)
                multiplyAlphaByMaskAlphaInBands (&output, density, 0, context);
            if (mask != nullptr)
                multiplyAlphaByLuminance (&output, mask, 0, true, context);
            if (onBlack)
                invertColoursInBands (&output, context);
            return KernelResult::ok;
        }

        /** The pattern turned back onto the output (in bands of its rows), then the alpha of the
            density and the mask, then the inversion on black. */
        int finish (XImage& output, const XImage& pattern, const Canvas& canvas, const XImage* density,
                    const XImage* mask, bool onBlack, RenderContext* context)
        {
            const auto source = pattern.getImage();
            const auto transform = canvas.canvasToPicture();
            runBandsSideBySide (output.getHeight(), bandRows, context, [&] (int top, int bottom, RenderContext*)
            {
                // Over opaque white, so the resampled pattern leaves no pixel translucent.
                fillRows (output, opaqueWhite, top, bottom);
                BandGraphics band (output, top, bottom);
                band.g.drawImageTransformed (source, transform);
            });
            return finishInPlace (output, density, mask, onBlack, context);
        }

        float radiusFor (int dotType, float area, float aspect) noexcept
        {
            return dotType == 1 ? std::sqrt (area / aspect) : std::sqrt (area / (aspect * pi));
        }

        float cornerFor (float rx, float ry, float scale, int cornerRadius) noexcept
        {
            return juce::jmin (rx, ry) * scale * 0.5f * (float) cornerRadius / 100.0f;
        }

        bool validGeometry (const XImage* output, int cellSize, float aspect)
        {
            return output != nullptr && output->getWidth() > 0 && output->getHeight() > 0 && cellSize > 0 && aspect > 0.0f;
        }

        /** The part of a density line's ribbon (Stroke::ribbon) that reaches the rows [top, bottom)
            of the pattern, drawn through a context clipped to them: its pixels there are those of
            the whole ribbon. The points lie `step` apart straight down one column, so the
            ribbon's corners beside a point share its row: the outline of the points a .. b, closed
            by the level edges across a and b, has in these rows exactly the edges of the whole
            outline, in its order (with the edge from the corner right of point 1 to the one left
            of point 0 where a is 0). Every point is black, so the outline is filled in that one
            colour: the pixels of the ribbon's gradient through its points. */
        void drawLineInRows (juce::Graphics& g, const Stroke& line, juce::Point<int> origin, int step, int top, int bottom)
        {
            const int n = line.getNumPoints();
            if (n < 3)
                return;     // the ribbon draws nothing
            const float y0 = line.getPoint (0).y - (float) origin.y;
            if (y0 > (float) bottom + 1.0f || line.getPoint (n - 1).y - (float) origin.y < (float) top - 1.0f)
                return;

            const int a = juce::jlimit (0, n - 1, (int) std::floor (((float) top - y0) / (float) step) - 1);
            const int b = juce::jlimit (0, n - 1, (int) std::ceil (((float) bottom - y0) / (float) step) + 1);
            if (a >= b)
                return;

            juce::Path outline;
            outline.startNewSubPath (line.getRibbonCorner (a, true, origin));
            for (int i = a + 1; i <= b; ++i)
                outline.lineTo (line.getRibbonCorner (i, true, origin));
            for (int i = b; i >= juce::jmax (1, a); --i)
                outline.lineTo (line.getRibbonCorner (i, false, origin));
            if (a == 0)
            {
                outline.lineTo (line.getRibbonCorner (0, true, origin));
                outline.lineTo (line.getRibbonCorner (0, false, origin));
            }
            outline.closeSubPath();

            jassert (line.getPoint (0).colour == line.getPoint (n - 1).colour);
            g.setColour (line.getPoint (0).colour);
            g.fillPath (outline);
        }

        /** The working images of a density kernel: its canvas, the density image turned into it
            on the rows the kernel samples (the square's row `sampledRow` plus whole cells) and the
            pattern, whose bands fill themselves white. A kernel that can draw its pattern band by
            band into the output does so when the canvas meets the picture pixel on pixel
            (`upright`, where the picture's pixel (0, 0) lies in the canvas): no pattern then. */
        struct DensityWork
        {
            DensityWork (const XImage& density, int rotation, int g, int sampledRow, bool mayDrawInBands)
                : canvas (density.getWidth(), density.getHeight(), rotation, g),
                  upright (mayDrawInBands ? canvas.wholePixelShift() : std::nullopt),
                  turned (densityCanvas (density, canvas, sampledRow - canvas.offY)),
                  pattern (upright ? nullptr : patternCanvas (canvas))
            {
            }

            /** The work, or null with the code: 2 without an image, 0 for an empty picture or
                cell, 3 without pixel memory. */
            static std::unique_ptr<DensityWork> start (const XImage* output, const XImage* density, int rotation,
                                                       int g, int sampledRow, float aspect, bool mayDrawInBands, int& code)
            {
                code = KernelResult::ok;
                if (output == nullptr || density == nullptr)
                {
                    code = KernelResult::nullInput;
                    return nullptr;
                }
                if (! validGeometry (density, g, aspect) || ! validGeometry (output, g, aspect))
                    return nullptr;
                auto work = std::make_unique<DensityWork> (*density, rotation, g, sampledRow,
                                                           mayDrawInBands && output->getBounds() == density->getBounds());
                if (work->turned == nullptr || (work->pattern == nullptr && ! work->upright))
                {
                    code = KernelResult::noPixelMemory;
                    return nullptr;
                }
                return work;
            }

            Canvas canvas;
            std::optional<juce::Point<int>> upright;
            std::unique_ptr<XImage> turned, pattern;
        };
    }

    //==============================================================================
    float measureDotCoverage (int cellSize, float rx, float ry, float angle)
    {
        const int g = juce::jmax (1, cellSize);
        XImage tile (g, g, false);
        fillWith (tile, opaqueWhite);

        XImage dot (2 * g, 2 * g, true), turned (2 * g, 2 * g, true);
        {
            juce::Graphics d (dot.getImage());
            d.setColour (juce::Colours::black);
            d.fillEllipse ((float) g - rx, (float) g - ry, 2.0f * rx, 2.0f * ry);
        }
        {
            juce::Graphics t (turned.getImage());
            t.drawImageTransformed (dot.getImage(), juce::AffineTransform::rotation (angle, (float) g, (float) g));
        }
        {
            juce::Graphics t (tile.getImage());
            const int o0 = -g - g / 4;
            for (int ox = o0; ox <= o0 + 2 * g; ox += g)
                for (int oy = o0; oy <= o0 + 2 * g; oy += g)
                    t.drawImageAt (turned.getImage(), ox, oy);
        }

        double sum = 0.0;
        for (int y = 0; y < g; ++y)
            for (int x = 0; x < g; ++x)
                sum += (255.0 - (double) ((tile.getPixelWord (x, y) >> 16) & 0xffu)) / 255.0;
        return (float) (sum / ((double) g * g));
    }

    //==============================================================================
    int mangaDotsFromDensity (XImage* output, const XImage* density, const XImage* mask, int dotType,
                              int cornerRadius, float aspect, int elementRotation, int cellSize, float densityFraction,
                              float moveX, float moveY, int rotation, bool onBlack, RenderContext* context)
    {
        // A cell is sampled one and a half cells below its corner.
        const int firstY = gridStart (8, cellSize, moveY);
        int code = KernelResult::ok;
        auto work = DensityWork::start (output, density, rotation, cellSize, firstY + cellSize + cellSize / 2, aspect, false, code);
        if (work == nullptr)
            return code;
        const int g = work->canvas.g;
        const auto& canvas = work->canvas;
        const auto* densityImage = work->turned.get();
        auto& pattern = *work->pattern;

        const float T = (float) (g * g) * (onBlack ? (1.0f - densityFraction) / 2.0f : densityFraction);
        const float rx = radiusFor (dotType, T, aspect), ry = rx * aspect;
        const float theta = (float) elementRotation * pi / 180.0f;
        const int firstX = gridStart (8, g, moveX);
        const auto columns = canvas.cellsTouching (firstX, canvas.offX, canvas.width, 3);
        const auto rows = canvas.cellsTouching (firstY, canvas.offY, canvas.height, 3);
        const float fg = (float) g;

        // A dot's scratch reaches two cells down from its corner: a band draws the cells whose
        // scratch meets its rows, column by column as one walk does.
        const juce::int64 cellCount = (juce::int64) columns.getLength() * (canvas.S / g + 8);
        std::atomic<bool> cancelled { false };
        runBandsSideBySide (canvas.height, bandRows, context, [&] (int top, int bottom, RenderContext* own)
        {
            fillRows (pattern, opaqueWhite, top, bottom);
            const auto reaching = canvas.cellsTouching (firstY, canvas.offY + top, bottom - top, 2).getIntersectionWith (rows);
            BandGraphics band (pattern, top, bottom);
            auto& gp = band.g;
            gp.setColour (juce::Colours::black);
            for (int i = columns.getStart(); i < columns.getEnd(); ++i)
            {
                if (RenderContext::isCancelled (own))
                {
                    cancelled = true;
                    return;
                }
                const int cx = firstX + i * g - canvas.offX;
                for (int j = reaching.getStart(); j < reaching.getEnd(); ++j)
                {
                    const int cy = firstY + j * g - canvas.offY;
                    const int sx = (int) ((float) cx + 1.5f * fg), sy = (int) ((float) cy + 1.5f * fg);
                    if (sx < 0 || sy < 0 || sx >= densityImage->getWidth() || sy >= densityImage->getHeight())
                        continue;     // outside the canvas: no dot
                    const auto sample = densityImage->getPixelWord (sx, sy);
                    if ((sample >> 24) == 0)
                        continue;
                    const float f = (1.0f - brightnessOf (sample)) * 2.0f * (onBlack ? 1.5f : 1.0f);
                    if (! (f > 0.0f))
                        continue;

                    // The dot, clipped to its cell, turned about the cell's corner inside a scratch
                    // of two cells a side, placed at the cell's corner.
                    juce::Graphics::ScopedSaveState state (gp);
                    gp.addTransform (juce::AffineTransform::translation ((float) cx, (float) cy));
                    gp.reduceClipRegion (0, 0, 2 * g, 2 * g);
                    gp.addTransform (juce::AffineTransform::translation (fg, fg).rotated (theta, fg, fg));
                    gp.reduceClipRegion (0, 0, g, g);
                    if (dotType == 1)
                        gp.fillRoundedRectangle (fg / 2.0f - f * rx / 2.0f, fg / 2.0f - f * ry / 2.0f, f * rx, f * ry,
                                                 cornerFor (rx, ry, f, cornerRadius));
                    else
                        gp.fillEllipse (fg / 2.0f - f * rx, fg / 2.0f - f * ry, 2.0f * f * rx, 2.0f * f * ry);
                }
            }
            RenderContext::reportProgress (own, cellCount * (bottom - top) / canvas.height);
        });
        if (cancelled || RenderContext::isCancelled (context))
            return KernelResult::ok;

        return finish (*output, pattern, canvas, density, mask, onBlack, context);
    }

    //==============================================================================
    int mangaDotsUniform (XImage* output, const XImage* mask, int dotType, int cornerRadius, float aspect,
                          int elementRotation, int cellSize, float densityFraction, float moveX, float moveY,
                          int rotation, bool onBlack, RenderContext* context)
    {
        if (output == nullptr)
            return KernelResult::nullInput;
        const int g = cellSize;
        if (! validGeometry (output, g, aspect))
            return KernelResult::ok;

        const float d = onBlack ? 1.0f - densityFraction : densityFraction;
        const float rx = radiusFor (dotType, (float) (g * g) * d, aspect), ry = rx * aspect;
        const float theta = (float) elementRotation * pi / 180.0f;
        const float fg = (float) g;
        const int side = (int) std::ceil (juce::jmax (2.0f * fg, 1.0f));

        XImage dot (side, side, true), turned (side, side, true);
        {
            juce::Graphics gd (dot.getImage());
            gd.setColour (juce::Colours::black);
            if (dotType == 1)
            {
                gd.fillRoundedRectangle (fg - rx / 2.0f, fg - ry / 2.0f, rx, ry, cornerFor (rx, ry, 1.0f, cornerRadius));
            }
            else
            {
                // The smallest growth (in steps of 0.2) whose lattice reaches the density; the
                // coverage only grows with the radius, so halving finds the first such step.
                // Once the smaller radius is sqrt (2) x g every cell is covered: no step beyond.
                const int steps = juce::jmax (0, (int) std::ceil ((1.4142135f * fg / aspect - rx) / 0.2f));
                auto reaches = [&] (int k)
                {
                    const float r = rx + 0.2f * (float) k;
                    return measureDotCoverage (g, r, r * aspect, theta) >= d;
                };
                int lo = 0, hi = steps;
                if (! reaches (hi))
                    lo = hi;
                while (lo < hi)
                {
                    const int mid = (lo + hi) / 2;
                    if (reaches (mid))
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                const float grown = rx + 0.2f * (float) lo;
                gd.fillEllipse (fg - rx, fg - rx * aspect, 2.0f * grown, 2.0f * grown * aspect);
            }
        }
        {
            juce::Graphics gt (turned.getImage());
            gt.drawImageTransformed (dot.getImage(), juce::AffineTransform::rotation (theta, fg, fg));
        }

        const Canvas canvas (output->getWidth(), output->getHeight(), rotation, g);
        XImage pattern (canvas.width, canvas.height, false);
        if (! pattern.hasData())
            return KernelResult::noPixelMemory;

        // The stamps, g apart and two cells wide, cover every cell with the same four of them,
        // so the pattern repeats with the cell: one cell is drawn and then laid out.
        XImage cell (g, g, false);
        fillWith (cell, opaqueWhite);
        {
            juce::Graphics gc (cell.getImage());
            for (int ox : { -g, 0 })
                for (int oy : { -g, 0 })
                    gc.drawImageAt (turned.getImage(), ox, oy);
        }

        const int firstX = gridStart (4, g, moveX), firstY = gridStart (4, g, moveY);
        std::atomic<bool> cancelled { false };
        runBandsSideBySide (canvas.height, bandRows, context, [&] (int top, int bottom, RenderContext* own)
        {
            for (int y = top; y < bottom; ++y)
            {
                if (RenderContext::isCancelled (own))
                {
                    cancelled = true;
                    return;
                }
                const auto* source = cell.getLine ((((y + canvas.offY - firstY) % g) + g) % g);
                auto* line = pattern.getLine (y);
                int phase = (((canvas.offX - firstX) % g) + g) % g;
                for (int x = 0; x < canvas.width; ++x)
                {
                    line[x] = source[phase];
                    if (++phase == g)
                        phase = 0;
                }
            }
        });
        if (cancelled || RenderContext::isCancelled (context))
            return KernelResult::ok;
        RenderContext::reportProgress (context, (juce::int64) (canvas.S / g + 8) * (canvas.S / g + 8));

        return finish (*output, pattern, canvas, nullptr, mask, onBlack, context);
    }

    //==============================================================================
    int mangaLinesUniform (XImage* output, const XImage* mask, int distance, float densityFraction, float moveY,
                           int rotation, bool onBlack, RenderContext* context)
    {
        if (output == nullptr)
            return KernelResult::nullInput;
        const int g = distance;
        if (! validGeometry (output, g, 1.0f))
            return KernelResult::ok;

        const Canvas canvas (output->getWidth(), output->getHeight(), rotation, g);
        auto patternImage = patternCanvas (canvas);
        if (patternImage == nullptr)
            return KernelResult::noPixelMemory;
        auto& pattern = *patternImage;

        const float lw = (float) (int) ((float) g * (onBlack ? 1.0f - densityFraction : densityFraction));
        const int first = gridStart (4, g, moveY);
        const auto rows = canvas.cellsTouching (first, canvas.offY, canvas.height, 1);
        const juce::Colour black (0xFF000000u);

        Strokes lines;
        for (int i = rows.getStart(); i < rows.getEnd(); ++i)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;
            const float y = (float) (first + i * g);
            auto stroke = std::make_unique<Stroke>();
            stroke->addPoint ({ 0.0f, y, 0.0f, black, lw });
            stroke->addPoint ({ (float) canvas.S, y, 0.0f, black, lw });
            lines.addStroke (std::move (stroke));
        }
        lines.setDrawType (Stroke::polyline);
        lines.setWidths (lw, lw, lw);
        lines.setColours (black, black, black);
        // Level lines across the whole square: a band draws, clipped to its rows, those within
        // their width (and a pixel) of them.
        const juce::Point<int> origin (canvas.offX, canvas.offY);
        const float reach = lw + 2.0f;
        runBandsSideBySide (canvas.height, bandRows, context, [&] (int top, int bottom, RenderContext*)
        {
            fillRows (pattern, opaqueWhite, top, bottom);
            BandGraphics band (pattern, top, bottom);
            for (int i = 0; i < lines.size(); ++i)
            {
                const float y = lines.getStroke (i).getPoint (0).y - (float) origin.y;
                if (y + reach >= (float) top && y - reach < (float) bottom)
                    lines.getStroke (i).drawInto (band.g, pattern, origin);
            }
        });
        if (RenderContext::isCancelled (context))
            return KernelResult::ok;
        RenderContext::reportProgress (context, canvas.S / g + 8);

        return finish (*output, pattern, canvas, nullptr, mask, onBlack, context);
    }

    //==============================================================================
    int mangaLinesFromDensity (XImage* output, const XImage* density, const XImage* mask, int distance,
                               float moveX, float moveY, int rotation, bool onBlack, RenderContext* context)
    {
        // A line's point is sampled half a cell below it.
        const int firstY = gridStart (4, distance, moveY);
        int code = KernelResult::ok;
        auto work = DensityWork::start (output, density, rotation, distance, firstY + distance / 2, 1.0f, true, code);
        if (work == nullptr)
            return code;
        const int g = work->canvas.g;
        const auto& canvas = work->canvas;
        const auto* densityImage = work->turned.get();

        const int firstX = gridStart (4, g, moveX);
        const auto columns = canvas.cellsTouching (firstX, canvas.offX, canvas.width, 2);
        const auto rows = canvas.cellsTouching (firstY, canvas.offY, canvas.height, 2);
        const int half = g / 2;

        // Each column's lines, broken where the density image has no pixel, found side by side.
        std::vector<std::vector<std::unique_ptr<Stroke>>> columnLines ((size_t) columns.getLength());
        constexpr int columnsPerJob = 32;
        std::atomic<bool> cancelled { false };
        runSideBySide ((columns.getLength() + columnsPerJob - 1) / columnsPerJob, context, [&] (int job, RenderContext* own)
        {
            const int end = juce::jmin (columns.getEnd(), columns.getStart() + (job + 1) * columnsPerJob);
            for (int i = columns.getStart() + job * columnsPerJob; i < end; ++i)
            {
                if (RenderContext::isCancelled (own))
                {
                    cancelled = true;
                    return;
                }
                auto& found = columnLines[(size_t) (i - columns.getStart())];
                const int x = firstX + i * g;
                auto stroke = std::make_unique<Stroke>();
                for (int j = rows.getStart(); j < rows.getEnd(); ++j)
                {
                    const int y = firstY + j * g;
                    const int sx = x + half - canvas.offX, sy = y + half - canvas.offY;
                    const bool inside = sx >= 0 && sy >= 0 && sx < densityImage->getWidth() && sy < densityImage->getHeight();
                    const auto sample = inside ? densityImage->getPixelWord (sx, sy) : 0u;
                    if ((sample >> 24) != 0)
                    {
                        stroke->addPoint ({ (float) x, (float) y, 0.0f, juce::Colour (0xFF000000u),
                                            (float) g * (1.0f - brightnessOf (sample)) * 2.0f });
                    }
                    else if (stroke->getNumPoints() > 0)
                    {
                        found.push_back (std::move (stroke));
                        stroke = std::make_unique<Stroke>();
                    }
                }
                if (stroke->getNumPoints() > 0)
                    found.push_back (std::move (stroke));
                RenderContext::reportProgress (own, canvas.S / g + 8);
            }
        });
        if (cancelled || RenderContext::isCancelled (context))
            return KernelResult::ok;

        std::vector<const Stroke*> lines;
        for (auto& found : columnLines)
            for (auto& line : found)
                lines.push_back (line.get());

        // Each band of the pattern's rows draws, clipped to them, every line that reaches them.
        auto drawBand = [&] (juce::Graphics& into, juce::Point<int> origin, int top, int bottom, RenderContext* own)
        {
            for (size_t i = 0; i < lines.size(); ++i)
            {
                if (i % 64 == 0 && RenderContext::isCancelled (own))
                {
                    cancelled = true;
                    return;
                }
                drawLineInRows (into, *lines[i], origin, g, top, bottom);
            }
        };

        if (const auto shift = work->upright)
        {
            // Upright, the pattern meets the output pixel on pixel: each band of the output's
            // rows is drawn into a scratch as wide as the canvas (so a line crossing the
            // picture's side is cut where the canvas cuts it) and copied into place, opaque.
            std::atomic<bool> noMemory { false };
            runBandsSideBySide (output->getHeight(), bandRows, context, [&] (int top, int bottom, RenderContext* own)
            {
                XImage band (canvas.width, bottom - top, false);
                if (! band.hasData())
                {
                    noMemory = true;
                    return;
                }
                fillWith (band, opaqueWhite);
                {
                    BandGraphics into (band, 0, bottom - top);
                    drawBand (into.g, { canvas.offX, canvas.offY + shift->y + top }, 0, bottom - top, own);
                }
                for (int y = top; y < bottom; ++y)
                    std::copy_n (band.getLine (y - top) + shift->x, output->getWidth(), output->getLine (y));
            });
            if (noMemory)
                return KernelResult::noPixelMemory;
            if (cancelled || RenderContext::isCancelled (context))
                return KernelResult::ok;
            return finishInPlace (*output, density, mask, onBlack, context);
        }

        auto& pattern = *work->pattern;
        runBandsSideBySide (pattern.getHeight(), bandRows, context, [&] (int top, int bottom, RenderContext* own)
        {
            fillRows (pattern, opaqueWhite, top, bottom);
            BandGraphics band (pattern, top, bottom);
            drawBand (band.g, { canvas.offX, canvas.offY }, top, bottom, own);
        });
        if (cancelled || RenderContext::isCancelled (context))
            return KernelResult::ok;

        return finish (*output, pattern, canvas, density, mask, onBlack, context);
    }
}
