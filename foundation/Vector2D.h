#pragma once

#include <cmath>
#include <cstdint>

namespace quill
{
    /** A 2-D vector of two single-precision floats, x then y (8 bytes): the element of vector
        fields and of stroke geometry. */
    struct Vector2D
    {
        float x = 0.0f, y = 0.0f;

        constexpr Vector2D() noexcept = default;
        constexpr Vector2D (float xValue, float yValue) noexcept : x (xValue), y (yValue) {}

        /** Multiplies both components by the factor, in place. */
        void scale (float factor) noexcept   { x *= factor; y *= factor; }

        /** sqrt (x^2 + y^2), in single precision. */
        float length() const noexcept        { return std::sqrt (x * x + y * y); }

        /** Adds another vector, in place. */
        void add (const Vector2D& other) noexcept { x += other.x; y += other.y; }

        /** Component 0 is x, 1 is y. */
        float& operator[] (int index) noexcept             { return index == 0 ? x : y; }
        const float& operator[] (int index) const noexcept { return index == 0 ? x : y; }

        bool operator== (const Vector2D&) const noexcept = default;
    };

    static_assert (sizeof (Vector2D) == 8);

    /** Copies both components of `source` into `dest`. */
    inline void copyVector2D (Vector2D& dest, const Vector2D& source) noexcept
    {
        dest.x = source.x;
        dest.y = source.y;
    }

    /** The smallest power of two strictly greater than n (1 for 0), so a power of two gives the
        next one. Values of 2^31 and above have no such power in 32 bits and give 0. */
    constexpr uint32_t nextPowerOfTwoAbove (uint32_t n) noexcept
    {
        if (n >= 0x80000000u)
            return 0;
        uint32_t p = 1;
        while (p <= n)
            p <<= 1;
        return p;
    }
}
