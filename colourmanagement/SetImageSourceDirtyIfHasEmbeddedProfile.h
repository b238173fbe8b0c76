#pragma once

#include "document/QuillObjectVisitor.h"

namespace quill::CMM
{
    /** Makes the source filters of image, SVG, text and host-image objects compute again, so that their input
        images are converted anew after colour management was switched on or off. Run over the
        current variation's objects. */
    class SetImageSourceDirtyIfHasEmbeddedProfile : public QuillObjectVisitor
    {
    public:
        void visitObject2D (Object2D* object) override;
        void visitSVGObject (Object2D* object) override;
        void visitABRObject (Object2D* object) override;
        void visitTextObject (Object2D* object) override;
        void visitPluginImageObject (Object2D* object) override;

        /** Invalidates the object's source filter for any area, when it has a graph with one. */
        static void invalidateSource (Object* object);
    };
}
