#pragma once

#include "base/QuillJuce.h"
#include <optional>

namespace quill
{
    /** The view arithmetic of a 2-D viewport: content area, fit, zoom steps, wheel zoom and the
        image-to-screen transform. Pure functions, so every rule is checked without a window. */
    class ViewportGeometry
    {
    public:
        /** The part of a W x H component the picture is drawn in, for split role 0 (whole frame),
            1 (right half) or 2 (left half); empty for any other role. */
        static juce::Rectangle<int> getContentArea (int splitRole, int width, int height) noexcept;

        /** The zoom that fits the image into the area, never above 1; in split roles 1 and 2 each
            half shows half the image's width. */
        static float getFitZoom (juce::Rectangle<int> area, int imageWidth, int imageHeight, int splitRole) noexcept;

        /** Offsets that centre the image in the area. */
        static juce::Point<float> getCentringOffsets (juce::Rectangle<int> area, int imageWidth, int imageHeight) noexcept;

        /** Image pixels to component pixels: zoom about the centre of the area, or in a split about
            the edge that touches the other half. */
        static juce::AffineTransform getViewTransform (juce::Rectangle<int> area, float zoom,
                                                       juce::Point<float> offset, int splitRole) noexcept;

        /** The offset after correcting it so that the image point under `anchor` in the previous
            transform stays under it (only y in split roles 1 and 2). */
        static juce::Point<float> keepPointUnder (juce::Point<float> anchor, const juce::AffineTransform& previous,
                                                  juce::Rectangle<int> area, float zoom,
                                                  juce::Point<float> offset, int splitRole) noexcept;

        /** One step of the zoom table up or down from `zoom`; none when the table ends or the image
            would become less than 10 pixels wide or high. */
        static std::optional<float> stepZoom (float zoom, bool zoomIn, int imageWidth, int imageHeight) noexcept;

        /** The table of zoom percentages. */
        static const std::array<float, 28>& getZoomTable() noexcept;

        struct WheelStep
        {
            float zoom;
            int snapHold;   // wheel events to count down before the next one is taken
        };

        /** The zoom after `increment` wheel notches from `zoom`, snapping on 0.25, 0.5, 1, 1.5, 2. */
        static WheelStep wheelZoom (float zoom, double increment) noexcept;

        /** "Zoom: 100.00%" for the zoom tooltip. */
        static juce::String getZoomText (float zoom);

        /** "Render time: 1 min 5.3 sec" for a duration in milliseconds. */
        static juce::String getRenderTimeText (juce::int64 milliseconds);
    };
}
