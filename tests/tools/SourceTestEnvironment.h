#pragma once

// What the image source tests install around a source filter: a render environment that says a
// project is open, a render target of a chosen scale for the graph, and helpers that write image
// files with known pixels.

#include "tests/graph/GraphTestSupport.h"
#include "tests/common/TestSupport.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "graph/cache/ImageCacheManager.h"
#include "foundation/XImage.h"

namespace quill::test
{
    class TestTarget : public IRenderTargetContext
    {
    public:
        void getTargetSize (int& w, int& h) override { w = width; h = height; }
        float getScale() override                    { return scale; }

        float scale = 1.0f;
        int width = 800, height = 600;
    };

    /** A project is open; pins render on the calling thread. */
    class TestSourceEnvironment : public IFilterRenderEnvironment
    {
    public:
        IRenderTargetContext* getTargetContextForCurrentThread() override { return &target; }
        bool isFinalRenderRunning() override { return false; }
        bool hasCurrentProject() override    { return true; }
        void renderPinSynchronously (OutputPin& pin) override
        {
            if (auto area = pin.getOutputArea())
                pin.getResult (*area);
        }

        TestTarget target;

    private:
        const FilterRenderEnvironment::Scoped installation { *this };
    };

    /** An opaque picture whose every pixel differs from its neighbours. */
    inline juce::Image makePattern (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7 + y), (juce::uint8) (y * 5 + 40), (juce::uint8) ((x ^ y) * 3), (juce::uint8) 255));

        return image;
    }

    /** Writes the picture as PNG (lossless) or JPEG into a fresh folder. */
    inline juce::File writeImageFile (const juce::Image& image, const juce::String& name)
    {
        auto file = makeTempFolder ("src").getChildFile (name);
        juce::FileOutputStream out (file);
        std::unique_ptr<juce::ImageFileFormat> format;

        if (name.endsWithIgnoreCase (".png"))
            format = std::make_unique<juce::PNGImageFormat>();
        else
        {
            auto jpeg = std::make_unique<juce::JPEGImageFormat>();
            jpeg->setQuality (0.9f);
            format = std::move (jpeg);
        }

        format->writeImageToStream (image, out);
        out.flush();
        return file;
    }

    /** True when two images have the same size and pixel words. */
    inline ::testing::AssertionResult samePixels (const XImage* a, const XImage* b)
    {
        if (a == nullptr || b == nullptr)
            return ::testing::AssertionFailure() << "missing image";

        if (a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight())
            return ::testing::AssertionFailure() << a->getWidth() << "x" << a->getHeight() << " vs " << b->getWidth() << "x" << b->getHeight();

        for (int y = 0; y < a->getHeight(); ++y)
            for (int x = 0; x < a->getWidth(); ++x)
                if (a->getPixelWord (x, y) != b->getPixelWord (x, y))
                    return ::testing::AssertionFailure() << "differs at " << x << "," << y << ": " << std::hex
                                                         << a->getPixelWord (x, y) << " vs " << b->getPixelWord (x, y);

        return ::testing::AssertionSuccess();
    }
}
