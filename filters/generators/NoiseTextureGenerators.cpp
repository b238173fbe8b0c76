#include "filters/generators/NoiseTextureGenerators.h"
#include "kernels/GeneratorKernels.h"

namespace quill
{
    int NoiseTextureGenerator::process (RenderContext* context)
    {
        return processRequestedArea (context, noMargin, false,
                                     [this] (XImage& image, juce::Rectangle<int> picture, RenderContext* sub)
                                     { return drawTexture (image, picture.getWidth(), picture.getHeight(), false, sub); });
    }

    int NoiseTextureGenerator::runOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            drawTexture (image, image.getWidth(), image.getHeight(), true, nullptr);
        return 10;
    }

    int NoiseTextureGenerator::seedAt (int index) const
    {
        return juce::jlimit (0, 100000, declared::intValue (*this, index));
    }

    //==============================================================================
    CloudTextureGenerator::CloudTextureGenerator (const juce::String& name, const juce::String& description)
        : NoiseTextureGenerator (name, description)
    {
        setCostFactor (60.0f);
        initialize();
    }

    void CloudTextureGenerator::declareProperties()
    {
        declareImageSize();
        declare (declared::doubleProperty ("Coverage", (double) 0.3f, 0.0, 0.5));
        declare (declared::doubleProperty ("Density", (double) 0.3f, 0.0, 0.5));
        declare (declared::intProperty ("Seed value", 0, 0, 100000));
    }

    int CloudTextureGenerator::drawTexture (XImage& image, int, int, bool testRun, RenderContext* context) const
    {
        if (testRun)
            return cloudTexture (&image, 2.0, 2.0, 1.0, 0, nullptr);
        return cloudTexture (&image, juce::jlimit (0.0, 0.5, declared::doubleValue (*this, 1)),
                             juce::jlimit (0.0, 0.5, declared::doubleValue (*this, 2)),
                             RenderContext::getScale (context), seedAt (3), context);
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
        declare (declared::intProperty ("Rings", 10, 1, 40));
        declare (declared::intProperty ("Seed value", 0, 0, 100000));
    }

    int WoodTextureGenerator::drawTexture (XImage& image, int width, int height, bool testRun, RenderContext* context) const
    {
        return woodTexture (&image, juce::jlimit (1, 40, declared::intValue (*this, 1, 10)), testRun ? 3456 : seedAt (2),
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
        declare (declared::floatProperty ("XPeriod", 0.0f, 0.0f, 1.0f));
        declare (declared::floatProperty ("YPeriod", 0.0f, 0.0f, 1.0f));
        declare (declared::intProperty ("Seed value", 0, 0, 100000));
    }

    int MarbleTextureGenerator::drawTexture (XImage& image, int width, int height, bool, RenderContext* context) const
    {
        return marbleTexture (&image, juce::jlimit (0.0f, 1.0f, declared::floatValue (*this, 1)),
                              juce::jlimit (0.0f, 1.0f, declared::floatValue (*this, 2)), seedAt (3), width, height, context);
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
        declare (declared::intProperty ("Seed value", 0, 0, 100000));
    }

    int TextileTextureGenerator::drawTexture (XImage& image, int, int, bool testRun, RenderContext* context) const
    {
        return textileTexture (&image, testRun ? 63456 : seedAt (1), context);
    }
}
