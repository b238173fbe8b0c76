/*
 * Reads the brush angle from the painter, turns it by the modifier keys and sets it back, brought
 * into one full turn.
 */
#include "painting/DragModifierHandler.h"
#include "brushes/engine/BrushPainterInterfaces.h"

namespace quill
{
    namespace
    {
        // Float steps, as the stored angles were always made with them.
        constexpr float quarterPi = 0.7853982f;
        constexpr float twoPi = 6.2831855f;
        constexpr float oneDegree = 1.0f / 180.0f * 3.1415927f;
    }

    DragModifierHandler::DragModifierHandler (IBrushPainterTool& t, std::function<juce::Time()> c)
        : target (t), clock (c ? std::move (c) : [] { return juce::Time::getCurrentTime(); })
    {
    }

    float DragModifierHandler::nextAngleStep (float angle) noexcept
    {
        float s = 0.0f;
        // The 0.01 makes an angle already on a step move on: from pi/4 the result is pi/2, not
        // pi/4 again.
        while (! (s > angle + 0.01f))
            s += quarterPi;
        return s;
    }

    float DragModifierHandler::previousAngleStep (float angle) noexcept
    {
        float s = 0.0f;
        while (s < angle - 0.01f)
            s += quarterPi;
        // An angle of 1.0 gives pi/4. An angle of 0 gives -pi/4, which handleMouseEvent() wraps to
        // 7 pi/4.
        return s - quarterPi;
    }

    void DragModifierHandler::handleMouseEvent (const juce::ModifierKeys& mods)
    {
        if (! mods.isRightButtonDown())
            return;

        float a = target.getAngle();

        if (mods.isShiftDown())
        {
            const auto now = clock();
            // The start value of lastStepTime lies in 1970, so the first step comes at once.
            if ((now - lastStepTime).inSeconds() > 2.0)
            {
                a = mods.isCommandDown() ? previousAngleStep (a) : nextAngleStep (a);
                lastStepTime = now;
            }
        }
        else
        {
            a += mods.isCommandDown() ? -oneDegree : oneDegree;
        }

        if (a < 0.0f)
            a += twoPi;
        // Takes off the whole turns: 7.0 becomes about 0.717.
        if (a > twoPi)
            a -= (float) (int) (a / twoPi) * twoPi;

        target.setAngle (a);
    }
}
