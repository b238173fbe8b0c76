#pragma once

#include "document/QuillObjectVisitor.h"
#include "document/Object.h"

namespace quill
{
    class Variation;

    /** Gathering kinds. */
    namespace ObjectKind
    {
        enum
        {
            image = 1,
            threeD = 2,
            compositingGuide = 4,
            group = 8,
            imageAnd3D = 3,
            everything = 0xFFFFF
        };
    }

    /** Appends every visited object whose kind bit is asked for and that is not in the skip list
        (no duplicate check). */
    class GatherObjectsVisitor : public QuillObjectVisitor
    {
    public:
        explicit GatherObjectsVisitor (int kindsToGather, const juce::Array<Object*>* skipList = nullptr)
            : kinds (kindsToGather), skip (skipList) {}

        void visitObject2D (Object2D* o) override;
        void visitSVGObject (Object2D* o) override;
        void visitABRObject (Object2D* o) override;
        void visitTextObject (Object2D* o) override;
        void visitScene (Scene* o) override;
        void visitStyleableMesh (StyleableMesh* o) override;
        void visitShadowObject (ShadowObject* o) override;
        void visitLight (LightObject* o) override;
        void visitPolygonGroupObject (PolygonGroupObject* o) override;
        void visitGroup (Object* o) override                { take (o, ObjectKind::group); }
        void visitCompositingGuide (Object* o) override     { take (o, ObjectKind::compositingGuide); }

        /** Appends the result list to the array. */
        void appendTo (juce::Array<Object*>& array) const   { array.addArray (result); }

        juce::Array<Object*> result;

    private:
        void take (Object* o, int bit);

        int kinds;
        const juce::Array<Object*>* skip;
    };

    /** The objects a final render draws: image, SVG and text objects and styleable meshes. */
    class RenderFinalObjectVisitor : public QuillObjectVisitor
    {
    public:
        explicit RenderFinalObjectVisitor (juce::Array<Object*>& targetList) : target (targetList) {}

        void visitObject2D (Object2D* o) override;
        void visitStyleableMesh (StyleableMesh* o) override;
        void visitSVGObject (Object2D* o) override;
        void visitABRObject (Object2D* o) override;
        void visitTextObject (Object2D* o) override;

    protected:
        juce::Array<Object*>& target;
    };

    /** As the final one, plus compositing guides while the render thread does not hide them. */
    class RenderPreviewObjectVisitor : public RenderFinalObjectVisitor
    {
    public:
        using RenderFinalObjectVisitor::RenderFinalObjectVisitor;
        void visitCompositingGuide (Object* o) override;
    };

    /** Lets every image source load its picture. */
    class LoadSourceImagesVisitor : public QuillObjectVisitor
    {
    public:
        void visitObject2D (Object2D* o) override;
        void visitSVGObject (Object2D* o) override;
        void visitABRObject (Object2D* o) override;
        void visitTextObject (Object2D* o) override;

        /** The files that are there but could not be loaded, each once, in the order visited. */
        juce::StringArray unreadable;
    };

    /** Counts the image objects. */
    class ObjectCounterVisitor : public QuillObjectVisitor
    {
    public:
        void visitObject2D (Object2D*) override             { ++count; }
        void visitSVGObject (Object2D*) override           { ++count; }
        void visitABRObject (Object2D*) override           { ++count; }
        void visitTextObject (Object2D*) override         { ++count; }

        int count = 0;
    };

    /** After a preview-scale change: positions scale by new / old, sources go dirty and are
        invalidated, the size-dependent filters follow. */
    class SetImageSourceDirtyVisitor : public QuillObjectVisitor
    {
    public:
        SetImageSourceDirtyVisitor (float oldPreviewScale, float newPreviewScale)
            : oldScale (oldPreviewScale), newScale (newPreviewScale) {}

        void visitObject2D (Object2D* o) override;
        void visitSVGObject (Object2D* o) override;
        void visitABRObject (Object2D* o) override;
        void visitTextObject (Object2D* o) override;
        void visitCompositingGuide (Object* o) override;

    private:
        float oldScale, newScale;
    };

    /** Invalidates every image source. */
    class SetImageSourceDirtyVisitorNoPreviewScale : public QuillObjectVisitor
    {
    public:
        void visitObject2D (Object2D* o) override;
        void visitSVGObject (Object2D* o) override;
        void visitABRObject (Object2D* o) override;
        void visitTextObject (Object2D* o) override;
    };

    /** Lets the compositing guides follow a scale change. */
    class SetCompositingGuideAsDirtyVisitor : public QuillObjectVisitor
    {
    public:
        SetCompositingGuideAsDirtyVisitor (float oldPreviewScale, float newPreviewScale)
            : oldScale (oldPreviewScale), newScale (newPreviewScale) {}

        void visitCompositingGuide (Object* o) override;

    private:
        float oldScale, newScale;
    };

    /** The first image of a variation: the canvas takes its size (CanvasResizer). Image objects
        reload their content first; text objects keep theirs and never refit to a source. */
    class FirstObjectAction : public QuillObjectVisitor
    {
    public:
        FirstObjectAction (Variation* owner, bool refitToSourceSize)
            : variation (owner), refitToSource (refitToSourceSize) {}

        void visitObject2D (Object2D* o) override;
        void visitSVGObject (Object2D* o) override;
        void visitABRObject (Object2D* o) override;
        void visitTextObject (Object2D* o) override;

    private:
        Variation* variation;
        bool refitToSource;
    };
}
