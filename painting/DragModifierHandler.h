#pragma once

#include "ui/editor/PenMouseEvent.h"
#include <functional>

namespace quill
{
    class IBrushPainterTool;

    /** Turns a brush painter's brush while the right button is held: a degree per mouse event
        (back with Ctrl), or with Shift a 45-degree step at most every two seconds. */
    class DragModifierHandler
    {
    public:
        /** The clock is the current time unless a test gives its own. */
        explicit DragModifierHandler (IBrushPainterTool& target, std::function<juce::Time()> clock = {});

        /** Called at the start of a painter's mouse-down, drag and held handling. */
        void handleMouseEvent (const juce::ModifierKeys& mods);
        void handleMouseEvent (const PenMouseEvent& e)   { handleMouseEvent (e.mods()); }

        /** The smallest multiple of a quarter turn's half (pi/4) above angle + 0.01. */
        static float nextAngleStep (float angle) noexcept;
        /** The last multiple of pi/4 reached before angle - 0.01, minus pi/4. */
        static float previousAngleStep (float angle) noexcept;

    private:
        IBrushPainterTool& target;
        std::function<juce::Time()> clock;
        juce::Time lastStepTime { 360000 };
    };
}
