#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** Fills an output of the object's or the canvas's size with its input: copies of the
        (rescaled) image in a plain grid ("Simple"), or a seamless texture grown from patches of
        it ("Smart"), optionally from a random part of it. Renders its whole output at once. */
    class TileTF : public BuiltInFilter
    {
    public:
        TileTF (const juce::String& name, const juce::String& description);
        /** "Input" (asked for whole) and "Output". */
        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;

        /** The whole output, whatever changed: (0, 0, n, m) of the output size; none when the
            object has no area; 320 x 320 outside a graph. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** "Smart": the patches less one (0 for an empty output); "Simple": the copies. */
        int getWorkPixelCount (const Area& area) override;
        float getRenderCost (const Area& area) override;

        int runKernelOnTestImage (XImage& image) override;

        /** The output size by "Image size"; false when "Source image size" finds no object area. */
        bool computeOutputSize (int& width, int& height);

        /** The patch side of the smart tiling for an output of width x height: the feature size
            bounded by the output, down to a multiple of 8, at least 8. */
        int patchSizeFor (int width, int height) const;

        /** The part of the image the smart tiling samples with "Use part of the image": a quarter
            of each side, at most 256, at a position drawn from "Random seed". */
        juce::Rectangle<int> randomPart (int width, int height) const;

        enum ImageSize { sourceImageSize, canvasSize };
        enum TilingMode { simpleTiling, smartTiling };

    private:
        bool usesRandomPart() const;
        int featureSize() const;

        /** The tiled picture of `image` over the result (Simple: copies at multiples of the
            image's size; Smart: the synthesised texture blended in with `blendMode`). */
        void tile (XImage& result, const XImage& image, int blendMode, RenderContext* context);

        EnumHandle imageSize, tilingMode, patchSize;
        IntHandle featureSizeLevel;
        FloatHandle randomness;
        IntHandle randomSeed, resizePercent;
    };
}
