/*
 * Compares a drawn image with a stored PNG, channel by channel, and reports the largest difference
 * and its place. The drawn image takes the same trip through PNG as the stored one before they are
 * compared. In update mode it is written as the new golden and nothing is compared.
 */
#include "tests/common/GoldenImages.h"
#include "tests/common/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        // ARGB images hold premultiplied colours and PNG does not, so translucent pixels can
        // change by rounding; the trip gives both sides the same rounding.
        juce::Image throughPng (const juce::Image& image)
        {
            juce::MemoryOutputStream out;
            juce::PNGImageFormat png;
            png.writeImageToStream (image, out);
            // The stream reads the data in place without a copy, so out has to outlive it.
            juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
            return png.decodeImage (in).convertedToFormat (juce::Image::ARGB);
        }
    }

    void expectMatchesGoldenImage (const juce::Image& image, const juce::String& folder, const juce::String& name,
                                   int tolerance)
    {
        const auto file = getTestDataFolder().getChildFile (folder).getChildFile (name + ".png");

        if (juce::SystemStats::getEnvironmentVariable ("QUILL_UPDATE_GOLDENS", {}) == "1")
        {
            file.getParentDirectory().createDirectory();
            // A FileOutputStream appends to an existing file, so the old golden has to go first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
            return;
        }

        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto golden = juce::ImageFileFormat::loadFrom (file).convertedToFormat (juce::Image::ARGB);
        const auto actual = throughPng (image);
        // The loops below take their range from the golden, so equal bounds are needed before
        // pixels are read from both.
        ASSERT_EQ (golden.getBounds(), actual.getBounds()) << name;

        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < golden.getHeight(); ++y)
            for (int x = 0; x < golden.getWidth(); ++x)
            {
                const auto a = golden.getPixelAt (x, y).getARGB(), b = actual.getPixelAt (x, y).getARGB();
                for (int shift = 0; shift < 32; shift += 8)
                {
                    const int d = std::abs ((int) ((a >> shift) & 255) - (int) ((b >> shift) & 255));
                    // Strictly greater, so the first pixel with the largest difference is the one
                    // reported. Channel values 128 and 125 give 3, which the default tolerance
                    // still accepts.
                    if (d > worst)
                    {
                        worst = d;
                        worstX = x;
                        worstY = y;
                    }
                }
            }

        EXPECT_LE (worst, tolerance) << name << ": at " << worstX << ", " << worstY;

        if (worst > tolerance)
        {
            // Kept for looking at the difference.
            const auto actualFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("golden-" + name + "-actual.png");
            actualFile.deleteFile();
            juce::FileOutputStream out (actualFile);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }

    juce::Typeface::Ptr getPinnedTestTypeface()
    {
        juce::MemoryBlock data;
        if (! juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").loadFileAsData (data))
            return {};

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}
