#pragma once

// The style files of the filter tests and the pictures they render: each style is an image
// source, one built-in filter and the result filter. The styles are written once by the disabled
// test FilterStyles.DISABLED_WriteFixtures (run it with --gtest_also_run_disabled_tests after
// adding a filter) and checked in under tests/data/filters.

#include "tests/filters/FilterHarness.h"

namespace quill::test
{
    struct FilterStyle
    {
        int typeIndex;
        const char* fileName;
    };

    inline const std::vector<FilterStyle>& filterStyles()
    {
        static const std::vector<FilterStyle> styles {
            {  2, "invert.style" },
            {  3, "blend.style" },
            { 23, "luminance-key.style" },
            { 31, "set-alpha.style" },
            { 37, "threshold.style" },
            { 38, "switch.style" },
            { 39, "extract-rgb.style" },
            { 43, "tone-mapping.style" },
            { 55, "grayscale.style" },
            { 62, "chroma-key.style" },
            { 71, "priority.style" },
            { 78, "show-hide.style" },
            { 10, "brightness-contrast.style" },
            { 11, "hue-saturation-lightness.style" },
            { 56, "average-color.style" },
            { 60, "gamma.style" },
            { 61, "equalize.style" },
            { 88, "set-average-luminosity.style" },
            { 12, "blur.style" },
            { 13, "edge-preserving-blur.style" },
            { 95, "motion-blur.style" },
            { 80, "sharpen.style" },
            { 72, "high-pass.style" },
            { 77, "emboss.style" },
            { 98, "median.style" },
            { 63, "min-value.style" },
            { 64, "max-value.style" },
            { 65, "majority.style" },
            { 68, "noise-distortion.style" },
            { 57, "mirror.style" },
            { 58, "flip.style" },
            { 59, "resize.style" },
            {  4, "offset.style" },
            { 83, "tile.style" },
            { 73, "frame.style" },
            { 69, "mosaic.style" },
            { 67, "color-halftone.style" },
            { 14, "dot-halftone.style" },
            {  6, "raster.style" },
            { 85, "manga-dots.style" },
            { 86, "manga-lines.style" },
            {  5, "hatch.style" },
            { 21, "cross-hatch.style" },
            {  7, "sketch.style" },
        };
        return styles;
    }

    /** A 300 x 200 picture with smooth gradients, sharp edges, a half-transparent band and a fully
        transparent corner, written as PNG. */
    inline juce::File writeFilterPhoto (const juce::String& name = "photo.png", int w = 300, int h = 200)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                auto alpha = (juce::uint8) (y >= h * 3 / 4 ? 128 : 255);
                if (x < w / 10 && y < h / 10)
                    alpha = 0;
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / w), (juce::uint8) ((x / 16 + y / 16) % 2 ? 220 : 30),
                                                      (juce::uint8) (y * 255 / h), alpha));
            }
        return writeImageFile (image, name);
    }
}
