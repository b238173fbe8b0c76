#pragma once

// Pixel images for tests: smooth or filled, copied or cut out, and compared word by word.

#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace quill::test
{
    /** A smooth but nowhere repeating opaque picture, so that coarse levels tell places apart. */
    inline std::unique_ptr<XImage> makeSmoothImage (int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto r = (uint32_t) (128 + 100 * std::sin (x / 7.3 + y / 19.0));
                const auto g = (uint32_t) (128 + 100 * std::cos (y / 5.9 - x / 23.0));
                const auto b = (uint32_t) (128 + 100 * std::sin ((x + 2 * y) / 11.7));
                image->setPixelWord (x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
            }
        return image;
    }

    /** An image of one word. */
    inline std::unique_ptr<XImage> makeFilledImage (int w, int h, uint32_t word)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, word);
        return image;
    }

    inline std::unique_ptr<XImage> copyOf (const XImage& image)
    {
        return image.createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
    }

    /** The block of an image as a new image (parts outside are transparent). */
    inline std::unique_ptr<XImage> cropOf (const XImage& image, juce::Rectangle<int> r)
    {
        auto out = std::make_unique<XImage> (r.getWidth(), r.getHeight(), true);
        for (int y = 0; y < r.getHeight(); ++y)
            for (int x = 0; x < r.getWidth(); ++x)
            {
                const int sx = r.getX() + x, sy = r.getY() + y;
                if (sx >= 0 && sy >= 0 && sx < image.getWidth() && sy < image.getHeight())
                    out->setPixelWord (x, y, image.getPixelWord (sx, sy));
            }
        return out;
    }

    /** Empty when equal, else the first differing pixel and its two words. */
    inline ::testing::AssertionResult imagesEqual (const XImage& a, const XImage& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return ::testing::AssertionFailure() << "sizes " << a.getWidth() << "x" << a.getHeight()
                                                 << " and " << b.getWidth() << "x" << b.getHeight();
        int differences = 0;
        juce::String first;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelWord (x, y) != b.getPixelWord (x, y))
                {
                    if (differences++ == 0)
                        first << "(" << x << ", " << y << "): " << juce::String::toHexString ((int) a.getPixelWord (x, y))
                              << " vs " << juce::String::toHexString ((int) b.getPixelWord (x, y));
                }
        if (differences == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differences << " pixels differ, first at " << first.toStdString();
    }

    /** As imagesEqual, for images that may be missing (a missing one fails). */
    inline ::testing::AssertionResult samePixels (const XImage* a, const XImage* b)
    {
        if (a == nullptr || b == nullptr)
            return ::testing::AssertionFailure() << "missing image";

        return imagesEqual (*a, *b);
    }
}
