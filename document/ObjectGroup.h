#pragma once

#include "document/Object.h"
#include "model/ObjectGroup.h"

namespace quill
{
    /** A group of scene objects: the object model's group behaviour over the document's Object. */
    class ObjectGroup : public ObjectGroupOf<Object>
    {
    public:
        using ObjectGroupOf<Object>::ObjectGroupOf;

        /** An unnamed group (the factories make groups this way before loading them). */
        ObjectGroup() : ObjectGroupOf<Object> (static_cast<SceneObjectBase*> (nullptr)) {}

        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitGroup (this); }
    };
}
