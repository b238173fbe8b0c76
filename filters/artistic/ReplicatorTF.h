#pragma once

#include "filters/BuiltInFilter.h"
#include "filters/InvalidationCache.h"
#include "kernels/BrushStrokeKernels.h"

namespace quill
{
    /** Scatters scaled, turned and coloured copies (instances) of the "Source image", or of the
        tips of a brush family, over the output. The positions are made once per invalidation
        for the whole output and every random value an instance uses is looked up from its
        position in thousandths of the output, so tiles and previews place the same instances.
        Optional maps steer where instances appear, their colours and their opacity. The
        instance images and positions are one immutable counted snapshot: a tile keeps drawing
        from its own while an invalidation makes a new one. */
    class ReplicatorTF : public BuiltInFilter
    {
    public:
        /** The most positions one output gets. */
        static constexpr int maximumInstances = 1000000;

        ReplicatorTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        void invalidateArea (const Area& area, Pin* pin) override;
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;
        float getRenderCost (const Area& area) override;

        /** trunc (Wout x Hout x 5 x percent / (w0 x h0) / 100) in single precision, with both
            sides at least 1, capped at maximumInstances. */
        static int instanceCount (int outWidth, int outHeight, int instanceWidth, int instanceHeight, int percent);

        /** A hue moved by the jitter, wrapped once into 0..1. */
        static float wrapHue (float hue) noexcept    { return hue > 1.0f ? hue - 1.0f : (hue < 0.0f ? hue + 1.0f : hue); }

        /** The instance images and the positions of one invalidation. */
        struct Instances
        {
            BrushTips images;
            bool brushTips = false;
            /** The images' coverage, for brush tips only. */
            std::vector<std::unique_ptr<CoverageStamp>> coverage;
            int outWidth = 0, outHeight = 0;
            std::vector<juce::Point<float>> positions;
            /** Position indices by cell of cellSide pixels, each list in stored order. */
            static constexpr int cellSide = 128;
            int columns = 0, rows = 0;
            std::vector<std::vector<int>> cells;
        };

        /** The snapshot of the current invalidation, made now when there is none; null when no
            instance image could be had. */
        std::shared_ptr<const Instances> obtainInstances (RenderContext* context);

        /** How many snapshots were made so far (for tests). */
        int getBuilds() const noexcept      { return builds.load(); }

    private:
        std::shared_ptr<const Instances> buildInstances (RenderContext* context);

        /** Instances over an output of that size, of the image scaled by "Size (%)" (null: of
            the brush tips); null when no instance image could be had. */
        std::shared_ptr<Instances> makeInstances (int outWidth, int outHeight, const XImage* image, RenderContext* context);

        /** How far an instance reaches from its position: 1.5 x the largest half side, plus the
            sampling radius's share of it. */
        int marginOf (const Instances& instances);

        /** Draws the instances whose positions lie in `local` (the work image's area in output
            coordinates) into the work image, only inside `drawn` (work image coordinates); the
            density and transparency maps cover the work image, the colour map lies at
            `colourOrigin` in output coordinates. */
        void paintInstances (const Instances& instances, XImage& work, juce::Rectangle<int> local, juce::Rectangle<int> drawn,
                             const XImage* D, const XImage* C, juce::Point<int> colourOrigin, const XImage* T, RenderContext* context);

        IntHandle instancesPercent, sizePercent, sizeJitter, rotation, rotationJitter;
        IntHandle hueJitter, saturationJitter, lightnessJitter, samplingRadius;
        EnumHandle densityMode, transparencyMode;
        IntHandle seedValue;
        TextHandle brushFamily;

        InvalidationCache<std::shared_ptr<const Instances>> cache;
        std::atomic<int> builds { 0 };
    };
}
