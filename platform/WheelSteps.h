#pragma once

#include "base/QuillJuce.h"

namespace quill::platform
{
    /** The class library's wheel increment of one notch on this platform (X11 reports 50/256). */
    constexpr float wheelIncrementPerNotch = 50.0f / 256.0f;

    /** The vertical wheel movement in notches (one notch = 1.0, positive away from the user): the
        one place where the platform's wheel increments are normalised. */
    inline float wheelNotchesY (const juce::MouseWheelDetails& wheel) noexcept
    {
        return wheel.deltaY / wheelIncrementPerNotch;
    }

    /** The same for the horizontal wheel. */
    inline float wheelNotchesX (const juce::MouseWheelDetails& wheel) noexcept
    {
        return wheel.deltaX / wheelIncrementPerNotch;
    }
}
