#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** Draws "Top" over "Bottom" (swapped with "Swap images") at an offset in canvas pixels, with
        one of 23 blend modes and an opacity; the output has the background's size. Bypassing
        passes "Bottom" through. */
    class BlendTransFilter : public BuiltInFilter
    {
    public:
        BlendTransFilter (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The whole area of the background's source (else the foreground's); sets the ranges of
            the two offsets to that size. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** The 23 mode names, in the order of their numbers 1..23. */
        static const juce::StringArray& getModeNames();

    private:
        EnumHandle blendingMode;
        IntHandle topX, topY, opacity;
        BoolHandle swapImages;

        std::atomic<int> pullOrderToggle { 0 };
    };
}
