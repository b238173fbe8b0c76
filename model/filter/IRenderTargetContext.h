#pragma once

namespace quill
{
    /** What a render is made for: the size of its target and the scale of that target against
        the full-size canvas. Filters use it to turn lengths given in canvas pixels into pixels of
        the image being rendered. */
    class IRenderTargetContext
    {
    public:
        virtual ~IRenderTargetContext() = default;

        /** The target's width and height in pixels. */
        virtual void getTargetSize (int& width, int& height) = 0;

        /** The target's scale (1 at full size). */
        virtual float getScale() = 0;
    };
}
