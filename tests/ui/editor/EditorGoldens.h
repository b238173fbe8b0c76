/*
 * Checks an image against a stored PNG by sending it through the PNG encoder and decoder and
 * looking for the largest channel difference. Writing and comparing both take their path from
 * editorGoldenFile, so they meet at the same file.
 */
#pragma once

// Golden images of the editor's tests: tests/data/editor/<name>.png, every channel within a small
// tolerance (anti-aliased edges may move by a level or two between builds). QUILL_UPDATE_GOLDENS=1
// writes the file instead.

#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    inline juce::File editorGoldenFile (const juce::String& name)
    {
        return getTestDataFolder().getChildFile ("editor").getChildFile (name + ".png");
    }

    inline void expectMatchesEditorGolden (const juce::Image& image, const juce::String& name, int tolerance = 3)
    {
        const auto file = editorGoldenFile (name);
        juce::MemoryOutputStream encoded;
        juce::PNGImageFormat().writeImageToStream (image, encoded);

        // An update run returns before any comparison, so it passes whatever the image shows.
        if (juce::SystemStats::getEnvironmentVariable ("QUILL_UPDATE_GOLDENS", {}) == "1")
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithData (encoded.getData(), encoded.getDataSize());
            return;
        }

        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto golden = juce::ImageFileFormat::loadFrom (file);
        juce::MemoryInputStream in (encoded.getData(), encoded.getDataSize(), false);
        // Decoding the encoded bytes exposes the image to the same format conversion as the
        // golden.
        const auto actual = juce::PNGImageFormat().decodeImage (in);
        ASSERT_TRUE (golden.isValid());
        // Sizes come first, since the loops below read both images over the golden's area.
        ASSERT_EQ (golden.getWidth(), actual.getWidth()) << name;
        ASSERT_EQ (golden.getHeight(), actual.getHeight()) << name;
        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < golden.getHeight(); ++y)
            for (int x = 0; x < golden.getWidth(); ++x)
            {
                const auto a = actual.getPixelAt (x, y), b = golden.getPixelAt (x, y);
                // The largest of the four differences counts, not their sum: a pixel off by 3 in
                // each channel still passes with tolerance 3.
                const int d = std::max ({ std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                          std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
                if (d > worst)
                {
                    worst = d;
                    worstX = x;
                    worstY = y;
                }
            }
        EXPECT_LE (worst, tolerance) << name << ": worst at " << worstX << "," << worstY;
    }
}
