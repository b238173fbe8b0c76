#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** Shifts the image against itself by a percentage of its size or by pixels; what the shifted
        image leaves uncovered keeps the unshifted image, becomes transparent, or is filled by the
        image wrapped around. */
    class OffsetTransFilter : public BuiltInFilter
    {
    public:
        OffsetTransFilter (const juce::String& name, const juce::String& description);
        /** "Input" (asked for piece by piece) and "Output". */
        void createPins() override;
        void declareProperties() override;

        /** Sets the ranges of the distances from the input's size (message thread only: processing
            never touches ranges) and shows the distances of the mode. */
        bool validateProperties() override;

        int process (RenderContext* context) override;

        /** A changed part of the input moves with the offset (and repeats when wrapping): the whole
            output is affected. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        int runKernelOnTestImage (XImage& image) override;

        /** The shift for an image of width x height in the current mode. */
        juce::Point<int> computeOffset (int width, int height) const;

        enum Border { leaveUnchanged, leaveTransparent, wrapAround };

    private:
        EnumHandle resizeMode;
        IntHandle xPercent, yPercent, xDistance, yDistance;
        EnumHandle borderMode;
    };
}
