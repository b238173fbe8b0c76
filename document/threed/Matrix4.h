#pragma once

#include "document/threed/Vector3D.h"

namespace quill
{
    /** A 4 x 4 matrix of floats, row-major: element 4r + c is row r, column c. The translation is
        the fourth column (elements 3, 7 and 11); the matrices built here keep 0, 0, 0, 1 as the
        fourth row. Identity at construction. */
    struct Matrix4
    {
        float m[16] = { 1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1 };

        float& at (int row, int column) noexcept             { return m[4 * row + column]; }
        float at (int row, int column) const noexcept        { return m[4 * row + column]; }

        void setIdentity() noexcept;

        /** The identity with v in the fourth column. */
        static Matrix4 makeTranslation (const Vector3D& v) noexcept;

        /** out = a x b over all four rows and columns; out may be a or b. */
        static void multiply (const Matrix4& a, Matrix4& out, const Matrix4& b) noexcept;

        /** Adds v to the translation (elements 3, 7, 11). */
        void addTranslation (const Vector3D& v) noexcept;

        /** Multiplies the upper-left 3 x 3 part by s. */
        void scaleRotation (float s) noexcept;

        /** The inverse of a matrix whose upper-left 3 x 3 part has orthogonal (not necessarily
            unit) columns: each column is divided by its squared length, the 3 x 3 part transposed,
            and the negated translation applied first. Exact for a uniformly scaled rotation.
            out may be m. */
        static void invertRigid (const Matrix4& m, Matrix4& out) noexcept;

        bool operator== (const Matrix4&) const noexcept = default;
    };
}
