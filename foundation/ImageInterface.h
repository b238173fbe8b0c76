#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The read interface shared by XImage and SparseImage. Pixels outside the image read as
        transparent black; colours come back un-premultiplied. */
    class ImageInterface
    {
    public:
        virtual juce::Colour getPixelAt (int x, int y) const = 0;
        virtual juce::Colour getPixelAtClamped (int x, int y) const = 0;
        virtual int getWidth() const = 0;
        virtual int getHeight() const = 0;

    protected:
        ~ImageInterface() = default;
    };
}
