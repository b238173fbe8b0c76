#pragma once

#include "base/ServiceSlot.h"
#include "graph/RenderTargetContext.h"
#include "foundation/XImage.h"

namespace quill
{
    class GraphManager;
    class RenderContext;

    /** A scene object as the render pipeline sees it: its style graph, its place on the canvas and
        how it is composited. The document model's Object implements it.

        The pipeline keeps plain pointers to objects only while a job runs; the document changes its
        objects only inside a RenderSuspendGuard, which stops the running job first.
    */
    class IRenderSceneObject
    {
    public:
        virtual ~IRenderSceneObject() = default;

        /** The object's style graph, or null. */
        virtual GraphManager* getGraphManager() = 0;

        /** The object's global id; its text form names the final-render result files. */
        virtual juce::Uuid getGlobalId() = 0;

        /** The position; the object is drawn with its top-left corner at (x, -y) on the canvas. */
        virtual float getX() = 0;
        virtual float getY() = 0;
        virtual float getZ() = 0;

        /** The blending mode index in the numbering of blendImages (1 = normal). */
        virtual int getBlendingMode() = 0;

        /** The opacity, 0 to 1. */
        virtual float getOpacity() = 0;

        /** The category bits (image objects, styleable meshes, compositing guides ...). */
        virtual int getCategory() = 0;

        virtual bool isVisible() = 0;

        /** The position copy a final render keeps beside its result files. */
        virtual void setFinalRenderPosition (float x, float y, float z) = 0;
        virtual void getFinalRenderPosition (float& x, float& y, float& z) = 0;
    };

    //==============================================================================
    /** The canvas of a project as the scene workers see it: the render target canvas information
        and the background that lies under all objects. */
    class IRenderCanvasSetup : public IRenderCanvasInfo
    {
    public:
        /** Background types. */
        enum BackgroundType
        {
            transparentBackground = 1,   ///< shown as a checkerboard; nothing is drawn into the tiles
            colourBackground      = 2,
            scaledImageBackground = 3,
            tiledImageBackground  = 4
        };

        /** The background image at the scaled canvas size (built on first use under the canvas's
            own lock), or null. It stays valid while a job runs. */
        virtual const XImage* getBackgroundImage() = 0;

        /** One of BackgroundType. */
        virtual int getBackgroundType() = 0;
    };

    //==============================================================================
    /** Which of a variation's objects a scene request composites (back to front). */
    enum class SceneRenderMode
    {
        behindMeshes    = 0,   ///< the objects behind the back-most 3-D mesh (all of them without one)
        inFrontOfMeshes = 1,   ///< the objects in front of the front-most 3-D mesh, without the background
        allObjects      = 2    ///< every object, over the background
    };

    //==============================================================================
    /** A variation of a project: the objects a scene job renders. The document model's Variation
        implements it.
    */
    class IRenderVariation
    {
    public:
        virtual ~IRenderVariation() = default;

        /** The top-level objects (null when the index is out of range). */
        virtual int getNumObjects() = 0;
        virtual IRenderSceneObject* getObject (int index) = 0;

        /** Fills the array with the visible objects to render, back to front: with the final flag
            image objects and styleable meshes only; otherwise also compositing guides (except while
            the execution thread's exclude-guides flag is set); the mode says which of them. */
        virtual void collectObjectsToRender (SceneRenderMode mode, bool finalRender, juce::Array<IRenderSceneObject*>& objects) = 0;

        /** The objects a final render keeps result files for (image objects and styleable meshes, no
            compositing guides), visible or not, top-level objects in order. */
        virtual void collectFinalRenderObjects (juce::Array<IRenderSceneObject*>& objects) = 0;

        /** The image objects of the variation, nested ones included. */
        virtual void collectImageObjects (juce::Array<IRenderSceneObject*>& objects) = 0;

        /** Before a final render: remembers the preview scale, sets scale 1, drops the cached preview
            and marks the image sources dirty. May throw ImageCacheException. */
        virtual void switchToFullScale() = 0;

        /** After a completed final render (called on the message thread): restores the remembered
            preview scale. */
        virtual void restorePreviewScale() = 0;

        /** Writes the result files of a final render into the folder; nothing in plug-in mode.
            writeFinalRenderResultFiles (RenderResultFiles.h) is the writer to call. */
        virtual void saveFinalRenderResultFiles (const juce::String& folderPath) = 0;

        /** The canvas of the variation's project, or null. */
        virtual IRenderCanvasSetup* getCanvasSetup() = 0;
    };

    //==============================================================================
    /** The open document as the render pipeline sees it; the document model installs it. */
    class IRenderDocument
    {
    public:
        virtual ~IRenderDocument() = default;

        /** The current project's current variation, or null. */
        virtual IRenderVariation* getCurrentVariation() = 0;
    };

    /** The installed document. */
    struct RenderDocument : ServiceSlot<RenderDocument, IRenderDocument>
    {

        /** The installed document's current variation, or null. */
        static IRenderVariation* getCurrentVariation();
    };

    //==============================================================================
    /** The image mask of a result filter, applied by the scene workers to an object's image before
        it is composited. The result filter implements it; a result filter without it has no mask. */
    class IRenderAlphaMapSource
    {
    public:
        virtual ~IRenderAlphaMapSource() = default;

        /** Applies the image mask to `image`, which holds the area `area` of the result. */
        virtual void applyAlphaMap (XImage& image, juce::Rectangle<int> area, RenderContext* context) = 0;
    };
}
