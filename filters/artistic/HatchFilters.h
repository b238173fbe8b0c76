#pragma once

#include "filters/BuiltInFilter.h"
#include "kernels/HatchingKernels.h"

namespace quill
{
    // Line work in black and white: a pixel pattern of lines, and two layers of hatch strokes.

    /** The frame of both stroke hatchings, which share their first six properties, in their
        order: "Threshold 1" (33 %), "Threshold 2" (66 %), "Auto threshold", "Line distance" (3),
        "Line thickness" (1) and "Max line length" (20), the last three size-dependent. */
    class HatchStrokeFilter : public BuiltInFilter
    {
    public:
        using BuiltInFilter::BuiltInFilter;

    protected:
        /** Declares the six shared properties (first in the class's declarations). */
        void declareHatchStrokeProperties();

        IntHandle threshold1, threshold2;
        BoolHandle autoThreshold;
        IntHandle lineDistance, lineThickness, maxLineLength;
    };

    /** Horizontal or diagonal lines of "Line width" where the grey is at most "Hatching
        threshold", phased on the canvas so tiles join; the input's alpha is kept. */
    class HatchTransFilter : public BuiltInFilter
    {
    public:
        HatchTransFilter (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        struct Settings { int threshold, width, mode; };
        Settings settings();

        IntHandle threshold;
        DoubleHandle lineWidth;
        EnumHandle mode;
    };

    /** Two layers of straight hatch strokes at "Angle 1" and "Angle 2": the first over the tones
        at most the low threshold, the second over those at most the high one; the thresholds are
        set by hand (percent) or, with "Auto threshold", split from the whole input's histogram.

        The strokes of both layers are traced once per invalidation over the whole output, with
        the thresholds, under a lock of their own (the first tile traces, the others wait), and
        every tile draws those that reach it: a tile equals the same part of the whole render. */
    class CrossHatchingTF : public HatchStrokeFilter
    {
    public:
        CrossHatchingTF (const juce::String& name, const juce::String& description);
        ~CrossHatchingTF() override;
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** Drops the traced strokes and the thresholds on every invalidation. */
        void invalidateArea (const Area& area, Pin* pin) override;

        /** How often the strokes were traced (for tests). */
        int getTraces() const noexcept      { return traces.load(); }

        /** The thresholds the cached strokes were traced with; none while nothing is cached. */
        std::optional<std::pair<int, int>> getCachedThresholds();

    private:
        struct Settings
        {
            int low, high, distance, thickness, maxLength, seed;
            float angle1, angle2, wobble;
            bool automatic;
            bool operator== (const Settings&) const = default;
        };
        Settings settings();

        IntHandle angle1, angle2;
        FloatHandle wobble;
        IntHandle seedValue;

        /** The layers of the current invalidation, traced now when there are none; 0 with them,
            1 when the input gave nothing, 0 without them when cancelled. Shared, not copied:
            every tile reads the same layers. */
        int tracedLayers (const Settings& s, RenderContext* context, std::shared_ptr<const CrossHatchLayers>& layers);

        juce::CriticalSection thresholdLock;
        bool thresholdsComputed = false;
        int autoLowThreshold = 0, autoHighThreshold = 255;
        std::optional<Settings> tracedWith;
        int tracedGeneration = -1;
        std::shared_ptr<const CrossHatchLayers> cachedLayers;
        std::atomic<int> generation { 0 };
        std::atomic<int> traces { 0 };
    };
}
