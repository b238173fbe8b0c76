#pragma once

#include "filters/BuiltInFilter.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quill
{
    // Filters that draw square or rectangular cells of the output, tile by tile.

    /** A frame mask of the output's size: a white border of "Thickness", black inside, with
        optionally rounded inner corners. The input only gives the tile to draw into. */
    class FrameTF : public BuiltInFilter
    {
    public:
        FrameTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;

        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle thickness;
        BoolHandle rounded;
        IntHandle radius;
    };

    /** Square cells of averaged colour on a grid anchored at the output's origin, separated by
        mortar of "Mortar size" percent of the cell. The tiles of a render share the cells'
        means: the first tile that meets a cell sums it, the others take its mean from a table
        the filter keeps until its output pin is next invalidated. */
    class MosaicTF : public BuiltInFilter
    {
    public:
        MosaicTF (const juce::String& name, const juce::String& description);
        /** "Input" (pulled by the kernel over the cells a request meets) and "Output". */
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;

        /** The cells of the area. */
        int getWorkPixelCount (const Area& area) override;
        float getRenderCost (const Area& area) override;

        int runKernelOnTestImage (XImage& image) override;

        /** The cell side at the render's scale: 1 when it scales below 2. */
        int cellSize();

        /** The cell side from which the tiles of a render share the cells' means (below it a
            tile sums the cells it meets itself: they seldom reach a neighbour). */
        static constexpr int sharedMeansFromSide = 8;

        /** The input pixels the filter has pulled (for tests: with shared means a render pulls
            each cell once, so its canvas once in all). */
        int64_t getPixelsPulled() const noexcept     { return pixelsPulled.load(); }

    private:
        /** The means of one render's cells, each summed once by the first tile that meets it. */
        class CellMeans;

        /** The table for a cell side over an output area while the output pin (output 0) has
            not been invalidated since it was made (any change of the input or of a setting
            invalidates it); null below the shared side or when too many cells for a table. */
        std::shared_ptr<CellMeans> cellMeansFor (OutputPin* output, int side, juce::Rectangle<int> canvas);

        /** Paints `painted` into the picture (which holds it) with the table's means, the squares
            clipped to `clip`: the cells no tile has summed yet are claimed, pulled and summed
            here; the cells already summed are painted first, then those another tile is summing
            as they come. 0 (also when cancelled: the picture is then unfinished), 1 when the
            input gave nothing. */
        int paintFromTable (CellMeans& table, juce::Rectangle<int> painted, juce::Rectangle<int> clip, XImage& picture,
                            float mortar, juce::Colour background, RenderContext* context);

        IntHandle mosaicSize, mortarSize;
        ColourHandle mortarColour;

        std::mutex tablesLock;
        std::vector<std::shared_ptr<CellMeans>> tables;
        std::atomic<int64_t> pixelsPulled { 0 };
    };
}
