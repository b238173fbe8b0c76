/*
 * Cuts a render job's area into tiles, puts them in a configured order and hands them out through
 * a locked list. createRenderOrder picks the tile size and one append method, and each of those
 * rests on gridTiles, which fixes the cells and clips them at the right and bottom edges. The
 * spiral and random orders rearrange that grid, while stripes and auto first choose another cell
 * size. The settings are read at construction; afterwards the setters change the atomic members
 * and write to the store.
 */
#include "graph/RenderOrderGenerator.h"
#include "graph/RenderTargetContext.h"
#include "core/AppProperties.h"
#include "kernels/SideBySide.h"
#include <atomic>

namespace quill
{
    //==============================================================================
    void RenderTileList::add (juce::Rectangle<int> tile)
    {
        const juce::ScopedLock sl (lock);
        tiles.push_back (tile);
    }

    // Advances an index instead of erasing the front, so a take does not shift the tiles behind
    // it. On false, tile is left as it was.
    bool RenderTileList::takeFirst (juce::Rectangle<int>& tile)
    {
        const juce::ScopedLock sl (lock);
        if (first >= tiles.size())
            return false;
        tile = tiles[first++];
        // Once the last tile is gone the storage is emptied and the index returns to 0, so tiles
        // added later start a fresh list and taken ones don't pile up.
        if (first == tiles.size())
        {
            tiles.clear();
            first = 0;
        }
        return true;
    }

    int RenderTileList::size() const
    {
        const juce::ScopedLock sl (lock);
        return (int) (tiles.size() - first);
    }

    // index counts from the first tile not yet taken: after two takes, index 0 is the third tile
    // added. An index out of range gives an empty rectangle; a negative one wraps in the cast, but
    // the index >= 0 test rejects it before tiles is read.
    juce::Rectangle<int> RenderTileList::operator[] (int index) const
    {
        const juce::ScopedLock sl (lock);
        const size_t i = first + (size_t) index;
        return index >= 0 && i < tiles.size() ? tiles[i] : juce::Rectangle<int>();
    }

    // The copy starts at first, so tiles already taken are left out.
    std::vector<juce::Rectangle<int>> RenderTileList::getTiles() const
    {
        const juce::ScopedLock sl (lock);
        return { tiles.begin() + (std::ptrdiff_t) first, tiles.end() };
    }

    void RenderTileList::clear()
    {
        const juce::ScopedLock sl (lock);
        tiles.clear();
        first = 0;
    }

    //==============================================================================
    namespace
    {
        // A stored size below 1 would never advance the tiling loops.
        int atLeastOne (int value) noexcept { return juce::jmax (1, value); }

        /** The job's grid of tw x th cells, row by row, clipped to the job. */
        std::vector<juce::Rectangle<int>> gridTiles (int width, int height, int tw, int th)
        {
            std::vector<juce::Rectangle<int>> grid;
            tw = atLeastOne (tw);
            th = atLeastOne (th);

            // The 64-bit counters keep the steps from overflowing when a job or tile size is near
            // the int limit. A job of 1000 x 300 in cells of 256 x 256 gives 4 columns, the last
            // 232 wide, and 2 rows, the last 44 high. A width or height of 0 or less gives an
            // empty grid.
            for (juce::int64 y = 0; y < height; y += th)
                for (juce::int64 x = 0; x < width; x += tw)
                {
                    const int w = (int) juce::jmin<juce::int64> (tw, width - x);
                    const int h = (int) juce::jmin<juce::int64> (th, height - y);
                    if (w > 0 && h > 0)
                        grid.push_back ({ (int) x, (int) y, w, h });
                }

            return grid;
        }
    }

    RenderOrderGenerator::RenderOrderGenerator()
    {
        previewHeight = atLeastOne (AppSettings::getInt (previewHeightKey, 256));
        previewWidth  = atLeastOne (AppSettings::getInt (previewWidthKey, 256));
        finalHeight   = atLeastOne (AppSettings::getInt (finalHeightKey, 1024));
        finalWidth    = atLeastOne (AppSettings::getInt (finalWidthKey, 1024));
        algorithm     = AppSettings::getInt (algorithmKey, automatic);
        numThreads    = AppSettings::getInt (numThreadsKey, juce::SystemStats::getNumCpus());
        setSideBySideThreads (numThreads);   // the whole-picture stages use as many threads as the tiles
    }

    RenderOrderGenerator::~RenderOrderGenerator() = default;

    // Either condition is enough: a final render, or a scale above 0.8. The scale is asked for
    // when no query is installed or the query says no.
    bool RenderOrderGenerator::useFinalSize() const
    {
        if (auto* query = FinalRenderQuery::get())
            if (query->isFinalRender())
                return true;

        return DefaultRenderTargetContext().getScale() > 0.8f;
    }

    int RenderOrderGenerator::getTileWidth() const   { return useFinalSize() ? getFinalTileWidth() : getPreviewTileWidth(); }
    int RenderOrderGenerator::getTileHeight() const  { return useFinalSize() ? getFinalTileHeight() : getPreviewTileHeight(); }

    // A value below 128 leaves the running size alone but still reaches the store, where the next
    // constructor reads it with a lower limit of 1. The other three size setters work alike.
    void RenderOrderGenerator::setPreviewTileWidth (int value)
    {
        if (value >= 128)
            previewWidth = value;
        AppSettings::set (previewWidthKey, value);
    }

    void RenderOrderGenerator::setPreviewTileHeight (int value)
    {
        if (value >= 128)
            previewHeight = value;
        AppSettings::set (previewHeightKey, value);
    }

    void RenderOrderGenerator::setFinalTileWidth (int value)
    {
        if (value >= 128)
            finalWidth = value;
        AppSettings::set (finalWidthKey, value);
    }

    void RenderOrderGenerator::setFinalTileHeight (int value)
    {
        if (value >= 128)
            finalHeight = value;
        AppSettings::set (finalHeightKey, value);
    }

    void RenderOrderGenerator::setAlgorithm (int value)
    {
        algorithm = value;
        AppSettings::set (algorithmKey, value);
    }

    void RenderOrderGenerator::setNumThreads (int value)
    {
        numThreads = value;
        setSideBySideThreads (value);
        AppSettings::set (numThreadsKey, value);
    }

    juce::String RenderOrderGenerator::getAlgorithmLabel (int value)
    {
        switch (value)
        {
            case linear:    return "Linear";
            case spiral:    return "Spiral";
            case random:    return "Random";
            case stripes:   return "Stripes";
            case automatic: return "Auto";
            default:        return {};
        }
    }

    void RenderOrderGenerator::createRenderOrder (int width, int height, RenderTileList& tiles) const
    {
        // The automatic order ignores this size and derives its own from the job and the processor
        // count.
        const int tw = getTileWidth();
        const int th = getTileHeight();

        switch (getAlgorithm())
        {
            case linear:    appendLinear (width, height, tw, th, tiles); break;
            case spiral:    appendSpiral (width, height, tw, th, tiles); break;
            case random:    appendRandom (width, height, tw, th, tiles); break;
            case stripes:   appendStripes (width, height, tw, th, tiles); break;
            case automatic: appendAuto (width, height, juce::SystemStats::getNumCpus(), tiles); break;
            default:        break;
        }
    }

    //==============================================================================
    void RenderOrderGenerator::appendLinear (int width, int height, int tw, int th, RenderTileList& tiles)
    {
        for (auto& tile : gridTiles (width, height, tw, th))
            tiles.add (tile);
    }

    void RenderOrderGenerator::appendSpiral (int width, int height, int tw, int th, RenderTileList& tiles)
    {
        // Raised to 1 here as well as in gridTiles, because the divisions and ring steps below use
        // these values and must match the cells of the grid.
        tw = atLeastOne (tw);
        th = atLeastOne (th);
        const auto grid = gridTiles (width, height, tw, th);
        if (grid.empty())
            return;

        // The start tile: the first whose centre is nearest to the job's centre.
        const float cx = (float) (width / 2), cy = (float) (height / 2);
        size_t best = 0;
        float bestDistance = 0.0f;
        for (size_t i = 0; i < grid.size(); ++i)
        {
            const auto& t = grid[i];
            const float dx = (float) (t.getX() + t.getWidth() / 2) - cx;
            const float dy = (float) (t.getY() + t.getHeight() / 2) - cy;
            const float distance = dx * dx + dy * dy;
            // The strict comparison keeps the earliest tile on a tie. For 512 x 512 in cells of
            // 256 x 256 all four centres are equally far away, so the spiral starts at the top
            // left tile.
            if (i == 0 || distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }

        tiles.add (grid[best]);
        const juce::int64 sx = grid[best].getX(), sy = grid[best].getY();

        // Rounded up, so a clipped last column or row counts as a whole one.
        const juce::int64 cols = (width + (juce::int64) tw - 1) / tw;
        const juce::int64 rows = (height + (juce::int64) th - 1) / th;

        // Enough rings to reach the farthest tile from the start. Half the grid (plus one) falls
        // short when the nearest tile lies off the middle (an even count of rows whose two middle
        // tiles tie, or a short last row), which would leave tiles out of the render.
        const juce::int64 startCol = sx / tw, startRow = sy / th;
        const juce::int64 reach = juce::jmax (juce::jmax (startCol, cols - 1 - startCol),
                                              juce::jmax (startRow, rows - 1 - startRow));
        // With cells 256 high and a height of 513 there are 3 rows; the first two tie, so the
        // start is row 0 and reach is 2. Half the grid would give 3 / 2 + 1 = 2 and stop after
        // ring 1, missing row 2; reach + 1 = 3 includes ring 2.
        const juce::int64 rings = juce::jmax (juce::jmax (cols / 2 + 1, rows / 2 + 1), reach + 1);

        // cx and cy pick the ring's corner where a side begins, dx and dy the direction walked
        // from it. The sides run down the right, left along the bottom, up the left and right
        // along the top.
        struct Side { int cx, cy, dx, dy; };
        static constexpr Side sides[] = { { 1, -1, 0, 1 }, { 1, 1, -1, 0 }, { -1, 1, 0, -1 }, { -1, -1, 1, 0 } };

        // Ring i has four sides of 2 * i cells. j starts at 1, so each side skips its first corner
        // and ends on the next one, and no corner is added twice. Ring 1 begins with the start
        // tile's right neighbour and closes at its upper right one.
        for (juce::int64 i = 1; i < rings; ++i)
            for (auto& side : sides)
                for (juce::int64 j = 1; j <= 2 * i; ++j)
                {
                    const juce::int64 px = sx + (j * side.dx + i * side.cx) * tw;
                    const juce::int64 py = sy + (j * side.dy + i * side.cy) * th;
                    // Rings run past the job's edges when the start is off centre or the grid
                    // isn't square; cells wholly outside are skipped.
                    if (px + tw <= 0 || py + th <= 0 || px >= width || py >= height)
                        continue;

                    // The grid tile at that corner: the row-by-row list holds cols tiles a row.
                    const juce::int64 col = juce::jmax<juce::int64> (0, px) / tw;
                    const juce::int64 row = juce::jmax<juce::int64> (0, py) / th;
                    tiles.add (grid[(size_t) (row * cols + col)]);
                }
    }

    void RenderOrderGenerator::appendRandom (int width, int height, int tw, int th, RenderTileList& tiles)
    {
        auto remaining = gridTiles (width, height, tw, th);

        while (! remaining.empty())
        {
            // A generator seeded from the clock for every draw.
            juce::Random random (juce::Time::currentTimeMillis());
            // Masking off the sign bit keeps the number non-negative before the remainder is
            // taken, so k is a valid index.
            const auto k = (size_t) (random.nextInt() & 0x7fffffff) % remaining.size();
            tiles.add (remaining[k]);
            // Removing the drawn tile makes the result a permutation: no tile comes twice, and the
            // loop ends when none is left.
            remaining.erase (remaining.begin() + (std::ptrdiff_t) k);
        }
    }

    // A 1920 x 1080 job with tw 256 becomes 8 full-height columns, the last 128 wide. A square job
    // takes the other branch and gets full-width rows.
    void RenderOrderGenerator::appendStripes (int width, int height, int tw, int th, RenderTileList& tiles)
    {
        if (height < width)
            appendLinear (width, height, tw, juce::jmax (1, height), tiles);
        else
            appendLinear (width, height, juce::jmax (1, width), th, tiles);
    }

    void RenderOrderGenerator::appendAuto (int width, int height, int processors, RenderTileList& tiles)
    {
        int c, r;
        if (processors >= 1 && processors <= 4)       { c = 2; r = 2; }
        else if (processors == 5 || processors == 6)  { c = 3; r = 2; }
        else if (processors == 7 || processors == 8)  { c = 4; r = 2; }
        else if (processors >= 9 && processors <= 12) { c = 4; r = 3; }
        else if (processors >= 13 && processors <= 16){ c = 4; r = 4; }
        else                                          { c = 8; r = 4; }

        // c and r are chosen for a wide job; a tall or square one swaps them to have the larger
        // count along its height.
        if (width <= height)
            std::swap (c, r);

        // The + 1 keeps the division's remainder from becoming an extra sliver: 1922 / 4 is 480,
        // which would leave a fifth column of 2 pixels, while 481 gives four. The limits of 200
        // and 1024 come last, so a small job gets fewer blocks than c x r and a large one more.
        const int bw = juce::jmin (1024, juce::jmax (200, width / c + 1));
        const int bh = juce::jmin (1024, juce::jmax (200, height / r + 1));
        appendLinear (width, height, bw, bh, tiles);
    }
}
