/*
 * Marks a mesh object as a shadow through its type and state bits.
 */
#include "document/threed/ShadowObject.h"

namespace quill
{
    ShadowObject::ShadowObject (Scene* owningScene)
        : MeshObject (owningScene)
    {
        type |= shadowBit;
        // Clears one bit only: 0x21 becomes 0x01.
        state &= ~0x20;
    }
}
