#pragma once

namespace quill
{
    class Object;
    class Object2D;
    class Scene;
    class StyleableMesh;
    class ShadowObject;
    class LightObject;
    class PolygonGroupObject;
    class Camera;

    /** A traversal of a variation's object tree. Every object's acceptSelf calls the one operation
        of its class; Object::accept adds the walk into the children between enterChildren and
        leaveChildren. Every operation does nothing by default, so a visitor that treats all image
        objects alike forwards the SVG and text operations to visitObject2D itself.

        Visitors are small stack objects and never deleted through this interface. The classes of
        compositing guides, brush samples and plug-in images add their
        operations with their classes.
    */
    class QuillObjectVisitor
    {
    public:
        virtual void visitObject2D (Object2D*)        {}
        virtual void visitScene (Scene*)              {}
        virtual void visitStyleableMesh (StyleableMesh*) {}
        virtual void visitShadowObject (ShadowObject*) {}
        /** Every kind of light. */
        virtual void visitLight (LightObject*)        {}
        virtual void visitPolygonGroupObject (PolygonGroupObject*) {}
        virtual void visitGroup (Object*)             {}
        virtual void visitCompositingGuide (Object*)  {}
        /** SVG objects (which are image objects). */
        virtual void visitSVGObject (Object2D*)       {}
        /** Text objects (which are image objects). */
        virtual void visitTextObject (Object2D*)      {}
        virtual void visitCamera (Camera*)            {}
        /** Photoshop brush files opened as image objects. */
        virtual void visitABRObject (Object2D*)       {}
        /** The host's image in plug-in mode: an image object like any other, unless a visitor
            tells it apart. */
        virtual void visitPluginImageObject (Object2D* object) { visitObject2D (object); }
        virtual void enterChildren (Object*)          {}
        virtual void leaveChildren (Object*)          {}

    protected:
        ~QuillObjectVisitor() = default;
    };
}
