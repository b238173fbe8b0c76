#pragma once

#include "base/QuillJuce.h"
#include <optional>

namespace quill
{
    class CanvasSetup;

    /** The optional rectangle of the canvas to which rendering is limited. Each project owns one,
        saved as the element "renderArea". The two drawn corners are in full-resolution canvas
        coordinates; the rectangle is made from them when drawing completes (mode 2 to 3).
        Modes: 0 none, 1 armed, 2 drawing, 3 set.

        Render threads ask for the scaled rectangle: it is computed under the record's lock and
        handed out as a copy. */
    class RenderArea
    {
    public:
        enum Mode { none = 0, armed = 1, drawing = 2, set = 3 };

        RenderArea() = default;

        /** From drawing to set the rectangle is made from the corners and the creation size
            recorded; in every case the mode becomes the new one. */
        void setMode (int newMode, int imageWidth, int imageHeight);
        int getMode() const noexcept                         { return mode.load(); }

        juce::Point<float> cornerLT, cornerRT, cornerRB, cornerLB;

        /** Adds the "renderArea" child. */
        void writeXml (juce::XmlElement& parent) const;

        /** Reads the "renderArea" child: 5 without one (nothing changes), else 0. */
        int readXml (const juce::XmlElement& parent);

        /** In mode 3: the rectangle times the canvas's preview scale (1 when finalRenderAtFullSize
            is set and a final render runs), each side rounded half to even; else none. */
        std::optional<juce::Rectangle<int>> getScaledRectangle (CanvasSetup& canvas, bool finalRenderAtFullSize) const;

        /** In mode 3 the unscaled rectangle; else none. */
        std::optional<juce::Rectangle<int>> getRectangle() const;

        /** In mode 3: moves the rectangle by minus the offset (truncated). */
        void shiftBy (float dx, float dy);

        juce::Point<int> getCreationImageSize() const noexcept { return { creationWidth, creationHeight }; }

    private:
        std::atomic<int> mode { none };
        mutable juce::CriticalSection lock;
        int x = 0, y = 0, width = 0, height = 0;
        int creationWidth = -1, creationHeight = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderArea)
    };

    /** The current project's scaled render rectangle (final renders at full size), or none when
        no render area is set. */
    std::optional<juce::Rectangle<int>> getCurrentRenderArea();

    /** The same, or (0, 0, 0, 0) (the whole target) when none is set. */
    juce::Rectangle<int> getCurrentRenderRectangle();

    /** When the current project's render area is set, subtracts the offset from its origin. */
    void moveRenderArea (juce::Point<float> offset);
}
