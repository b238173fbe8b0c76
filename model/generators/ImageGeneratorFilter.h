#pragma once

#include "model/generators/GeneratorFilter.h"

namespace quill
{
    /** The base of the filters that generate an image without an image input of their own (the
        texture, noise, shape, colour and lighting generators). It decides how large the output is.

        Its first property is the enumeration "Image size": 0 "Source image size" (the output of
        the graph's source filter), 1 "Canvas size" (the render target's size); declareImageSize
        declares it, and subclasses call it first in their declareProperties.
    */
    class ImageGeneratorFilter : public GeneratorFilter
    {
    public:
        ImageGeneratorFilter (const juce::String& name, const juce::String& description);
        ~ImageGeneratorFilter() override;

        /** The output size as the rectangle (0, 0, w, h), whatever pin is asked about:
            - none outside a graph;
            - with a connected generator input: the size of the given area, or without one the size
              of output pin 0's own area (none when it has none);
            - otherwise by "Image size": 0 the area of the graph's source filter's output pin 0
              (none without source, pin or area), 1 the render target's size, any other value
              320 x 320. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** True. */
        bool isImageGenerator() override;

    protected:
        /** Adds the "Image size" enumeration with "Source image size" selected. */
        void declareImageSize();

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageGeneratorFilter)
    };
}
