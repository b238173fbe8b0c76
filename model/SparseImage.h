#pragma once

#include "foundation/ImageInterface.h"
#include "model/pins/OutputPin.h"
#include <vector>

namespace quill
{
    /** An image read at scattered places from an output pin: the pin's output area is divided into
        tiles of the render target's size, and a tile is computed through the pin the first time a
        pixel in it is read, then kept until the SparseImage goes.

        The tile size is taken once, when the image is built, so that the grid cannot change under
        the tiles already computed. Pixels come back as they are stored, premultiplied. One thread
        reads a SparseImage at a time (the filter computation that made it); the lock guards only
        the list of tile rectangles.
    */
    class SparseImage : public ImageInterface
    {
    public:
        /** A new image over the pin, or null when the pin is null or has no output area. Its tiles
            are of the render target's size, but no side longer than largestTileSide: a filter that
            builds one for each tile of a full-size render would otherwise take the whole picture
            out of the source's cache for every tile. */
        static std::unique_ptr<SparseImage> createForSource (OutputPin* source);

        /** The longest side of the tiles createForSource (pin) makes. */
        static constexpr int largestTileSide = 512;

        /** The same with a given tile size (a size of 0 or less takes the area's side). */
        static std::unique_ptr<SparseImage> createForSource (OutputPin* source, int tileWidth, int tileHeight);

        virtual ~SparseImage();

        /** Transparent black outside the bounds or where a tile could not be computed; else the
            stored, premultiplied word. */
        juce::Colour getPixelAt (int x, int y) const override;

        /** getPixelAt with x and y clamped into the image. */
        juce::Colour getPixelAtClamped (int x, int y) const override;

        int getWidth() const override  { return bounds.getWidth(); }
        int getHeight() const override { return bounds.getHeight(); }

        /** The rectangle of tile `index`, none past the end. */
        std::optional<juce::Rectangle<int>> getTileRect (int index) const;

        int getNumTiles() const;
        int getTileWidth() const noexcept  { return tileWidth; }
        int getTileHeight() const noexcept { return tileHeight; }

    private:
        SparseImage (OutputPin* source, juce::Rectangle<int> bounds, int tileWidth, int tileHeight);

        OutputPin::Ptr source;
        const juce::Rectangle<int> bounds;
        const int tileWidth, tileHeight, tilesPerRow;
        juce::CriticalSection lock;
        std::vector<juce::Rectangle<int>> tileRects;
        mutable std::vector<std::unique_ptr<XImage>> tileImages;
        mutable std::vector<const juce::uint32*> tilePixels;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SparseImage)
    };
}
