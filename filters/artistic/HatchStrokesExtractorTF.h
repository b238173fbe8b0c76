#pragma once

#include "filters/artistic/HatchFilters.h"
#include "foundation/Strokes.h"

namespace quill
{
    /** Hatching as stroke data: short black strokes along the flow of the image's edges over its
        dark parts (at most "Threshold 1", or the balanced split of its histogram with "Auto
        threshold"), on the "Strokes" output for a stroke renderer. "Threshold 2", "Angle" and
        "Wobble" are stored and passed on but steer nothing.

        Every run fills a new list and publishes it only when it finished, so readers of the pin
        never see a list being refilled, and a cancelled run leaves the previous strokes. */
    class HatchStrokesExtractorTF : public HatchStrokeFilter
    {
    public:
        HatchStrokesExtractorTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        struct Settings
        {
            int threshold, distance, thickness, maxLength;
            float angle, wobble;
            bool automatic, bezier;
        };
        Settings settings();
        int extract (const XImage& image, Strokes& into, RenderContext* context);

        IntHandle angle, wobble;
        BoolHandle convertToBezier;
    };
}
