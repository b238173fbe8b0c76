#pragma once

namespace quill
{
    /** Four single-precision floats; the light colours use them as r, g, b, a. */
    struct Vector4D
    {
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

        constexpr Vector4D() noexcept = default;
        constexpr Vector4D (float xValue, float yValue, float zValue, float wValue) noexcept
            : x (xValue), y (yValue), z (zValue), w (wValue) {}

        void set (float newX, float newY, float newZ, float newW) noexcept { x = newX; y = newY; z = newZ; w = newW; }

        /** Component 0 .. 3; an index outside that range reaches w. */
        float& operator[] (int index) noexcept               { return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w)); }
        float operator[] (int index) const noexcept          { return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w)); }

        bool operator== (const Vector4D&) const noexcept = default;
    };
}
