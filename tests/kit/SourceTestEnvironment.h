#pragma once

// What the source filter tests share: a graph around one source filter, and pictures with known
// pixels written as image files.

#include "tests/kit/GraphTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/TestImages.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "imagecache/ImageCacheManager.h"
#include "foundation/XImage.h"

namespace quill::test
{
    /** A graph with a listener and one source filter of the class, named as the test says,
        rendering for an 800 x 600 target at scale 1 in a render environment with a project open. */
    template <typename SourceClass>
    class SourceGraphTest : public GraphTest
    {
    protected:
        explicit SourceGraphTest (const juce::String& sourceName) : name (sourceName) {}

        void SetUp() override
        {
            GraphTest::SetUp();
            graph = new GraphManager (&listener);
            graph->setRenderTargetContext (&env.target);
            source = new SourceClass (name, {});
            graph->addFilter (source.get());
        }

        void TearDown() override
        {
            source = nullptr;
            graph = nullptr;
            GraphTest::TearDown();
        }

        /** The source's whole output, computed. */
        std::unique_ptr<XImage> renderWhole()
        {
            auto* pin = source->getOutputPin (0);
            auto area = pin->getOutputArea();
            return area.has_value() ? pin->getResult (*area) : nullptr;
        }

        const juce::String name;
        TestRenderEnvironment env { 800, 600 };
        RecordingListener listener;
        GraphManager::Ptr graph;
        juce::ReferenceCountedObjectPtr<SourceClass> source;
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
}
