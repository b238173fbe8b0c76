/*
 * Places the scene's viewpoint and stores it as XML. The constructor builds a rigid placement
 * matrix, then derives pos from the orbit fields and folds it into that matrix. Later calls to
 * updatePosition change pos alone and leave the matrix as it is.
 */
#include "document/threed/Camera.h"
#include "document/threed/ThreeDAttributes.h"
#include <cmath>

namespace quill
{
    Camera::Camera (Scene* owningScene, const juce::String&)
        : MeshObject (owningScene)
    {
        type |= cameraBit;
        setName ("No_Name");

        const float s2 = std::sqrt (0.5f), s6 = std::sqrt (1.0f / 6.0f), t = std::sqrt (2.0f / 3.0f), s3 = std::sqrt (1.0f / 3.0f);
        // The rows are mutually perpendicular unit vectors, so the 3 x 3 part is a pure rotation,
        // which is what invertRigid relies on.
        const float rows[3][3] = { { s2, 0.0f, -s2 }, { -s6, t, -s6 }, { s3, s3, s3 } };

        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                position.at (r, c) = rows[r][c];

        position.addTranslation ({ 0.0f, -0.5f, -1.0f });
        Matrix4::invertRigid (position, position);
        // Must run before the multiplication below, which reads pos; with the default fields it
        // yields (0, 0, 5).
        updatePosition();
        Matrix4::multiply (position, position, Matrix4::makeTranslation (pos));
    }

    Camera::~Camera() = default;

    void Camera::updatePosition()
    {
        // A unit vector: longitude 0 and latitude 0 give +z, longitude pi/2 gives +x, and latitude
        // pi/2 gives +y whatever the longitude.
        const Vector3D direction (std::cos (latitude) * std::sin (longitude),
                                  std::sin (latitude),
                                  std::cos (latitude) * std::cos (longitude));
        Vector3D offset;
        Vector3D::scaled (direction, offset, distance);
        Vector3D::add (lookAt, pos, offset);
    }

    int Camera::saveToXml (juce::XmlElement& e)
    {
        if (auto code = MeshObject::saveToXml (e); code != 0)
            return code;

        using namespace ThreeDAttributes;
        writeVector (e, "pos", pos);
        writeVector (e, "lookAt", lookAt);
        writeFloat (e, "viewAngle", viewAngle);
        writeFloat (e, "distance", distance);
        writeFloat (e, "longitude", longitude);
        writeFloat (e, "latitude", latitude);
        return 0;
    }

    int Camera::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = MeshObject::loadFromXml (e); code != 0)
            return code;

        using namespace ThreeDAttributes;
        readVector (e, "pos", pos);
        readVector (e, "lookAt", lookAt);
        viewAngle = readFloat (e, "viewAngle", viewAngle);
        distance = readFloat (e, "distance", distance);
        longitude = readFloat (e, "longitude", longitude);
        latitude = readFloat (e, "latitude", latitude);
        return 0;
    }
}
