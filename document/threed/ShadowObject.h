#pragma once

#include "document/threed/MeshObject.h"

namespace quill
{
    /** The shadow mesh of a scene: a mesh object with the shadow bit and state 0x01. */
    class ShadowObject : public MeshObject
    {
    public:
        explicit ShadowObject (Scene* owningScene);

        juce::String getClassName() const override          { return "ShadowObject"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitShadowObject (this); }
        void rebuildLayers() override {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShadowObject)
    };
}
