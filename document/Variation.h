#pragma once

#include "base/ServiceSlot.h"
#include <functional>

#include "document/Object.h"
#include "document/ObjectListener.h"
#include "graph/RenderScene.h"

namespace quill
{
    /** Installed by the shell: its one list of recently opened images, told of each image a
        source filter starts to use (the shell keeps the list and its settings entry). */
    struct RecentImageSink : ServiceSlot<RecentImageSink, std::function<void (const juce::String&)>> {};

    class Project;
    class Object2D;
    class Scene;

    /** One alternative composition of a project: an ordered list of top-level scene objects
        (index 0 the front-most, drawn last) and its active object. It keeps the ordering rules when
        objects are added, listens to every object it holds, refits the canvas when the first image
        arrives, answers the render pipeline (which objects, in which order, how large), switches the
        preview scale around a final render, hit-tests the canvas and reads and writes the element
        "variation".

        Message thread, except collectObjectsToRender and estimateRenderSize, which render threads
        call while rendering is suspended around every change of the list.
    */
    class Variation : public ObjectListener,
                      public IRenderVariation
    {
    public:
        explicit Variation (Project* owner);
        ~Variation() override;

        //==============================================================================
        const juce::String& getName() const noexcept        { return name; }
        void setName (const juce::String& newName)          { name = newName; }
        Project* getProject() const noexcept                { return project; }
        Object* getActiveObject() const noexcept            { return activeObject; }

        /** The variation's 3-D scene, null until one is given or a "Scene" element is read. */
        Scene* getScene() const noexcept;
        void setScene (Scene* newScene);
        /** A top-level object of this variation, or null. */
        void setActiveObject (Object* object) noexcept      { activeObject = objects.contains (object) ? object : nullptr; }

        //==============================================================================
        int getNumObjects() override                        { return objects.size(); }
        Object* getObject (int index) override              { return objects[index].get(); }

        /** Inserts by the ordering rules (meshes before the first mesh, a compositing guide in
            place of the one at index 0, an object behind a front-most guide, else in front) and
            listens to it. */
        void addObject (Object* object);

        /** 0 for null or after removal, 1 when the object is not a top-level object here. */
        int removeObject (Object* object);

        /** Moves a top-level object (an index past the end moves it to the end), then tells the
            application at most once per half second. */
        void moveObject (Object* object, int newIndex);

        /** Every top-level object accepts the visitor, recursing unless topLevelOnly. */
        void visitObjects (QuillObjectVisitor& visitor, bool topLevelOnly);

        void gatherAllObjects (juce::Array<Object*>& out);
        void gatherObjects2D (juce::Array<Object2D*>& out, int kinds);
        bool hasCompositingGuides();
        Object* getFirstObject();
        Object* getFirstCompositingGuide();
        /** The number of image objects, children included. */
        int countObjects();

        /** Loads every object's source picture once (as opening a project does); answers the
            files that are there but could not be loaded as pictures. */
        juce::StringArray loadSourceImages();
        void rescaleAllStyles (double factor);
        void refreshSourcesForPreviewScale();

        /** After an object was added by the image commands: placeholders give way to it and a sole
            object refits the canvas unless the user chose the size. True when it refitted. */
        bool adaptToNewObject (Object* object, const juce::Array<Object*>* skipList);

        //==============================================================================
        // IRenderVariation
        void collectObjectsToRender (SceneRenderMode mode, bool finalRender, juce::Array<IRenderSceneObject*>& out) override;
        void collectFinalRenderObjects (juce::Array<IRenderSceneObject*>& out) override;
        void collectImageObjects (juce::Array<IRenderSceneObject*>& out) override;
        void switchToFullScale() override;
        void restorePreviewScale() override;
        void saveFinalRenderResultFiles (const juce::String& folderPath) override;
        IRenderCanvasSetup* getCanvasSetup() override;

        /** collectObjectsToRender with the document's own types. */
        void collectObjectsToRender (SceneRenderMode mode, bool finalRender, juce::Array<Object*>& out);

        /** The largest side the render will need: the scaled canvas, and every image source's
            output. */
        int estimateRenderSize (bool finalRender);

        /** The front-most object whose result is opaque enough (alpha 0.3) at the canvas point,
            else the most opaque one hit; null when none. */
        Object* findObjectAt (int x, int y, int* count = nullptr);

        //==============================================================================
        // ObjectListener
        void sourceChanged (Object* object, GenericFilter* source, const SourceChangeRecord* record) override;
        void imagePathChanged (Object* object, GenericFilter* source, const SourceChangeRecord* record) override;
        /** For the active object, tells the shell (activeObjectStyleChanged). */
        void styleApplied (Object* object) override;
        void resolutionChanged (Object* object) override;
        void sizeChanged (Object* object) override;
        void objectDeleted (Object* object) override;

        //==============================================================================
        int saveToXml (juce::XmlElement& element);
        int loadFromXml (const juce::XmlElement& element);

        /** Tells the shell's recent-images list (RecentImageSink) that an image was used. */
        static void addRecentlyUsedImage (const juce::String& path);

        /** A kept picture of the variation's result (owned; null when none). It stops matching
            when the preview scale changes, so switching around a final render drops it. */
        void setCachedResult (std::unique_ptr<XImage> image) noexcept   { cachedResult = std::move (image); }
        const XImage* getCachedResult() const noexcept                  { return cachedResult.get(); }

    private:
        void loadObject (const juce::XmlElement& element);
        void loadObjectV0 (const juce::XmlElement& element);
        void adopt (Object::Ptr object, const juce::XmlElement& element, bool inLoadingScope, bool declare);
        int getFileVersion() const;
        void rescaleForFinal (float oldScale, float newScale);

        Project* project;
        Object* activeObject = nullptr;
        juce::String name { "Noname Variation" };
        juce::ReferenceCountedArray<Object> objects;
        Object::Ptr scene;   // always a Scene
        float previewScaleBeforeFinal = 1.0f;
        std::unique_ptr<XImage> cachedResult;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Variation)
    };
}
