/*
 * Provides the matrix arithmetic for placing 3-D objects. Results are built in local matrices and
 * copied out last, so an output may also be an input.
 */
#include "document/threed/Matrix4.h"
#include <utility>

namespace quill
{
    void Matrix4::setIdentity() noexcept
    {
        *this = Matrix4();
    }

    Matrix4 Matrix4::makeTranslation (const Vector3D& v) noexcept
    {
        Matrix4 t;
        t.m[3] = v.x;
        t.m[7] = v.y;
        t.m[11] = v.z;
        return t;
    }

    void Matrix4::multiply (const Matrix4& a, Matrix4& out, const Matrix4& b) noexcept
    {
        // Writing straight into out would overwrite elements that later sums still read when out
        // is a or b.
        Matrix4 r;

        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += a.at (row, k) * b.at (k, column);
                r.at (row, column) = sum;
            }

        out = r;
    }

    void Matrix4::addTranslation (const Vector3D& v) noexcept
    {
        m[3] += v.x;
        m[7] += v.y;
        m[11] += v.z;
    }

    void Matrix4::scaleRotation (float s) noexcept
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                at (row, column) *= s;
    }

    void Matrix4::invertRigid (const Matrix4& source, Matrix4& out) noexcept
    {
        const Matrix4 m = source;   // out may be the source
        Matrix4 r;

        for (int c = 0; c < 3; ++c)
        {
            // The squared length of column c, used as a divisor, so no column may be zero. For a
            // uniform scale of 2 it is 4, and an entry of 2 becomes 0.5, the inverse scale.
            const float sc = 0.0f + m.at (0, c) * m.at (0, c) + m.at (1, c) * m.at (1, c) + m.at (2, c) * m.at (2, c);
            for (int row = 0; row < 3; ++row)
                r.at (row, c) = m.at (row, c) / sc;
        }

        // Starting at row + 1 swaps each pair once; visiting both halves would undo the
        // transposition.
        for (int row = 0; row < 3; ++row)
            for (int c = row + 1; c < 3; ++c)
                std::swap (r.at (row, c), r.at (c, row));

        const auto t = makeTranslation ({ -m.m[3], -m.m[7], -m.m[11] });
        multiply (r, out, t);
    }
}
