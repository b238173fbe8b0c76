#pragma once

#include "document/QuillObjectVisitor.h"
#include "document/Object2D.h"

namespace quill
{
    class CanvasSizeChangeWatcher;

    /** The rescale question of the fitting commands: 1 yes (rescale the filters), 2 no, 0 cancel. */
    int askToRescaleFilters (Object2D& object);

    /** The canvas takes the visited image's size, in the undo step "Set Canvas Size to Image Size".
        Guides react to it too. */
    class SetCanvasSize2ImageSizeVisitor : public QuillObjectVisitor
    {
    public:
        explicit SetCanvasSize2ImageSizeVisitor (CanvasSizeChangeWatcher* w) : watcher (w) {}

        void visitObject2D (Object2D* object) override;
        void visitCompositingGuide (Object* object) override;
        void visitSVGObject (Object2D* object) override           { visitObject2D (object); }
        void visitTextObject (Object2D* object) override          { visitObject2D (object); }
        void visitPluginImageObject (Object2D* object) override   { visitObject2D (object); }

    private:
        CanvasSizeChangeWatcher* watcher;
    };

    /** The visited image is resized to fit inside the canvas ("Fit Image to Canvas"). */
    class FitImage2CanvasVisitor : public QuillObjectVisitor
    {
    public:
        void visitObject2D (Object2D* object) override;
        void visitSVGObject (Object2D* object) override           { visitObject2D (object); }
        void visitTextObject (Object2D* object) override          { visitObject2D (object); }
        void visitPluginImageObject (Object2D* object) override   { visitObject2D (object); }
    };

    /** The visited image is resized to cover the canvas ("Cover Canvas with Image"). */
    class CoverCanvasByImageVisitor : public QuillObjectVisitor
    {
    public:
        void visitObject2D (Object2D* object) override;
        void visitSVGObject (Object2D* object) override           { visitObject2D (object); }
        void visitTextObject (Object2D* object) override          { visitObject2D (object); }
        void visitPluginImageObject (Object2D* object) override   { visitObject2D (object); }
    };

    /** "Set canvas size to image size" for an object: the watcher rescales the styles when the
        canvas size changed. */
    void setCanvasSizeToImageSize (Object* object);

    /** Centres a 2-D object with a source image on the scaled canvas, in the undo step "Center
        object on canvas" (positions in preview pixels, y negated); false when it has none. */
    bool centreObjectOnCanvas (Object2D* object);
}
