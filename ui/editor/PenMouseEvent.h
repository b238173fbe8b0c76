#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The pen values every mouse event of the editor carries besides the class library's own.
        Events made by the class library carry kind 0, pressure 0.5 and tilts 0. */
    struct PenValues
    {
        /** Input kinds: bit 0 tablet, bit 1 eraser. */
        enum InputKind { mouse = 0, penTip = 1, eraserEnd = 3 };

        int inputKind = mouse;
        float pressure = 0.5f;   ///< 0..1
        float tiltX = 0.0f;      ///< normalised by the driver's maximum
        float tiltY = 0.0f;
    };

    /** A class-library mouse event with its pen values riding beside it: the one side record
        through which tools receive kind, pressure and tilt. */
    struct PenMouseEvent
    {
        /** A class-library event, with the class library's pen values (0, 0.5, 0, 0). */
        PenMouseEvent (const juce::MouseEvent& e) : mouse (e) {}   // NOLINT: implicit on purpose

        /** An event with the given pen values. */
        PenMouseEvent (const juce::MouseEvent& e, PenValues values) : mouse (e), pen (values) {}

        PenMouseEvent (const PenMouseEvent&) = default;

        juce::MouseEvent mouse;
        PenValues pen;

        // The class library's fields, as tools read them most.
        juce::Point<float> position() const noexcept      { return mouse.position; }
        const juce::ModifierKeys& mods() const noexcept   { return mouse.mods; }

        /** The distance from the mouse-down position, truncated to whole pixels. */
        int getTruncatedDragDistance() const noexcept
        {
            return (int) mouse.mouseDownPosition.getDistanceFrom (mouse.position);
        }

        /** The same event with replaced class-library fields (pen values kept). */
        PenMouseEvent withEvent (const juce::MouseEvent& e) const { return { e, pen }; }

        /** A copy of a class-library event with another mouse-down time and was-dragged flag. */
        static juce::MouseEvent remade (const juce::MouseEvent& e, juce::Time mouseDownTime, bool wasDragged)
        {
            return { e.source, e.position, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                     e.eventComponent, e.originalComponent, e.eventTime, e.mouseDownPosition, mouseDownTime,
                     e.getNumberOfClicks(), wasDragged };
        }
    };
}
