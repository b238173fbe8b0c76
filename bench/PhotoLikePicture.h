#pragma once

#include "base/QuillJuce.h"
#include <random>

namespace quill::bench
{
    /** A photo-like RGB picture of w x h: soft gradients, a disc and bars with hard edges and some
        noise, so that region, edge and tone filters all find work. The same picture every time. */
    inline juce::Image makePhotoLikePicture (int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        std::mt19937 random (7);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int n = (int) (random() % 24);
                const bool disc = juce::square (x - w / 3) + juce::square (y - h / 2) < juce::square (h / 4);
                const bool bar = (x / (w / 12)) % 3 == 0 && y > h / 5;
                const int r = disc ? 200 : (x * 180 / w) + n;
                const int g = bar ? 40 + n : (y * 200 / h) + n / 2;
                const int b = ((x + y) * 120 / (w + h)) + (disc ? 90 : 20) + n;
                data.setPixelColour (x, y, juce::Colour ((juce::uint8) juce::jmin (255, r), (juce::uint8) juce::jmin (255, g),
                                                         (juce::uint8) juce::jmin (255, b)));
            }
        return image;
    }

    /** The photo-like picture of w x h written to the file as a JPEG of quality 0.9; the file. */
    inline juce::File writePhotoLikeJpeg (const juce::File& file, int w, int h)
    {
        const auto image = makePhotoLikePicture (w, h);
        juce::FileOutputStream out (file);
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.9f);
        jpeg.writeImageToStream (image, out);
        return file;
    }
}
