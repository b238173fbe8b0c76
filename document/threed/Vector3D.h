#pragma once

#include <cmath>

namespace quill
{
    /** Three single-precision floats: positions, directions, normals and the colour overlay of the
        3-D objects. A plain value. */
    struct Vector3D
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;

        constexpr Vector3D() noexcept = default;
        constexpr Vector3D (float xValue, float yValue, float zValue) noexcept : x (xValue), y (yValue), z (zValue) {}

        void clear() noexcept                                { x = y = z = 0.0f; }
        void set (float newX, float newY, float newZ) noexcept { x = newX; y = newY; z = newZ; }

        /** Component 0 is x, 1 y, 2 z. */
        float& operator[] (int index) noexcept               { return index == 0 ? x : (index == 1 ? y : z); }
        float operator[] (int index) const noexcept          { return index == 0 ? x : (index == 1 ? y : z); }

        float lengthSquared() const noexcept                 { return x * x + y * y + z * z; }

        /** Adds b in place. */
        void add (const Vector3D& b) noexcept                { x += b.x; y += b.y; z += b.z; }

        /** Divides by the length and answers 1 / length. A zero vector is not guarded against:
            callers test the squared length first. */
        float normalise() noexcept;

        static float dot (const Vector3D& a, const Vector3D& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
        /** out = a + b. */
        static void add (const Vector3D& a, Vector3D& out, const Vector3D& b) noexcept      { out.set (a.x + b.x, a.y + b.y, a.z + b.z); }
        /** out = a - b. */
        static void subtract (const Vector3D& a, Vector3D& out, const Vector3D& b) noexcept { out.set (a.x - b.x, a.y - b.y, a.z - b.z); }
        /** out = a x s. */
        static void scaled (const Vector3D& a, Vector3D& out, float s) noexcept             { out.set (a.x * s, a.y * s, a.z * s); }
        /** out = a x b (cross product). */
        static void cross (Vector3D& out, const Vector3D& a, const Vector3D& b) noexcept
        {
            out.set (a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        }

        bool operator== (const Vector3D&) const noexcept = default;
    };

    inline float Vector3D::normalise() noexcept
    {
        const float inverse = 1.0f / std::sqrt (lengthSquared());
        x *= inverse;
        y *= inverse;
        z *= inverse;
        return inverse;
    }

    static_assert (sizeof (Vector3D) == 12);
}
