/*
 * Renders two image sources, a flat colour and seeded noise, and carries the undoable command that
 * edits the colour. The fill makes its image directly for the requested rectangle, while the noise
 * goes through processRequestedArea with a kernel callback. The command runs from
 * performFilterAction through a ColourChange, whose perform and undo both end in applyColour, so
 * doing and undoing write the property and invalidate the output in the same way.
 */
#include "filters/generators/FillGenerators.h"
#include "kernels/GeneratorKernels.h"
#include "foundation/QLMChooseColor.h"
#include "model/ProjectStateSaver.h"

namespace quill
{
    namespace
    {
        /** The colour change of "Edit Color" as an undoable step. */
        class ColourChange : public juce::UndoableAction
        {
        public:
            ColourChange (ColorGenerator& f, juce::Colour before, juce::Colour after)
                : filter (&f), oldColour (before), newColour (after) {}

            bool perform() override   { generator().applyColour (newColour); return true; }
            bool undo() override      { generator().applyColour (oldColour); return true; }
            int getSizeInUnits() override { return 1; }

        private:
            // The downcast holds because the constructor accepts nothing but a ColorGenerator,
            // although the pointer is kept as the base type.
            ColorGenerator& generator() const   { return static_cast<ColorGenerator&> (*filter); }

            GenericFilter::Ptr filter;
            juce::Colour oldColour, newColour;
        };
    }

    ColorGenerator::ColorGenerator (const juce::String& name, const juce::String& description)
        : BuiltInImageGenerator (name, description)
    {
        setCostFactor (0.3f);
        initialize();
    }

    void ColorGenerator::declareProperties()
    {
        declareImageSize();
        colour = declareColour ("Color", juce::Colour (0xffd3d3d3), "Puts a color selector");
    }

    int ColorGenerator::process (RenderContext* context)
    {
        if (passThrough (context))
        {
            RenderContext::reportProgress (context, 1);
            return 0;
        }

        // The fill needs no picture size: exactly the requested rectangle is made.
        const auto area = RenderContext::getArea (context);
        // The context's area wins, then the output size, then an empty rectangle. A request of 64
        // x 64 at (128, 0) gives a 64 x 64 image stored at that place; an empty one stores nothing
        // but still reports its unit.
        const auto rectangle = area.has_value() ? *area : computeOutputSize().value_or (juce::Rectangle<int>());
        if (! rectangle.isEmpty())
        {
            XImage image (rectangle.getWidth(), rectangle.getHeight(), true);
            fillImage (image, colour.value(), nullptr);
            storeResult (image, rectangle);
        }
        RenderContext::reportProgress (context, 1);
        return 0;
    }

    int ColorGenerator::getWorkPixelCount (const Area& area)
    {
        if (isGeneratorInputConnected())
            return 0;
        return area.has_value() ? 1 : 0;
    }

    int ColorGenerator::runKernelOnTestImage (XImage& test)
    {
        for (int i = 0; i < 10; ++i)
        {
            // The test image lends only its size. Each pass allocates and fills a fresh image as
            // process does, with a fixed grey so that the "Color" property has no influence.
            XImage image (test.getWidth(), test.getHeight(), true);
            fillImage (image, juce::Colour (0xff808080), nullptr);
        }
        return 10;
    }

    void ColorGenerator::getFilterActions (juce::Array<FilterActionEntry>& actions)
    {
        actions.add ({ "Edit Color", editColourAction, 1 });
    }

    bool ColorGenerator::performFilterAction (int actionId)
    {
        if (actionId != editColourAction)
            return false;

        const auto before = colour.value();
        auto chosen = before;
        // A cancelled dialog still answers true: the action was recognised, even though no undo
        // step is made.
        if (! QLMChooseColor::runModal (chosen))
            return true;

        const ProjectStateSaver change ("Edit Color");
        ProjectStateSaver::perform (new ColourChange (*this, before, chosen));
        return true;
    }

    void ColorGenerator::applyColour (juce::Colour chosen)
    {
        // Without a colour property the write is skipped, yet both invalidations still run.
        if (auto* p = colour.property())
            if (auto* value = p->asColourProperty())
                value->setValue (chosen);
        invalidateAll();
        invalidate();
    }

    //==============================================================================
    WhiteNoiseGenerator::WhiteNoiseGenerator (const juce::String& name, const juce::String& description)
        : BuiltInImageGenerator (name, description)
    {
        setCostFactor (0.6f);
        initialize();
    }

    void WhiteNoiseGenerator::declareProperties()
    {
        declareImageSize();
        grayscale = declareBool ("Grayscale", true);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    int WhiteNoiseGenerator::process (RenderContext* context)
    {
        const bool grey = grayscale.value();
        const int seed = seedValue.value();
        // The kernel is given the width of the whole picture, not of the tile, since a tile's
        // place in the noise sequence depends on the full row length.
        return processRequestedArea (context, noMargin, false,
                                     [&] (XImage& image, juce::Rectangle<int> picture, RenderContext* sub)
                                     { return whiteNoise (&image, grey, seed, picture.getWidth(), sub); });
    }

    int WhiteNoiseGenerator::runKernelOnTestImage (XImage& image)
    {
        const bool grey = grayscale.value();
        // The seed is fixed, but "Grayscale" keeps its current setting, so the test run measures
        // the mode in use.
        for (int i = 0; i < 10; ++i)
            whiteNoise (&image, grey, 7654, image.getWidth(), nullptr);
        return 10;
    }
}
