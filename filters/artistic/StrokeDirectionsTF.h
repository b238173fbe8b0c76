#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** A vector field of stroke directions from an image: unit vectors along its contours (the
        edge tangent flow of the blurred grey image), smoothed over a disc of "Kernel size" in
        "Iterations" passes after a box blur of "Smoothing".

        The gradients are divided by the largest gradient of the whole blurred input, measured once
        per invalidation, and each tile fetches a margin of s + 1 + n x k, so every tile gives the
        field the whole image would. */
    class StrokeDirectionsTF : public BuiltInFilter
    {
    public:
        StrokeDirectionsTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** Drops the measured largest gradient on every invalidation. */
        void invalidateArea (const Area& area, Pin* pin) override;

        /** How often the largest gradient was measured (for tests). */
        int getMeasurements() const noexcept    { return measurements.load(); }

    private:
        struct Settings { int kernel, iterations, smoothing; };
        Settings settings() const;
        /** The largest gradient of the whole blurred input; false when the input gave nothing. */
        bool findLargestGradient (int smoothing, float& largest);

        IntHandle kernelSize, iterations, smoothing;

        juce::CriticalSection measureLock;
        bool measured = false;
        int measuredGeneration = -1;
        int measuredSmoothing = -1;
        float largestGradient = 0.0f;
        std::atomic<int> generation { 0 };
        std::atomic<int> measurements { 0 };
    };
}
