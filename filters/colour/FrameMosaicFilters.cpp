#include "filters/colour/FrameMosaicFilters.h"
#include "kernels/ColouringKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <thread>

namespace quill
{
    namespace
    {

        /** Lengths far beyond any canvas are cut, so that no coordinate overflows. */
        constexpr int longestLength = 1 << 20;
    }

    FrameTF::FrameTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setCostConstant (1.3f);
        setFailingAlgorithm ("Frame");
        initialize();
    }

    void FrameTF::declareProperties()
    {
        // Half the shorter side of a connected source; 100 otherwise (also for a source without
        // an area: the properties are always there, since processing reads them by index).
        int D = 100;
        if (const auto source = inputSourceArea (0); source.has_value() && ! source->isEmpty())
            D = juce::jmax (2, juce::jmin (source->getWidth(), source->getHeight()) / 2);

        thickness = declareInt ("Thickness", D / 10, 1, D - 1, {}, true);
        rounded = declareBool ("Rounded", false);
        radius = declareInt ("Radius", D / 10, 1, D - 1, {}, true);
        validateProperties();
    }

    bool FrameTF::validateProperties()
    {
        if (isInputConnected (0))
        {
            // The source's whole image has the size of its area; it is not rendered for this.
            const auto source = inputSourceArea (0);
            if (! source.has_value())
                return false;
            if (auto* t = thickness.property()->asIntProperty())
                t->setRange (t->getMinimum(), juce::jmin (source->getWidth(), source->getHeight()) / 2 - 1);
        }
        setVisible (radius.getIndex(), rounded.value());
        return true;
    }

    int FrameTF::process (RenderContext* context)
    {
        // The ranges follow the source (see validateProperties): the longest length bounds them.
        const int t = scaleToTargetInt (juce::jlimit (0, longestLength, thickness.raw()));
        const bool round = rounded.value();
        const int r = round ? scaleToTargetInt (juce::jlimit (0, longestLength, radius.raw())) : 0;

        auto* output = getOutputPin (0);
        const auto whole = output != nullptr ? output->getOutputArea() : Area();
        const auto canvas = whole.has_value() ? std::optional<juce::Point<int>> ({ whole->getWidth(), whole->getHeight() }) : std::nullopt;

        return processInPlace (context, [&] (XImage& image, RenderContext* c)
        {
            return drawFrame (&image, canvas, t, round, r, c);
        });
    }

    int FrameTF::runKernelOnTestImage (XImage& image)
    {
        const int t = juce::jlimit (0, longestLength, thickness.raw());
        const bool round = rounded.value();
        const int r = round ? juce::jlimit (0, longestLength, radius.raw()) : 0;
        for (int i = 0; i < 10; ++i)
            drawFrame (&image, std::nullopt, t, round, r, nullptr);
        return 10;
    }

    //==============================================================================
    MosaicTF::MosaicTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("MosaicTF");
        initialize();
    }

    void MosaicTF::createPins()
    {
        addImageInput ("Input", InputPull::byKernel);
        addImageOutput ("Output");
    }

    void MosaicTF::declareProperties()
    {
        mosaicSize = declareInt ("Mosaic size", 20, 2, 100, {}, true);
        mortarSize = declareInt ("Mortar size", 10, 0, 99);
        mortarColour = declareColour ("Mortar color", juce::Colour (0xffd3d3d3), "Specifies the color of mortar");
    }

    int MosaicTF::cellSize()
    {
        const int s = mosaicSize.scaled();
        return s < 2 ? 1 : s;
    }

    //==============================================================================
    class MosaicTF::CellMeans
    {
    public:
        enum : std::uint8_t { unsummed, summing, summed };

        CellMeans (juce::uint64 invalidations, int cellSide, juce::Rectangle<int> area, int firstColumn, int firstRow,
                   int columns, int rows)
            : generation (invalidations), side (cellSide), canvas (area), firstX (firstColumn), firstY (firstRow),
              across (columns), down (rows), states (new std::atomic<std::uint8_t>[(size_t) columns * (size_t) rows]()),
              colours ((size_t) columns * (size_t) rows)
        {
        }

        static int floorDiv (int v, int d) noexcept     { return v >= 0 ? v / d : -(int) (((int64_t) d - 1 - v) / d); }

        int column (int x) const noexcept   { return floorDiv (x, side) - firstX; }
        int row (int y) const noexcept      { return floorDiv (y, side) - firstY; }

        std::atomic<std::uint8_t>& state (int cx, int cy) const noexcept     { return states[index (cx, cy)]; }

        bool claim (int cx, int cy) noexcept
        {
            auto expected = (std::uint8_t) unsummed;
            return state (cx, cy).compare_exchange_strong (expected, (std::uint8_t) summing, std::memory_order_acq_rel);
        }

        /** The mean, visible to every thread that then sees the cell summed. */
        void publish (int cx, int cy, juce::Colour mean) noexcept
        {
            colours[index (cx, cy)] = mean;
            state (cx, cy).store (summed, std::memory_order_release);
        }

        juce::Colour mean (int cx, int cy) const noexcept   { return colours[index (cx, cy)]; }

        /** The canvas pixels of the cells (cx0, cy0) .. (cx1, cy1), clipped to the canvas. */
        juce::Rectangle<int> pixelsOf (int cx0, int cy0, int cx1, int cy1) const noexcept
        {
            const auto left = (int64_t) (firstX + cx0) * side, top = (int64_t) (firstY + cy0) * side;
            const auto right = (int64_t) (firstX + cx1 + 1) * side, bottom = (int64_t) (firstY + cy1 + 1) * side;
            const auto clip = [] (int64_t v, int lo, int hi) { return (int) juce::jlimit ((int64_t) lo, (int64_t) hi, v); };
            return juce::Rectangle<int>::leftTopRightBottom (clip (left, canvas.getX(), canvas.getRight()),
                                                             clip (top, canvas.getY(), canvas.getBottom()),
                                                             clip (right, canvas.getX(), canvas.getRight()),
                                                             clip (bottom, canvas.getY(), canvas.getBottom()));
        }

        /** Wakes the tiles waiting for cells (after cells were summed or given back); nothing
            to do while none waits, which is most of the time. */
        void wake()
        {
            std::atomic_thread_fence (std::memory_order_seq_cst);
            if (waiters.load() == 0)
                return;
            {
                const std::lock_guard<std::mutex> guard (lock);
            }
            changed.notify_all();
        }

        /** Returns once `ready` holds: a few turns given to other threads first (a neighbour's
            cells are usually summed within microseconds), then asleep until woken. */
        template <typename Predicate>
        void waitUntil (Predicate&& ready)
        {
            for (int turn = 0; turn < 100; ++turn)
            {
                if (ready())
                    return;
                std::this_thread::yield();
            }
            std::unique_lock<std::mutex> guard (lock);
            waiters.fetch_add (1);
            std::atomic_thread_fence (std::memory_order_seq_cst);
            changed.wait (guard, ready);
            waiters.fetch_sub (1);
        }

        const juce::uint64 generation;
        const int side;
        const juce::Rectangle<int> canvas;

    private:
        size_t index (int cx, int cy) const noexcept     { return (size_t) cy * (size_t) across + (size_t) cx; }

        const int firstX, firstY, across, down;
        std::unique_ptr<std::atomic<std::uint8_t>[]> states;
        std::vector<juce::Colour> colours;
        std::mutex lock;
        std::condition_variable changed;
        std::atomic<int> waiters { 0 };
    };

    std::shared_ptr<MosaicTF::CellMeans> MosaicTF::cellMeansFor (OutputPin* output, int side, juce::Rectangle<int> canvas)
    {
        auto* pin = dynamic_cast<ImageOutputPin*> (output);
        if (pin == nullptr || side < sharedMeansFromSide || canvas.isEmpty())
            return nullptr;

        const auto generation = pin->getInvalidationCount();
        const std::lock_guard<std::mutex> guard (tablesLock);
        tables.erase (std::remove_if (tables.begin(), tables.end(), [generation] (const auto& t) { return t->generation != generation; }),
                      tables.end());
        for (auto& t : tables)
            if (t->side == side && t->canvas == canvas)
                return t;

        // A table of a few bytes a cell; a picture of very many cells sums them tile by tile.
        const int firstX = CellMeans::floorDiv (canvas.getX(), side), firstY = CellMeans::floorDiv (canvas.getY(), side);
        const int across = CellMeans::floorDiv (canvas.getRight() - 1, side) - firstX + 1;
        const int down = CellMeans::floorDiv (canvas.getBottom() - 1, side) - firstY + 1;
        if ((int64_t) across * down > (int64_t) 1 << 22)
            return nullptr;

        if (tables.size() >= 2)   // renders at two scales at once keep a table each
            tables.erase (tables.begin());
        tables.push_back (std::make_shared<CellMeans> (generation, side, canvas, firstX, firstY, across, down));
        return tables.back();
    }

    int MosaicTF::paintFromTable (CellMeans& table, juce::Rectangle<int> painted, juce::Rectangle<int> clip, XImage& picture,
                                  float mortar, juce::Colour background, RenderContext* context)
    {
        const int cx0 = table.column (painted.getX()), cx1 = table.column (painted.getRight() - 1);
        const int cy0 = table.row (painted.getY()), cy1 = table.row (painted.getBottom() - 1);
        const int across = cx1 - cx0 + 1, down = cy1 - cy0 + 1;
        const size_t count = (size_t) across * (size_t) down;
        constexpr int cancelled = -1;

        std::vector<char> claimed (count), drawn (count);
        std::vector<juce::Colour> sums, batch (count);
        const auto stateOf = [&] (size_t i)
        {
            return table.state (cx0 + (int) (i % (size_t) across), cy0 + (int) (i / (size_t) across)).load (std::memory_order_acquire);
        };

        // The cells of a column that reaches past the painted area on the left or right: the
        // tile beside meets them too and is likely to start while this one sums.
        const auto sharedAcross = [&] (int cx)
        {
            const auto cell = table.pixelsOf (cx0 + cx, cy0, cx0 + cx, cy0);
            return (cx == 0 && cell.getX() < painted.getX()) || (cx == across - 1 && cell.getRight() > painted.getRight());
        };

        // The cells this tile claimed, pulled as rectangles of whole cells (runs of a cell row,
        // joined with the same runs of the rows below) and summed, those shared across first;
        // each mean is the one a tile pulling all its cells would find (integer sums over the
        // cell's pixels in the canvas).
        const auto sumClaimed = [&]
        {
            struct Run { int a, b, top, bottom; };
            std::vector<Run> runs;
            for (const bool shared : { true, false })
            {
                const auto first = runs.size();
                for (int cy = 0; cy < down; ++cy)
                    for (int cx = 0; cx < across;)
                    {
                        const auto inRun = [&] (int x) { return claimed[(size_t) (cy * across + x)] && sharedAcross (x) == shared; };
                        if (! inRun (cx))
                        {
                            ++cx;
                            continue;
                        }
                        const int a = cx;
                        while (cx < across && inRun (cx))
                            ++cx;
                        const int b = cx - 1;
                        auto joined = std::find_if (runs.begin() + (std::ptrdiff_t) first, runs.end(),
                                                    [&] (const Run& r) { return r.a == a && r.b == b && r.bottom == cy; });
                        if (joined != runs.end())
                            joined->bottom = cy + 1;
                        else
                            runs.push_back ({ a, b, cy, cy + 1 });
                    }
            }

            for (const auto& r : runs)
            {
                const auto rect = table.pixelsOf (cx0 + r.a, cy0 + r.top, cx0 + r.b, cy0 + r.bottom - 1);
                pixelsPulled += (int64_t) rect.getWidth() * rect.getHeight();
                auto source = pullInput (0, rect);
                if (source == nullptr)
                    return (int) noImage;
                if (const int code = mosaicMeans (*source, rect, rect, table.side, sums, context); code != 0)
                    return code;
                if (sums.size() != (size_t) (r.b - r.a + 1) * (size_t) (r.bottom - r.top))
                    return cancelled;
                for (int cy = r.top, i = 0; cy < r.bottom; ++cy)
                    for (int cx = r.a; cx <= r.b; ++cx)
                        table.publish (cx0 + cx, cy0 + cy, sums[(size_t) i++]);
                table.wake();
            }
            return 0;
        };

        // Claims the cells not drawn that no tile has claimed, and sums them.
        const auto claimAndSum = [&]
        {
            bool any = false;
            for (size_t i = 0; i < count; ++i)
            {
                const bool mine = ! drawn[i] && table.claim (cx0 + (int) (i % (size_t) across), cy0 + (int) (i / (size_t) across));
                claimed[i] = mine ? 1 : 0;
                any = any || mine;
            }
            if (! any)
                return 0;

            // Cells claimed and not summed go back (on a failure, a cancel or a throw), so that
            // a tile waiting for them sums them itself instead of waiting for ever.
            const auto giveBack = [&]
            {
                for (size_t i = 0; i < count; ++i)
                    if (claimed[i])
                    {
                        auto expected = (std::uint8_t) CellMeans::summing;
                        table.state (cx0 + (int) (i % (size_t) across), cy0 + (int) (i / (size_t) across))
                            .compare_exchange_strong (expected, (std::uint8_t) CellMeans::unsummed);
                    }
                table.wake();
            };
            int code = 0;
            try
            {
                code = sumClaimed();
            }
            catch (...)
            {
                giveBack();
                throw;
            }
            if (code != 0)
                giveBack();
            else
                table.wake();
            return code;
        };

        // Paints the summed cells not drawn yet (the squares of two cells never share a pixel,
        // so the order of the cells does not change a byte); true when every cell is drawn.
        const auto paintSummed = [&] (bool first)
        {
            bool all = true, any = false;
            for (size_t i = 0; i < count; ++i)
            {
                batch[i] = juce::Colour();
                if (drawn[i])
                    continue;
                if (stateOf (i) == CellMeans::summed)
                {
                    batch[i] = table.mean (cx0 + (int) (i % (size_t) across), cy0 + (int) (i / (size_t) across));
                    drawn[i] = 1;
                    any = true;
                }
                else
                {
                    all = false;
                }
            }
            if (first || any)
                mosaicPaint (picture, painted, clip, table.side, batch.data(), mortar, background, first, context);
            return all;
        };

        if (const int code = claimAndSum(); code != 0)
            return code == cancelled ? 0 : code;
        bool all = paintSummed (true);
        while (! all)
        {
            if (RenderContext::isCancelled (context))
                return 0;
            // Until a cell not drawn is summed, or given back by a tile that could not sum it.
            table.waitUntil ([&]
            {
                for (size_t i = 0; i < count; ++i)
                    if (! drawn[i] && stateOf (i) != CellMeans::summing)
                        return true;
                return false;
            });
            if (const int code = claimAndSum(); code != 0)
                return code == cancelled ? 0 : code;
            all = paintSummed (false);
        }
        return 0;
    }

    int MosaicTF::process (RenderContext* context)
    {
        const int s = cellSize();
        const float mortar = (float) mortarSize.value();
        const auto colour = mortarColour.value();
        // The kernel asks for the cells the request meets (no more: a margin of a whole cell on
        // each side would read and copy up to four times the tile) and paints the request alone,
        // so nothing is cut out afterwards. With cells of some size the means are shared: the
        // tiles that meet a cell sum it once between them and pull only the cells no tile has
        // summed yet.
        return processFrame (context, FrameSteps(), [&] (FilterWork& work)
        {
            const auto cells = getRequiredArea (work.area, s + 1).getIntersection (mosaicCellsAround (work.area, s));
            // A request reaching past the output is transparent there, as the cut of a larger
            // picture would leave it.
            auto* output = getOutputPin (0);
            const auto whole = output != nullptr ? output->getOutputArea() : Area();
            const auto painted = whole.has_value() ? work.area.getIntersection (*whole) : work.area;
            const auto table = ! cells.isEmpty() && whole.has_value() && ! painted.isEmpty() ? cellMeansFor (output, s, *whole) : nullptr;

            std::unique_ptr<XImage> picture;
            if (table != nullptr)
            {
                picture = std::make_unique<XImage> (painted.getWidth(), painted.getHeight(), false);
                // The squares are clipped to the rectangle a tile pulling its cells would have.
                if (const int code = paintFromTable (*table, painted, cells, *picture, mortar, colour, work.context); code != 0)
                {
                    if (code != noImage)
                        return code;
                    work.stop (noImage);
                    return 0;
                }
            }
            else
            {
                pixelsPulled += (int64_t) cells.getWidth() * cells.getHeight();
                auto source = pullInput (0, cells);
                if (source == nullptr)
                {
                    work.stop (noImage);
                    return 0;
                }
                picture = std::make_unique<XImage> (painted.getWidth(), painted.getHeight(), false);
                if (const int code = mosaicInto (*source, cells, *picture, painted, s, mortar, colour, work.context); code != 0)
                    return code;
            }
            work.result = painted == work.area ? std::move (picture) : cropImageToArea (work.context, picture.get(), painted, work.area);
            return 0;
        });
    }

    int MosaicTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;
        const int s = cellSize();
        return ((area->getHeight() + s - 1) / s) * ((area->getWidth() + s - 1) / s);
    }

    float MosaicTF::getRenderCost (const Area& area)
    {
        return GenericFilter::getRenderCost (area) * (128.0f / (float) cellSize());
    }

    int MosaicTF::runKernelOnTestImage (XImage& image)
    {
        const int s = cellSize();
        const float mortar = (float) mortarSize.value();
        const auto colour = mortarColour.value();
        for (int i = 0; i < 10; ++i)
            mosaic (&image, s, mortar, colour, nullptr);
        return 10;
    }
}
