#pragma once

namespace quill
{
    /** Smooths a mouse path the dynadraw way: the pen is a mass pulled toward the mouse by a
        spring and slowed by drag, so the painted path lags and loses its jitter; each step also
        yields the corners of a calligraphic segment that narrows with speed. */
    struct MousePathFilter
    {
        float currentX = 0, currentY = 0;
        float velocityX = 0, velocityY = 0;
        float velocity = 0;
        float accelerationX = 0, accelerationY = 0;
        float acceleration = 0;
        float angleX = 0, angleY = 0;
        float lastX = 0, lastY = 0;
        int fixedAngle = 1;
        float mass = 0.1f;   ///< 0 to 1
        float drag = 0.9f;   ///< 0 to 1
        float previousDeltaX = 0, previousDeltaY = 0;
        float width = 1.5f;

        /** The pen rests at the point (mass, drag, width and the fixed-angle flag stay). */
        void reset (float x, float y) noexcept;

        /** One step toward the mouse; false when the pen did not move. */
        bool apply (float mouseX, float mouseY) noexcept;

        /** The four corners (x, y pairs) of the last step's segment. */
        void segmentCorners (float corners[8]) noexcept;
    };
}
