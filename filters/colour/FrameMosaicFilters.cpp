#include "filters/colour/FrameMosaicFilters.h"
#include "kernels/ColouringKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include <cmath>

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

    int FrameTF::runOnTestImage (XImage& image)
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

    int MosaicTF::process (RenderContext* context)
    {
        const int s = cellSize();
        const float mortar = (float) mortarSize.value();
        const auto colour = mortarColour.value();
        // The kernel asks for the cells the request meets (no more: a margin of a whole cell on
        // each side would read and copy up to four times the tile) and paints the request alone,
        // so nothing is cut out afterwards.
        return processFrame (context, FrameSteps(), [&] (FilterWork& work)
        {
            const auto cells = getRequiredArea (work.area, s + 1).getIntersection (mosaicCellsAround (work.area, s));
            auto source = pullInput (0, cells);
            if (source == nullptr)
            {
                work.stop (noImage);
                return 0;
            }
            // A request reaching past the output is transparent there, as the cut of a larger
            // picture would leave it.
            auto* output = getOutputPin (0);
            const auto whole = output != nullptr ? output->getOutputArea() : Area();
            const auto painted = whole.has_value() ? work.area.getIntersection (*whole) : work.area;
            auto picture = std::make_unique<XImage> (painted.getWidth(), painted.getHeight(), false);
            if (const int code = mosaicInto (*source, cells, *picture, painted, s, mortar, colour, work.context); code != 0)
                return code;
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

    int MosaicTF::runOnTestImage (XImage& image)
    {
        const int s = cellSize();
        const float mortar = (float) mortarSize.value();
        const auto colour = mortarColour.value();
        for (int i = 0; i < 10; ++i)
            mosaic (&image, s, mortar, colour, nullptr);
        return 10;
    }
}
