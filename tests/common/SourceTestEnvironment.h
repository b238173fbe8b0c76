#pragma once

// Helpers of the image source tests: pictures with known pixels written as image files.

#include "tests/common/GraphTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/common/RenderTargets.h"
#include "tests/common/TestImages.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "graph/cache/ImageCacheManager.h"
#include "foundation/XImage.h"

namespace quill::test
{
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
