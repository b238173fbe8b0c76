#pragma once

// Golden pictures: images compared with PNG files kept in tests/data, and the painted bounds of an
// image. QUILL_UPDATE_GOLDENS=1 writes the files instead (with an enlarged copy over white in the
// temp folder for looking at); a picture that fails its comparison is written to the temp folder.

#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace quill::test
{
    /** The picture as a PNG file gives it back (un-premultiplied and premultiplied again). */
    inline juce::Image roundTripThroughPng (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat png;
        png.writeImageToStream (image, out);
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        return png.decodeImage (in);
    }

    /** Compares with tests/data/<folder>/<name>.png, every channel within the tolerance (JUCE's
        anti-aliasing may move by a level or two between builds). */
    inline void expectMatchesGolden (const XImage& image, const juce::String& folder, const juce::String& name, int tolerance = 3)
    {
        // QUILL_TEST_DATA is defined for every test program.
        const auto file = juce::File (QUILL_TEST_DATA).getChildFile (folder).getChildFile (name + ".png");
        const auto actual = roundTripThroughPng (image.getImage());

        if (juce::SystemStats::getEnvironmentVariable ("QUILL_UPDATE_GOLDENS", {}) == "1")
        {
            file.getParentDirectory().createDirectory();
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image.getImage(), out);

            juce::Image view (juce::Image::ARGB, image.getWidth() * 4, image.getHeight() * 4, true);
            juce::Graphics g (view);
            g.fillAll (juce::Colours::white);
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (actual, view.getBounds().toFloat());
            const auto viewFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile (folder + "-" + name + "-view.png");
            viewFile.deleteFile();
            juce::FileOutputStream viewOut (viewFile);
            juce::PNGImageFormat().writeImageToStream (view, viewOut);
            return;
        }

        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto golden = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (golden.isValid());
        ASSERT_EQ (golden.getWidth(), actual.getWidth());
        ASSERT_EQ (golden.getHeight(), actual.getHeight());

        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < golden.getHeight(); ++y)
            for (int x = 0; x < golden.getWidth(); ++x)
            {
                const auto a = actual.getPixelAt (x, y).getPixelARGB();
                const auto b = golden.getPixelAt (x, y).getPixelARGB();
                const int d = std::max ({ std::abs ((int) a.getAlpha() - (int) b.getAlpha()),
                                          std::abs ((int) a.getRed() - (int) b.getRed()),
                                          std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                          std::abs ((int) a.getBlue() - (int) b.getBlue()) });
                if (d > worst)
                {
                    worst = d;
                    worstX = x;
                    worstY = y;
                }
            }
        if (worst <= tolerance)
            return;

        // The picture that failed, beside the golden's name in the temp folder (per process: test
        // programs share that folder), for looking at both.
        const auto failed = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile (folder + "-" + name + "-actual-" + juce::String ((int) ::getpid()) + ".png");
        failed.deleteFile();
        {
            juce::FileOutputStream out (failed);
            juce::PNGImageFormat().writeImageToStream (image.getImage(), out);
        }
        ADD_FAILURE() << name << ": worst " << worst << " at " << worstX << "," << worstY
                      << " (tolerance " << tolerance << "); the picture is " << failed.getFullPathName();
    }

    /** The bounds of the pixels with any alpha (empty when there are none). */
    inline juce::Rectangle<int> paintedBounds (const XImage& image)
    {
        juce::Rectangle<int> r;
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((image.getPixelWord (x, y) >> 24) != 0)
                {
                    const juce::Rectangle<int> p (x, y, 1, 1);
                    r = any ? r.getUnion (p) : p;
                    any = true;
                }
        return r;
    }
}
