/*
 * Cuts a pin's output area into a fixed grid of tiles and computes a tile when one of its pixels
 * is first read. The factories settle the tile size and turn away a pin without an area; the
 * constructor then lays the grid row by row and gives the three per-tile lists the same length, so
 * that one index serves them all. getPixelAt turns a position into that index, asks the pin for
 * the tile if it is not there yet, and keeps the image for later reads.
 */
#include "model/SparseImage.h"
#include "model/filter/GenericFilter.h"
#include <algorithm>

namespace quill
{
    std::unique_ptr<SparseImage> SparseImage::createForSource (OutputPin* source)
    {
        if (source == nullptr)
            return {};

        int w = 0, h = 0;

        if (auto* owner = source->getOwner())
            owner->getTargetSize (w, h);

        // No target: the whole area, as far as the bound (a larger tile is cut to the area).
        const auto side = [] (int target) { return target > 0 ? std::min (target, largestTileSide) : largestTileSide; };
        // A target of 1920 x 300 gives tiles of 512 x 300; a target of 0 x 0 gives 512 x 512.
        return createForSource (source, side (w), side (h));
    }

    std::unique_ptr<SparseImage> SparseImage::createForSource (OutputPin* source, int tw, int th)
    {
        if (source == nullptr)
            return {};

        auto area = source->getOutputArea();

        if (! area.has_value())
            return {};

        // Without a target there is no tile size: the whole area is one tile.
        if (tw <= 0) tw = std::max (1, area->getWidth());
        if (th <= 0) th = std::max (1, area->getHeight());

        return std::unique_ptr<SparseImage> (new SparseImage (source, *area, tw, th));
    }

    // tilesPerRow rounds up so that it agrees with the steps of the inner loop: an area 1025 wide
    // with tiles of 512 has (1025 - 1) / 512 + 1 = 3 per row, the last one 1 pixel wide.
    // getPixelAt relies on this match to find a tile.
    SparseImage::SparseImage (OutputPin* s, juce::Rectangle<int> b, int tw, int th)
        : source (s), bounds (b), tileWidth (tw), tileHeight (th),
          tilesPerRow (b.getWidth() > 0 ? (b.getWidth() - 1) / tw + 1 : 0)
    {
        const auto W = bounds.getWidth(), H = bounds.getHeight();

        // The grid starts at (0, 0), not at the area's origin; callers' areas start there.
        for (int ty = 0; ty < H; ty += tileHeight)
            for (int tx = 0; tx < W; tx += tileWidth)
            {
                const juce::ScopedLock sl (lock);
                tileRects.emplace_back (tx, ty, std::min (tileWidth, W - tx), std::min (tileHeight, H - ty));
            }

        tileImages.resize (tileRects.size());
        tilePixels.resize (tileRects.size(), nullptr);
    }

    SparseImage::~SparseImage()
    {
        const juce::ScopedLock sl (lock);
        tileRects.clear();
    }

    std::optional<juce::Rectangle<int>> SparseImage::getTileRect (int index) const
    {
        const juce::ScopedLock sl (lock);

        if (index < 0 || index >= (int) tileRects.size())
            return {};

        return tileRects[(size_t) index];
    }

    int SparseImage::getNumTiles() const
    {
        const juce::ScopedLock sl (lock);
        return (int) tileRects.size();
    }

    juce::Colour SparseImage::getPixelAt (int x, int y) const
    {
        if (x < bounds.getX() || y < bounds.getY() || x >= bounds.getX() + bounds.getWidth() || y >= bounds.getY() + bounds.getHeight())
            return {};

        // With tiles of 512 x 512 and 3 per row, (600, 700) is in column 1 of row 1, so index 1 +
        // 1 x 3 = 4; inside that tile it is (88, 188).
        auto index = (size_t) ((x / tileWidth) + (y / tileHeight) * tilesPerRow);

        if (index >= tilePixels.size())
            return {};

        if (tilePixels[index] == nullptr)
        {
            auto rect = getTileRect ((int) index);

            if (! rect.has_value())
                return {};

            tileImages[index] = source->getResult (*rect);

            if (tileImages[index] == nullptr || ! tileImages[index]->hasData())
                return {};   // a later read asks again

            // The pointer belongs to the image in tileImages and marks the tile as computed, so it
            // is set only after the data has been checked.
            tilePixels[index] = reinterpret_cast<const juce::uint32*> (tileImages[index]->getPixelData());
        }

        // The source should answer exactly the tile; a smaller answer is read only where it has pixels.
        auto& image = *tileImages[index];
        auto cx = x % tileWidth, cy = y % tileHeight;

        if (cx >= image.getWidth() || cy >= image.getHeight())
            return {};

        return juce::Colour (image.getLine (cy)[cx]);
    }

    juce::Colour SparseImage::getPixelAtClamped (int x, int y) const
    {
        return getPixelAt (juce::jlimit (0, std::max (0, bounds.getWidth() - 1), x),
                           juce::jlimit (0, std::max (0, bounds.getHeight() - 1), y));
    }
}
