/*
 * Gives the visitors of a variation's object tree their work: collecting objects into lists,
 * loading source images, marking sources for recomputation and fitting the canvas to a first
 * image. The walk calls one operation per object according to its class, and an operation that is
 * not overridden does nothing, so a visitor passes silently over the kinds it leaves out. Lists
 * fill in the order of the visit. SVG, ABR and text objects do not fall back to the plain image
 * operation, so a change for image objects must reach all four operations.
 */
#include "document/ObjectVisitors.h"
#include "document/CanvasResizer.h"
#include "document/CompositingGuideObject.h"
#include "document/Object2D.h"
#include "document/threed/LightObject.h"
#include "document/threed/PolygonGroupObject.h"
#include "document/threed/Scene.h"
#include "document/threed/ShadowObject.h"
#include "document/threed/StyleableMesh.h"
#include "graph/RenderExecutionThread.h"
#include "graph/sources/BaseImageSourceFilter.h"

namespace quill
{
    // The kinds are a bit mask: with kinds 3, a mesh (bit 2) passes because 3 & 2 is 2, while a
    // group (bit 8) gives 0 and is dropped. The skip list is borrowed, so it must outlive the
    // walk; null skips nothing.
    void GatherObjectsVisitor::take (Object* o, int bit)
    {
        if ((kinds & bit) != 0 && (skip == nullptr || ! skip->contains (o)))
            result.add (o);
    }

    void GatherObjectsVisitor::visitObject2D (Object2D* o)   { take (o, ObjectKind::image); }
    void GatherObjectsVisitor::visitSVGObject (Object2D* o)  { take (o, ObjectKind::image); }
    void GatherObjectsVisitor::visitABRObject (Object2D* o)  { take (o, ObjectKind::image); }
    void GatherObjectsVisitor::visitTextObject (Object2D* o) { take (o, ObjectKind::image); }
    void GatherObjectsVisitor::visitScene (Scene* o)         { take (o, ObjectKind::threeD); }
    void GatherObjectsVisitor::visitStyleableMesh (StyleableMesh* o) { take (o, ObjectKind::threeD); }
    void GatherObjectsVisitor::visitShadowObject (ShadowObject* o)   { take (o, ObjectKind::threeD); }
    void GatherObjectsVisitor::visitLight (LightObject* o)   { take (o, ObjectKind::threeD); }
    void GatherObjectsVisitor::visitPolygonGroupObject (PolygonGroupObject* o) { take (o, ObjectKind::threeD); }

    //==============================================================================
    void RenderFinalObjectVisitor::visitObject2D (Object2D* o)   { target.add (o); }
    // Meshes enter the list one by one; the scene, its lights and its shadow objects have no
    // operation here and are left out.
    void RenderFinalObjectVisitor::visitStyleableMesh (StyleableMesh* o) { target.add (o); }
    void RenderFinalObjectVisitor::visitSVGObject (Object2D* o)  { target.add (o); }
    void RenderFinalObjectVisitor::visitABRObject (Object2D* o)  { target.add (o); }
    void RenderFinalObjectVisitor::visitTextObject (Object2D* o) { target.add (o); }

    void RenderPreviewObjectVisitor::visitCompositingGuide (Object* o)
    {
        // Asking for the guides must not start a render thread. Without one nothing can be hiding
        // them, so they are added.
        auto* thread = RenderExecutionThread::getInstanceWithoutCreating();

        if (thread == nullptr || ! thread->isExcludingGuides())
            target.add (o);
    }

    //==============================================================================
    namespace
    {
        void loadSourceImage (Object2D* o, juce::StringArray& unreadable)
        {
            if (auto* source = o->getImageSource())
            {
                // A file that is missing was searched for already; one that is there and does not
                // load (not an image at all, a device) is told to the user by the caller.
                const auto path = source->getImagePath();
                // The load comes first in the condition because it is wanted for every source; the
                // path tests only decide whether a failure is listed. Relative and missing paths
                // are not listed.
                if (source->loadPreviewImage (false) == nullptr && juce::File::isAbsolutePath (path) && juce::File (path).exists())
                    unreadable.addIfNotAlreadyThere (path);
            }
        }

        void dirtySource (Object* o)
        {
            // An object may have no source filter; its source is invalidated all the same.
            if (auto* source = o->getSourceFilter())
                source->setDirty();

            o->invalidateSource();
        }
    }

    void LoadSourceImagesVisitor::visitObject2D (Object2D* o)   { loadSourceImage (o, unreadable); }
    void LoadSourceImagesVisitor::visitSVGObject (Object2D* o)  { loadSourceImage (o, unreadable); }
    void LoadSourceImagesVisitor::visitABRObject (Object2D* o)  { loadSourceImage (o, unreadable); }
    void LoadSourceImagesVisitor::visitTextObject (Object2D* o) { loadSourceImage (o, unreadable); }

    //==============================================================================
    void SetImageSourceDirtyVisitor::visitObject2D (Object2D* o)
    {
        // Guards the division. Going from scale 0.5 to 0.25, x = 100 becomes 100 / 0.5 * 0.25 =
        // 50. With an old scale of 0 the position stays, but the source still goes dirty.
        if (oldScale > 0)
        {
            o->setPosX (o->getX() / oldScale * newScale);
            o->setPosY (o->getY() / oldScale * newScale);
        }

        dirtySource (o);
    }

    void SetImageSourceDirtyVisitor::visitSVGObject (Object2D* o)  { visitObject2D (o); }
    void SetImageSourceDirtyVisitor::visitABRObject (Object2D* o)  { visitObject2D (o); }
    void SetImageSourceDirtyVisitor::visitTextObject (Object2D* o) { visitObject2D (o); }

    // Unlike image objects, a guide keeps its position here and its source is not invalidated.
    void SetImageSourceDirtyVisitor::visitCompositingGuide (Object* o)
    {
        if (auto* source = o->getSourceFilter())
            source->setDirty();
    }

    void SetImageSourceDirtyVisitorNoPreviewScale::visitObject2D (Object2D* o)   { o->invalidateSource(); }
    void SetImageSourceDirtyVisitorNoPreviewScale::visitSVGObject (Object2D* o)  { o->invalidateSource(); }
    void SetImageSourceDirtyVisitorNoPreviewScale::visitABRObject (Object2D* o)  { o->invalidateSource(); }
    void SetImageSourceDirtyVisitorNoPreviewScale::visitTextObject (Object2D* o) { o->invalidateSource(); }

    void SetCompositingGuideAsDirtyVisitor::visitCompositingGuide (Object* o)
    {
        // The operation is handed a plain Object, so the guide type has to be tested; the
        // invalidation below does not depend on it.
        if (auto* guide = dynamic_cast<CompositingGuideObject*> (o))
            guide->resetResize (oldScale, newScale);

        o->invalidateSource();
    }

    //==============================================================================
    void FirstObjectAction::visitObject2D (Object2D* o)
    {
        // Loading precedes the resizer so that the canvas is fitted to an object whose content is
        // there.
        o->loadContent();
        CanvasResizer resizer (o, variation, true);
        resizer.setCanvasToObjectSize (refitToSource, true);
    }

    void FirstObjectAction::visitSVGObject (Object2D* o)  { visitObject2D (o); }
    void FirstObjectAction::visitABRObject (Object2D* o)  { visitObject2D (o); }

    // Passes false whatever refitToSource says, and loads nothing beforehand.
    void FirstObjectAction::visitTextObject (Object2D* o)
    {
        CanvasResizer resizer (o, variation, true);
        resizer.setCanvasToObjectSize (false, true);
    }
}
