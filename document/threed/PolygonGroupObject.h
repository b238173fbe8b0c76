#pragma once

#include "document/threed/MeshData.h"
#include "document/threed/Object3D.h"

namespace quill
{
    /** The child of a styleable mesh that stands for one polygon group of its mesh (not owned;
        null when made by the factory). */
    class PolygonGroupObject : public Object3D
    {
    public:
        /** Named after the group, with the parent set. */
        PolygonGroupObject (Scene* owningScene, PolygonGroup* polygonGroup, Object* parentObject);
        /** The factory's form: bound to no group. */
        explicit PolygonGroupObject (Scene* owningScene);

        juce::String getClassName() const override          { return "PolygonGroupObject"; }
        void acceptSelf (QuillObjectVisitor& visitor) override { visitor.visitPolygonGroupObject (this); }
        int loadContent() override                          { return 0; }
        int renderSelf (const XImage*& out, const juce::Rectangle<int>*) override { out = nullptr; return ResultCode::notApplicable; }

        /** One text property without a name, described "Polygongroup name". */
        void declareProperties() override;

        PolygonGroup* getGroup() const noexcept             { return group; }
        /** Forgets the group (its mesh is going away). */
        void unbind() noexcept                              { group = nullptr; }

    private:
        PolygonGroup* group = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolygonGroupObject)
    };
}
