#pragma once

#include "document/Object.h"
#include "model/ObjectGroup.h"

namespace quill
{
    /** The group of a scene's meshes ("3D Objects"): a group with its own class name. */
    class GroupOf3DObjects : public GroupOf3DObjectsOf<Object>
    {
    public:
        using GroupOf3DObjectsOf<Object>::GroupOf3DObjectsOf;

        /** An unnamed group (the factories make groups this way before loading them). */
        GroupOf3DObjects() : GroupOf3DObjectsOf<Object> (static_cast<SceneObjectBase*> (nullptr)) {}

        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitGroup (this); }
    };
}
