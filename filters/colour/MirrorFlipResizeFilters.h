#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // Filters that change the geometry of the whole image: mirror and flip fetch, for each
    // requested rectangle, its reflection in the input; resize renders its whole output at once.

    /** Mirror and flip: each requested rectangle's reflection in the input is pulled, reversed
        and stored. */
    class ReflectingFilter : public BuiltInFilter
    {
    public:
        void createPins() override;
        void declareProperties() override {}
        int process (RenderContext* context) override;

        /** A changed part of the input changes its reflection in the output. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        int runKernelOnTestImage (XImage& image) override;

    protected:
        ReflectingFilter (const juce::String& name, const juce::String& description, bool horizontal);

    private:
        /** The reflection of a rectangle in the source's width (mirror) or height (flip). */
        juce::Rectangle<int> reflect (juce::Rectangle<int> r, juce::Rectangle<int> source) const;
        int reverse (XImage& image, RenderContext* context) const;

        const bool horizontal;
    };

    /** Reverses the image left to right. */
    class MirrorTF : public ReflectingFilter
    {
    public:
        MirrorTF (const juce::String& name, const juce::String& description);
    };

    /** Reverses the image top to bottom. */
    class FlipTF : public ReflectingFilter
    {
    public:
        FlipTF (const juce::String& name, const juce::String& description);
    };

    /** Scales the image by a percentage, to a pixel size or to the object's size; the output is
        never smaller than the input (a smaller copy sits at the top left of a transparent image). */
    class ResizeTF : public BuiltInFilter
    {
    public:
        ResizeTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;

        /** The output area: the input's area grown to the resized size. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** 1 for any area: the copy is one step. */
        int getWorkPixelCount (const Area& area) override;

        /** The resized size of a width x height source in the current mode, each side at least
            1; false for a mode that does not resize ("Resize to object" without an object). */
        bool computeResizedSize (int width, int height, int& resizedWidth, int& resizedHeight);

        enum Mode { percentConstrained, pixelsConstrained, percentFree, pixelsFree, toObject };

    private:
        /** The size property's value limited to 1 .. its current maximum (the ranges follow the source). */
        int boundedSize (const IntHandle& size);

        EnumHandle resizeMode;
        IntHandle pixels, percent, xAxis, yAxis, xPercent, yPercent;
    };
}
