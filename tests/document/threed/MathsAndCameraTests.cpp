/*
 * Checks the 4 x 4 matrix operations and the camera that builds its placement from them. Matrices
 * are stored row by row, a default-constructed one is the identity, and multiply takes its output
 * as the middle argument. The camera tests cover the starting placement, the position computed
 * from target, distance and angles, and saving and loading as XML attributes. Comparisons use a
 * tolerance where rounding enters and are exact where a value must survive unchanged.
 */
#include "document/threed/Camera.h"
#include "document/threed/Matrix4.h"
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>

using namespace quill;

namespace
{
    void expectMatrixNear (const Matrix4& a, const Matrix4& b, float tolerance)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR (a.m[i], b.m[i], tolerance) << "element " << i;
    }

    // Starts from the identity and writes the rotation before scaling it, so the scale reaches the
    // sine and cosine entries too. With scale 2 the first entry becomes 2 cos(angle).
    Matrix4 rotationZ (float angle, float scale, Vector3D translation)
    {
        Matrix4 m;
        m.at (0, 0) = std::cos (angle);  m.at (0, 1) = -std::sin (angle);
        m.at (1, 0) = std::sin (angle);  m.at (1, 1) = std::cos (angle);
        m.scaleRotation (scale);
        m.addTranslation (translation);
        return m;
    }
}

TEST (Matrix4, RowMajorWithTheTranslationInTheFourthColumn)
{
    const auto t = Matrix4::makeTranslation ({ 1, 2, 3 });
    EXPECT_EQ (t.m[3], 1.0f);
    EXPECT_EQ (t.m[7], 2.0f);
    EXPECT_EQ (t.m[11], 3.0f);
    EXPECT_EQ (t.m[12], 0.0f);
    EXPECT_EQ (t.m[15], 1.0f);

    // A translation after a scale: the product's translation is the first matrix's applied to
    // the second's.
    Matrix4 s;
    s.scaleRotation (2.0f);
    Matrix4 product;
    // Computes s times t, with the result in the middle argument. The scale acts on the
    // translation, so (1, 2, 3) becomes (2, 4, 6); the other order would leave it at (1, 2, 3).
    Matrix4::multiply (s, product, t);
    EXPECT_EQ (product.m[0], 2.0f);
    EXPECT_EQ (product.m[3], 2.0f);
    EXPECT_EQ (product.m[7], 4.0f);
    EXPECT_EQ (product.m[11], 6.0f);
}

TEST (Matrix4, InvertRigidUndoesAUniformlyScaledRotation)
{
    // A scale other than 1 is the hard case: with scale 2, merely transposing the rotation part
    // would leave a factor of 4 in the product.
    for (float scale : { 1.0f, 2.0f, 0.25f })
    {
        const auto m = rotationZ (0.7f, scale, { 3, -1, 2 });
        Matrix4 inverse, product;
        Matrix4::invertRigid (m, inverse);
        Matrix4::multiply (m, product, inverse);
        expectMatrixNear (product, Matrix4(), 1e-5f);
        // The inverse is checked from both sides, since a wrong translation part could go
        // unnoticed in a looser comparison.
        Matrix4::multiply (inverse, product, m);
        expectMatrixNear (product, Matrix4(), 1e-5f);

        Matrix4 inPlace = m;
        // Source and destination are the same matrix, so the entries must not be overwritten
        // before they have been read. The result must equal the separate one exactly.
        Matrix4::invertRigid (inPlace, inPlace);
        EXPECT_EQ (inPlace, inverse) << "in place";
    }
}

TEST (Camera, ANewCameraLooksFromTheDefaultPositionDownTheIsometricPlacement)
{
    Camera camera (nullptr);
    EXPECT_EQ (camera.pos, Vector3D (0, 0, 5));
    EXPECT_EQ (camera.lookAt, Vector3D (0, 0, 0));
    EXPECT_EQ (camera.viewAngle, 45.0f);
    EXPECT_EQ (camera.distance, 5.0f);
    EXPECT_EQ (camera.getName(), "No_Name");
    EXPECT_EQ (camera.type, 0x21);
    EXPECT_EQ (camera.getMeshData(), nullptr);

    // The inverse of the isometric rotation moved by (0, -0.5, -1), then moved by pos.
    const float s2 = std::sqrt (0.5f), s6 = std::sqrt (1.0f / 6.0f), t = std::sqrt (2.0f / 3.0f), s3 = std::sqrt (1.0f / 3.0f);
    Matrix4 iso;
    // Each row has length 1 and is perpendicular to the others, for example 1/6 + 2/3 + 1/6 = 1
    // for the second, which is what makes the rigid inverse valid.
    const float rows[3][3] = { { s2, 0, -s2 }, { -s6, t, -s6 }, { s3, s3, s3 } };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            iso.at (r, c) = rows[r][c];
    iso.addTranslation ({ 0, -0.5f, -1 });

    Matrix4 expected, product;
    Matrix4::invertRigid (iso, expected);
    // The output is also the first input, so multiply has to cope with that overlap.
    Matrix4::multiply (expected, expected, Matrix4::makeTranslation ({ 0, 0, 5 }));
    expectMatrixNear (camera.position, expected, 1e-6f);

    // It is a rigid placement: undoing it with the isometric matrix, shifted back, gives identity.
    Matrix4::multiply (iso, product, camera.position);
    expectMatrixNear (product, Matrix4::makeTranslation ({ 0, 0, 5 }), 1e-5f);
}

TEST (Camera, UpdatePositionFollowsTheAngles)
{
    Camera camera (nullptr);
    camera.lookAt.set (1, 0, 0);
    camera.distance = 2;
    // A quarter turn of longitude at latitude 0 places the camera on the x axis from its target: 1
    // + 2 = 3. The float value of half pi is not exact, hence the small tolerance on the other
    // axes.
    camera.longitude = juce::MathConstants<float>::halfPi;
    camera.latitude = 0;
    camera.updatePosition();
    EXPECT_NEAR (camera.pos.x, 3.0f, 1e-6f);
    EXPECT_NEAR (camera.pos.y, 0.0f, 1e-6f);
    EXPECT_NEAR (camera.pos.z, 0.0f, 1e-6f);
}

TEST (Camera, SavesItsFieldsInTheCLocaleAndKeepsThemWhenAttributesAreMissing)
{
    // A decimal-comma locale must not change the numbers in the file.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    // The earlier locale name is copied into a string first, because a later setlocale call may
    // overwrite the text it returned. A null result means the locale is not installed; the current
    // one then stays in force and the test still runs.
    const bool commaLocale = std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr;

    Camera camera (nullptr);
    camera.lookAt.set (0.5f, -1.25f, 2);
    camera.latitude = 0.75f;
    juce::XmlElement e ("object");
    ASSERT_EQ (camera.saveToXml (e), 0);
    std::setlocale (LC_NUMERIC, previous.c_str());

    EXPECT_EQ (e.getStringAttribute ("pos2"), "5");
    EXPECT_EQ (e.getStringAttribute ("lookAt1"), "-1.25");
    EXPECT_EQ (e.getStringAttribute ("latitude"), "0.75");
    EXPECT_EQ (e.getStringAttribute ("Position3").containsChar (','), false);
    EXPECT_TRUE (e.hasAttribute ("Position15") && e.hasAttribute ("basePosition15"));
    if (! commaLocale)
        std::cout << "(no decimal-comma locale on this machine)\n";

    Camera loaded (nullptr);
    // A value unlike the saved 5, so that the check below proves the file replaced it.
    loaded.distance = 9;
    ASSERT_EQ (loaded.loadFromXml (e), 0);
    EXPECT_EQ (loaded.lookAt, camera.lookAt);
    EXPECT_EQ (loaded.latitude, 0.75f);
    EXPECT_EQ (loaded.distance, 5.0f);
    // Exact equality: the saved text must carry enough digits to bring back the same floats.
    EXPECT_EQ (loaded.position, camera.position);

    // Without camera attributes the values stay, and are not recomputed.
    juce::XmlElement bare ("object");
    Camera kept (nullptr);
    kept.lookAt.set (7, 8, 9);
    kept.distance = 3;
    ASSERT_EQ (kept.loadFromXml (bare), 0);
    EXPECT_EQ (kept.lookAt, Vector3D (7, 8, 9));
    EXPECT_EQ (kept.distance, 3.0f);
    // Recomputing would have moved the camera to a distance of 3 from (7, 8, 9), and (0, 0, 5) is
    // much further away than that.
    EXPECT_EQ (kept.pos, Vector3D (0, 0, 5));
}
