/*
 * Checks that normalising gives a vector length one but leaves a zero vector alone, and that the
 * tested angles come out no larger than a quarter turn.
 */
#include "foundation/Vector2D.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (Vector2D, NormaliseAndAngleFoldIntoAQuarterTurn)
{
    Vector2D zero;
    normalise2D (zero);
    EXPECT_EQ (zero, Vector2D());

    Vector2D v (3, 4);
    normalise2D (v);
    EXPECT_FLOAT_EQ (v.x, 0.6f);
    EXPECT_FLOAT_EQ (v.y, 0.8f);

    const float quarter = std::acos (0.0f);
    // Length plays no part, as (2, 0) against (7, 0) gives 0; a zero vector counts as a quarter
    // turn.
    struct Case { Vector2D a, b; float angle; };
    for (auto c : { Case { { 1, 0 }, { -1, 0 }, quarter },      // opposite: a quarter turn, not a half
                    Case { { 0, 0 }, { 5, 1 }, quarter },
                    Case { { 2, 0 }, { 7, 0 }, 0.0f },
                    Case { { 1, 0 }, { 1, 1 }, quarter / 2 } })
        EXPECT_NEAR (angleBetweenVectors2D (c.a, c.b), c.angle, 1e-6f);
}
