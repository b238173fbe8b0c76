/*
 * Draws four procedural textures through one shared path. The base class handles rendering and
 * test runs, and both call the virtual drawTexture, where a concrete class passes its properties
 * to its kernel. Rendering supplies the size of the whole picture and the tile's context; a test
 * run supplies the image's own size and no context.
 */
#include "filters/generators/NoiseTextureGenerators.h"
#include "kernels/GeneratorKernels.h"

namespace quill
{
    int NoiseTextureGenerator::process (RenderContext* context)
    {
        // The tile is in the image, but the size handed on is the picture's, so a pattern laid out
        // over the full width and height does not restart in each tile.
        return processRequestedArea (context, noMargin, false,
                                     [this] (XImage& image, juce::Rectangle<int> picture, RenderContext* sub)
                                     { return drawTexture (image, picture.getWidth(), picture.getHeight(), false, sub); });
    }

    int NoiseTextureGenerator::runKernelOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            drawTexture (image, image.getWidth(), image.getHeight(), true, nullptr);
        return 10;
    }

    //==============================================================================
    CloudTextureGenerator::CloudTextureGenerator (const juce::String& name, const juce::String& description)
        : NoiseTextureGenerator (name, description)
    {
        setCostFactor (60.0f);
        // Called here and not in the base constructor, because a virtual call made during base
        // construction would not reach this class's overrides.
        initialize();
    }

    void CloudTextureGenerator::declareProperties()
    {
        declareImageSize();
        // The cast keeps the single-precision default, about 0.30000001, which differs from the
        // double 0.3.
        coverage = declareDouble ("Coverage", (double) 0.3f, 0.0, 0.5);
        density = declareDouble ("Density", (double) 0.3f, 0.0, 0.5);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    int CloudTextureGenerator::drawTexture (XImage& image, int, int, bool testRun, RenderContext* context) const
    {
        // The test values of 2.0 lie outside the 0 to 0.5 range of both properties, so the run
        // does not depend on the settings. A normal render uses the context's scale instead of the
        // picture size.
        if (testRun)
            return cloudTexture (&image, 2.0, 2.0, 1.0, 0, nullptr);
        return cloudTexture (&image, coverage.value(), density.value(), RenderContext::getScale (context), seedValue.value(), context);
    }

    //==============================================================================
    WoodTextureGenerator::WoodTextureGenerator (const juce::String& name, const juce::String& description)
        : NoiseTextureGenerator (name, description)
    {
        setCostFactor (165.0f);
        initialize();
    }

    void WoodTextureGenerator::declareProperties()
    {
        declareImageSize();
        rings = declareInt ("Rings", 10, 1, 40);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    int WoodTextureGenerator::drawTexture (XImage& image, int width, int height, bool testRun, RenderContext* context) const
    {
        // Only the seed is replaced in a test run; "Rings" still comes from the property.
        return woodTexture (&image, rings.value(), testRun ? 3456 : seedValue.value(),
                            width, height, context);
    }

    //==============================================================================
    MarbleTextureGenerator::MarbleTextureGenerator (const juce::String& name, const juce::String& description)
        : NoiseTextureGenerator (name, description)
    {
        setCostFactor (43.0f);
        initialize();
    }

    void MarbleTextureGenerator::declareProperties()
    {
        declareImageSize();
        xPeriod = declareFloat ("XPeriod", 0.0f, 0.0f, 1.0f);
        yPeriod = declareFloat ("YPeriod", 0.0f, 0.0f, 1.0f);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    int MarbleTextureGenerator::drawTexture (XImage& image, int width, int height, bool, RenderContext* context) const
    {
        // The test flag is ignored: a test run uses the current periods and seed.
        return marbleTexture (&image, xPeriod.value(), yPeriod.value(), seedValue.value(), width, height, context);
    }

    //==============================================================================
    TextileTextureGenerator::TextileTextureGenerator (const juce::String& name, const juce::String& description)
        : NoiseTextureGenerator (name, description)
    {
        initialize();
    }

    void TextileTextureGenerator::declareProperties()
    {
        declareImageSize();
        seedValue = declareInt ("Seed value", 0, 0, 100000);
    }

    int TextileTextureGenerator::drawTexture (XImage& image, int, int, bool testRun, RenderContext* context) const
    {
        return textileTexture (&image, testRun ? 63456 : seedValue.value(), context);
    }
}
