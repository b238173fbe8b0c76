/*
 * Moves a simulated pen one step per call toward the mouse and turns each step into a
 * four-cornered segment. Call reset first, then apply, and segmentCorners once after each apply
 * that returned true, because it joins the new edge to the offset the previous call stored.
 */
#include "painting/MousePathFilter.h"
#include <cmath>

namespace quill
{
    void MousePathFilter::reset (float x, float y) noexcept
    {
        currentX = lastX = x;
        currentY = lastY = y;
        velocityX = velocityY = velocity = 0;
        accelerationX = accelerationY = acceleration = 0;
        previousDeltaX = previousDeltaY = 0;
    }

    bool MousePathFilter::apply (float mouseX, float mouseY) noexcept
    {
        const float fx = mouseX - currentX, fy = mouseY - currentY;
        acceleration = std::sqrt (fx * fx + fy * fy);
        if (acceleration < 1.0e-6f)
            return false;

        // Blends 1 and 160 by mass: at 0.1 the divisor is 0.9 + 16 = 16.9, so about 6% of the
        // distance becomes velocity.
        const float m = (1.0f - mass) + mass * 160.0f;
        accelerationX = fx / m;
        accelerationY = fy / m;

        velocityX += accelerationX;
        velocityY += accelerationY;
        velocity = std::sqrt (velocityX * velocityX + velocityY * velocityY);

        angleX = -velocityY;
        angleY = velocityX;
        if (velocity < 1.0e-6f)
            return false;

        angleX /= velocity;
        angleY /= velocity;
        if (fixedAngle != 0)
        {
            angleX = 0.6f;
            angleY = 0.2f;
        }

        const float d = 0.5f * drag * drag;
        velocityX *= 1.0f - d;
        velocityY *= 1.0f - d;

        lastX = currentX;
        lastY = currentY;
        currentX += velocityX;
        currentY += velocityY;
        return true;
    }

    void MousePathFilter::segmentCorners (float corners[8]) noexcept
    {
        // The speed is the one before drag. At 0.01 and width 1.5 this gives 0.045; from 0.04 up
        // the floor applies, so the two edges never swap sides.
        float w = (0.04f - velocity) * width;
        if (w < 1.0e-5f)
            w = 1.0e-5f;

        const float dx = w * angleX, dy = w * angleY;
        corners[0] = lastX + previousDeltaX;  corners[1] = lastY + previousDeltaY;
        corners[2] = lastX - previousDeltaX;  corners[3] = lastY - previousDeltaY;
        corners[4] = currentX - dx;           corners[5] = currentY - dy;
        corners[6] = currentX + dx;           corners[7] = currentY + dy;
        previousDeltaX = dx;
        previousDeltaY = dy;
    }
}
