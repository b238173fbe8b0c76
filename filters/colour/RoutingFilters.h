#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // Filters that route images through a style without changing their pixels.

    /** Forwards input "Used Input" (1..5). */
    class SwitchTF : public BuiltInFilter
    {
    public:
        SwitchTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;

        /** The whole area of the selected input's source, whatever changed; none when the
            selection is out of range or the input has no source with an area. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

    private:
        IntHandle usedInput;
    };

    /** Forwards "Main Input" when it delivers an image, else "Secondary Input". */
    class PriorityTF : public BuiltInFilter
    {
    public:
        PriorityTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override {}
        int process (RenderContext* context) override;

        /** The whole area of the main input's source when it has one, else the secondary's;
            computes nothing (invalidation runs on the thread that made the change). */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;
    };

    /** Forwards its input, or with "Show" off a transparent image of the same size. */
    class ShowHideTF : public BuiltInFilter
    {
    public:
        ShowHideTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int getWorkPixelCount (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        BoolHandle show;
    };
}
