#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    // The screen tones of black-and-white comics. Both filters work without inputs as texture
    // generators of "Image size"; a "Density Image" makes the dots or lines follow its darkness
    // (and sets the size), a "Mask Image" limits where the texture shows. Both draw their whole
    // output at once: the screen is drawn on one turned canvas whose anti-aliased cells share their
    // edge pixels, so a preview shows it only when the whole screen is done.

    /** What the two manga filters share: their pins, their output size and their output area,
        which they decide like a generator, so that any change of an input redraws all of it. */
    class MangaScreenFilter : public BuiltInFilter
    {
    public:
        MangaScreenFilter (const juce::String& name, const juce::String& description);

        /** "Density Image" and "Mask Image" in, "Output" out, all images of format 1. */
        void createPins() override;

        /** (0, 0) and the output size; none without a source size; 320 x 320 outside a graph. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

    protected:
        /** The size of "Image size" (index 0): the object's picture or the render target's.
            False when the object has no picture. */
        bool outputSize (int& width, int& height);

        /** Whether the density input delivers an image (a 20 x 20 probe of its corner). */
        bool densityDelivers();

        /** The longer side the grid must cover: the density input's picture, else the output. */
        std::optional<int> longerSide();

        /** The frame's steps for both screens: the inputs over the area, then the output of the
            density image's size or of the output size as work.result, then
            `draw (work, density)` (the mask is work.image (1)); its nonzero code is reported.
            The frame's codes (9 without the density pin, 1 no image), 2 without a source size;
            0 without an output when the render was cancelled. */
        int processScreen (RenderContext* context, const std::function<int (FilterWork&, const XImage* density)>& draw);

        EnumHandle imageSize;
    };

    /** A rotated grid of ellipses or rounded rectangles. "Move elements" is stored but the grid is
        always placed without offset. */
    class MangaDotsTF : public MangaScreenFilter
    {
    public:
        MangaDotsTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;
        int getWorkPixelCount (const Area& area) override;

    private:
        int cellSize();

        EnumHandle dotType;
        IntHandle cornerRadius, aspectRatio, elementRotation, cellSizeLevel, density, moveX, moveY, rotation;
        BoolHandle onBlack;
    };

    /** A rotated set of parallel lines. */
    class MangaLinesTF : public MangaScreenFilter
    {
    public:
        MangaLinesTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        bool validateProperties() override;
        int process (RenderContext* context) override;
        int getWorkPixelCount (const Area& area) override;

    private:
        int lineDistance();

        IntHandle distance, density, moveX, moveY, rotation;
        BoolHandle onBlack;
    };
}
