#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** A paper cut: the picture reduced to a few flat colours on a working copy of about 512
        pixels on its shorter side, the colour regions simplified, the patches too small for the
        edge simplification dissolved into their neighbours, the borders rounded and the patches
        filled at full size. Every output pixel is covered by the patch it lies in. Computed once
        for the whole output, the full-size fill on the render's workers. */
    class CutoutTF : public BuiltInFilter
    {
    public:
        /** The working copy's pixels never exceed this, whatever the aspect ratio. */
        static constexpr juce::int64 maximumWorkingPixels = 4 * 512 * 512;

        CutoutTF (const juce::String& name, const juce::String& description);

        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** The working copy's size for a W x H input and the factor d from working pixels to
            output pixels: d = min (W, H) / 512, raised when the copy would exceed
            maximumWorkingPixels; each side at least 1. */
        static juce::Point<int> workingSize (int width, int height, float& d);

        /** The shortest rim a patch keeps for an edge simplification n: 4 n, at least 40 pixels. */
        static int minimumRim (int edgeSimplification) noexcept     { return juce::jmax (40, 4 * edgeSimplification); }

        /** The rounding of the borders for an edge simplification n, in working pixels. */
        static float borderSmoothing (int edgeSimplification) noexcept  { return (float) edgeSimplification / 8.0f; }

        /** The working copy of `picture` at `size`, the bytes of createCopy's medium-quality
            drawing (drawn in bands of rows side by side); null without memory. */
        static std::unique_ptr<XImage> drawWorkingCopy (const XImage& picture, juce::Point<int> size);

        /** The cut of a working image already mapped to its colours, at `d` output pixels per
            working pixel, into a W x H output, with `workers` threads; null when cancelled. */
        static std::unique_ptr<XImage> cut (const XImage& mapped, int edgeSimplification, float d, int W, int H,
                                            int workers, RenderContext* context);

    private:
        IntHandle numberOfColours, formSimplification, edgeSimplification;
    };
}
