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

    /** Scales the vector to length 1 in place; a zero vector is multiplied by 1e12 and stays zero. */
    inline void normalise2D (Vector2D& v) noexcept
    {
        const float q = v.x * v.x + v.y * v.y;
        const float factor = q == 0.0f ? 1.0e12f : 1.0f / std::sqrt (q);
        v.x *= factor;
        v.y *= factor;
    }

    /** The angle between two directions, folded into [0, pi/2]: both are normalised (copies) and
        their cosine clamped to 0 .. 1, so opposite vectors, and a zero vector with any, give pi/2. */
    inline float angleBetweenVectors2D (Vector2D a, Vector2D b) noexcept
    {
        normalise2D (a);
        normalise2D (b);
        const float c = a.x * b.x + a.y * b.y;
        if (! (c > 0.0f))
            return std::acos (0.0f);
        if (c >= 1.0f)
            return 0.0f;
        return std::acos (c);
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
