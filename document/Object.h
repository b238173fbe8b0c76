#pragma once

#include "model/SceneObjectBase.h"
#include "graph/GraphManager.h"
#include "graph/Layer.h"
#include "graph/RenderScene.h"
#include "document/ObjectListener.h"
#include "document/QuillObjectVisitor.h"
#include "graph/editing/IStyleFactory.h"
#include "graph/editing/ICanAcceptPresets.h"
#include "model/IHasPropertyGroups.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "foundation/cmm/ICCProfileImpl.h"

#include <functional>

namespace quill
{
    class SourceFilter;
    class ResultFilter;
    class Scene;
    struct ImageFileInfo;

    /** The base class of every item of a variation's scene. It owns one style graph (never null),
        its child objects, its layers (one per input of the graph's result filter) and three
        property groups, tells its ObjectListeners about changes, and saves itself as an "object"
        element.

        Objects are reference counted. They are changed on the message thread; render threads
        reach them only through IRenderSceneObject while rendering is suspended around changes.
        The lock guards the preview image against the browser threads that make thumbnails.
    */
    class Object : public SceneObjectBase,
                   public IObjectBrowserElement,
                   public ICanAcceptPresets,
                   public IHasLockablePreview,
                   public ISupportsRealtimeSliders,
                   public IHasPropertyGroups,
                   public IRenderSceneObject,
                   public ILayerOwner,
                   public IGraphManagerCallbacks
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Object>;

        /** Display flags that steer the document. */
        enum DisplayFlags
        {
            staysInFront     = 0x100,      ///< first in its variation, never replaces placeholders
            noCanvasRefit    = 0x8000,
            noPropertyGroups = 0x40000,
            noPostProcessing = 0x80000,
            textLike         = 0x100000
        };

        /** A new object whose graph renders for the context (null: the thread's context). */
        explicit Object (IRenderTargetContext* context = nullptr);

        /** Tells the listeners objectDeleted, clears the active object when it is this one. */
        ~Object() override;

        //==============================================================================
        // SceneObjectBase
        juce::String getName() const override              { return name; }
        /** Stores the name and tells the browser element's listeners. */
        void setName (const juce::String& newName) override { name = newName; notifyElementChanged (this); }
        int getCategory() override;
        void setCategory (int newCategory) override         { category = newCategory; }
        void addCategory (int bits) override                { category |= bits; }
        void setParentObject (SceneObjectBase* newParent) override;
        bool acceptsChild (SceneObjectBase*) override       { return false; }
        int saveToXml (juce::XmlElement& element) override;
        int loadFromXml (const juce::XmlElement& element) override;
        juce::Array<ObjectListener*> getObjectListeners() const override { return listeners; }
        void clearObjectListeners() override                { listeners.clear(); }
        void addObjectListener (ObjectListener* listener) override { listeners.addIfNotAlreadyThere (listener); }
        void removeObjectListener (ObjectListener* listener) { listeners.removeFirstMatchingValue (listener); }

        void setUserSuppliedName (const juce::String& text) { setName (text); nameIsUserSupplied = true; }
        void setDerivedName (const juce::String& text)      { setName (text); nameIsUserSupplied = false; }
        bool isNameUserSupplied() const noexcept             { return nameIsUserSupplied; }

        //==============================================================================
        // IRenderSceneObject
        GraphManager* getGraphManager() override            { return graph.get(); }
        juce::Uuid getGlobalId() override                   { return ObjectWithProperties::getGlobalId(); }
        float getX() override                               { return posX; }
        float getY() override                               { return posY; }
        float getZ() override                               { return posZ; }
        int getBlendingMode() override                      { return blendingMode; }
        float getOpacity() override                         { return opacity; }
        bool isVisible() override                           { return visible; }
        void setFinalRenderPosition (float x, float y, float z) override { finalPosX = x; finalPosY = y; finalPosZ = z; }
        void getFinalRenderPosition (float& x, float& y, float& z) override { x = finalPosX; y = finalPosY; z = finalPosZ; }

        // IObjectBrowserElement
        bool isLocked() override                            { return false; }
        juce::ReferenceCountedObject* getElementObject() override { return this; }
        void setParentElement (IObjectBrowserElement* element) override;
        IObjectBrowserElement* getParentElement() override  { return parent; }
        int getChildCount() override                        { return children.size(); }
        IObjectBrowserElement* getChildElement (int index) override { return children[index].get(); }
        void addChildElement (IObjectBrowserElement* child) override;
        void removeChildElement (IObjectBrowserElement* child) override;
        void insertChildElement (int index, IObjectBrowserElement* child) override;
        bool acceptsChildElement (IObjectBrowserElement* child) override;
        /** 2 when the result filter has its own image mask, else 1. */
        int getThumbnailCount() override;
        int getBrowserFlags() override                      { return getDisplayFlags(); }

        // ILayerOwner
        int indexOfLayer (const Layer* layer) const override;

        // IGraphManagerCallbacks
        void graphOutputChanged (GenericFilter*, OutputPin*) override {}
        void filterMessage (int, GenericFilter*, int, const juce::String&) override {}
        void filterAdded (GraphManager* graph, GenericFilter* filter) override;
        void filterRemoved (GraphManager* graph, GenericFilter* filter) override;

        //==============================================================================
        // The primary operations.

        /** Declares the properties, then registers the installed graph listener (the main
            content) on the graph. Called by the creators once, right after construction. */
        void declarePropertiesNow() override;

        /** Records the applied preset or style, then tells the listeners styleApplied. */
        void setAppliedPresetOrStyle (const juce::Uuid& id, bool modified = false) override;

        /** Loads the object's own content; 8 (none) here. */
        virtual int loadContent()                           { return ResultCode::notApplicable; }

        /** Refills the layer array from the graph. */
        virtual void rebuildLayers();

        /** Draws the object itself; 8 (nothing) here. */
        virtual int renderSelf (const XImage*& out, const juce::Rectangle<int>* area) { out = nullptr; return ResultCode::notApplicable; }

        /** renderWithChildren with children, else renderSelf. */
        int render (const XImage*& out, const juce::Rectangle<int>* area);

        /** Draws the object and its visible children onto a transparent image of the scaled canvas
            size (kept by the object). */
        int renderWithChildren (const XImage*& out, const juce::Rectangle<int>* area);

        /** Stores visible without telling anyone. */
        virtual void setVisible (bool shouldBeVisible)      { visible = shouldBeVisible; }
        void setVisibleAndNotify (bool shouldBeVisible);

        void setBrowserFlag (bool on) noexcept              { browserFlag = on; }
        bool getBrowserFlag() const noexcept                { return browserFlag; }

        /** Calls the visitor operation of the object's class. */
        virtual void acceptSelf (QuillObjectVisitor& visitor) = 0;

        /** acceptSelf, then with recurse the walk into the children. */
        void accept (QuillObjectVisitor& visitor, bool recurse);

        /** A new object of the class (not a copy), or null. */
        virtual Object::Ptr clone()                         { return nullptr; }

        /** True for the objects of a three-dimensional scene. */
        virtual bool is3DObject()                           { return false; }

        /** The 3-D scene the object belongs to (not owned; null for 2-D objects). Child objects
            read from a file are created with it. */
        Scene* getScene() const noexcept                    { return scene; }
        void setScene (Scene* newScene) noexcept            { scene = newScene; }

        /** Centres the object on the canvas (image objects). */
        virtual void centreOnCanvas() {}

        /** Removes the filter from the first layer that lists it and answers that layer's index;
            the last layer's index (-1 without layers) when none lists it. */
        int removeFilterFromLayers (GenericFilter* filter);

        /** Installs a style read from a "complexFilter" element into the graph. */
        int loadStyleFromXml (const juce::XmlElement* element, const juce::Rectangle<int>* canvas);

        /** Installs the factory's style in the graph; on success the factory's item becomes the
            applied style (not modified). Only the graph changes: the caller rebuilds the layers.
            Answers the graph's result code. */
        virtual int applyStyle (IStyleFactory* factory, GenericFilter::Ptr* created, const juce::var& argument);

        /** Replaces the whole style and keeps the user's paint: when the first layer is a painting
            laid over another layer (the painting tab's), the look beneath it is replaced
            (applyStyleBeneathPainting), every other layer goes and the factory's item becomes the
            applied style. 5 when the first layer is no such painting; the style's codes pass
            through, and on a failure the layers stay as they were. */
        int replaceStyleBeneathPaint (IStyleFactory* factory, GenericFilter::Ptr* created);

        /** The browsers' thumbnail edge the source-image list is stepped with. */
        static constexpr int defaultSourceImageEdge = 128;

        /** Shows the next (or previous) entry of the source's image list as the preview image and
            keeps the index the source answers; an automatically named object then takes the
            source's file name, with the applied item's display name in brackets. */
        void stepSourceImage (bool backwards, int thumbnailEdge = defaultSourceImageEdge);
        /** Takes the preview image again from the source's output when the source changed since
            (its version), or when the image is missing or of another edge. Never waits: a busy
            pin or lock leaves the old image for the next call. True when the image changed. */
        bool refreshSourcePreview (int thumbnailEdge = defaultSourceImageEdge);
        int getSourceImageIndex() const noexcept            { return sourceImageIndex; }

        //==============================================================================
        void setBlendingMode (int mode) noexcept            { blendingMode = mode; }
        void setOpacity (float value) noexcept              { opacity = value; }
        Object* getParent() const noexcept                  { return parent; }
        void setFlag (int bits, bool on) noexcept           { flags = on ? (flags | bits) : (flags & ~bits); }
        int getFlags() const noexcept                       { return flags; }
        bool isOpenedFromCommandLine() const noexcept       { return openedFromCommandLine; }
        void setOpenedFromCommandLine (bool b) noexcept     { openedFromCommandLine = b; }
        int getDisplayFlags()                               { return getObjectTraits(); }

        /** The position in preview-scaled canvas pixels; the top edge lies at canvas y = -posY. */
        virtual void setPosX (float x)                      { posX = x; }
        virtual void setPosY (float y)                      { posY = y; }
        void setPosZ (float z) noexcept                     { posZ = z; }
        float rotateX = 0, rotateY = 0, rotateZ = 0;
        float scaleX = 1, scaleY = 1, scaleZ = 1;

        //==============================================================================
        /** Exchanges the graph: listeners move from the old graph to the new one. */
        void setGraphManager (GraphManager* newGraph);
        GenericFilter* findFilterByGlobalId (const juce::Uuid& id) const;
        /** The graph's source filter as a SourceFilter, or null. */
        SourceFilter* getSourceFilter() const;
        ResultFilter* getResultFilter() const;
        /** Invalidates the source's whole output and the size-dependent filters. */
        void invalidateSource();
        /** After a preview-scale change: the source computes its output again. */
        void refreshSourceForPreviewScale();
        /** Scales the style by max (newW, newH) / max (oldW, oldH). */
        void rescaleStyleToSize (int oldW, int oldH, int newW, int newH);
        /** Scales the size-dependent settings of the style by the factor. */
        virtual void rescaleStyle (double factor);

        /** Fills the record that the image writers turn into a saved result's metadata: what the
            source knows of its image, the local date with its real offset from UTC, the software
            name, the canvas unit's resolution unit, the source's resolution, size and colour
            profile, and a new document identifier. */
        void fillSavedImageInfo (ImageFileInfo& info);

        /** What the source knows of its image alone (its part of fillSavedImageInfo); nothing
            without a source filter. */
        void fillSourceImageInfo (ImageFileInfo& info);

        juce::String getFilePath() const;
        juce::String getItemName() const;
        juce::String getItemDisplayName() const;
        /** The applied style-database item's flags as the source reports them; 0 without one. */
        int getItemFlags() const;
        /** The source filter's pixel size; 0 x 0 without one. */
        juce::Point<int> getSourcePixelSize() const;
        /** The source's image size (the held image's, else the stored size); 0 x 0 without one. */
        void getSourceImageSize (int& width, int& height) const;

        /** The source filter's colour profile: whether there is one, the profile itself (not
            counted up for the caller), and a new copy of it (null without one). */
        bool hasSourceColorProfile() const;
        CMM::ICCProfileImpl* getSourceColorProfile() const;
        CMM::ICCProfileImpl::Ptr copySourceColorProfile() const;

        /** The source filter's answer to the query value when it has an output pin; none else. */
        juce::var querySource (int value) const;

        /** Hands the source filter's first output pin to the receiver, when it has one. */
        void reportFirstOutputPin (const std::function<void (OutputPin&)>& receiver) const;

        /** True for an image object without a file and a near-empty graph whose source holds no
            usable image. */
        bool isEmptyImagePlaceholder();

        //==============================================================================
        int getNumLayers() const noexcept                   { return layers.size(); }
        Layer* getLayer (int index) const noexcept          { return layers[index].get(); }
        void moveLayer (Layer* layer, int newIndex);
        void insertLayerAtFront (Layer* layer);
        /** 1 when the layer is not listed; the only layer stays (its chain goes, the source feeds
            its input again). */
        int removeLayer (Layer* layer);
        void refreshLayers();
        void rebuildLayersAndRefresh()                      { rebuildLayers(); refreshLayers(); }

        //==============================================================================
        int getNumChildren() const noexcept                 { return children.size(); }
        Object* getChild (int index) const noexcept         { return children[index].get(); }
        void addChild (Object* child);
        void insertChild (int index, Object* child);
        void removeChild (Object* child);
        Object* findDescendantByGlobalId (const juce::Uuid& id) const;

        //==============================================================================
        /** 0: a copy of the preview image; 1: a copy of the image mask, crossed out in red while
            it is not used; null otherwise. The message thread gets null at once
            while a browser thread holds the lock; other threads retry every 9 ms. */
        std::unique_ptr<XImage> getThumbnail (int kind) override;
        void setPreviewImage (std::unique_ptr<XImage> image);
        juce::CriticalSection& getPreviewLock() override    { return lock; }

        const juce::OwnedArray<PropertyGroup>& getPropertyGroups() const noexcept { return propertyGroups; }
        /** Appends the groups unless the display flags hold noPropertyGroups. */
        void getPropertyGroups (juce::Array<PropertyGroup*>& out) override;

        /** An object takes styles, not filter presets. */
        bool canAcceptPresets() override                    { return false; }
        bool canAcceptStyles() override                     { return true; }

        /** The source filter's answer; when it says no and the post-processing settings are
            offered with the object, theirs. False without a source filter. */
        bool supportsRealtime (const juce::String& propertyName) override;

        // HasProperties
        int getDescriptor (FilterInfo* descriptor) override;
        void propertyChanged (int, PropertyChangeContext*) override {}
        void propertiesChanged (PropertyChangeContext*) override {}
        void declareProperties() override {}
        /** The object's own properties, then the source filter's, then (unless noPostProcessing)
            the result filter's post-processing settings. */
        int getProperties (juce::Array<Property*>* array, bool onlyListed) override;
        HasProperties* getParentProperties() override;

        /** Tell every listener, in order. */
        void notifySourceChanged (GenericFilter* source, const SourceChangeRecord* record);
        void notifyImagePathChanged (GenericFilter* source, const SourceChangeRecord* record);
        void notifyResolutionChanged();
        void notifySizeChanged();

    protected:
        /** Registers or unregisters the object as a FilterListener of the source (image objects). */
        virtual void listenToSource (GenericFilter*, bool) {}

        /** What loadFromXml runs to load the content and to rebuild the layers after reading the
            style: loadContent and rebuildLayers here; the 3-D objects do neither while reading. */
        virtual int loadContentForward()                    { return loadContent(); }
        virtual void rebuildLayersForward()                 { rebuildLayers(); }

        /** Releases every child (a scene that reads itself again starts empty). */
        void removeAllChildren();

        /** Puts the child in the place of the one at the index, whose reference is released;
            nothing for an index outside the list. */
        void replaceChild (int index, Object* child);

        /** Drops the property groups (text objects have none). */
        void clearPropertyGroups()                          { propertyGroups.clear(); }

        float posX = 0, posY = 0, posZ = 0;
        float finalPosX = 0, finalPosY = 0, finalPosZ = 0;

    private:
        template <typename Call>
        void notifyListeners (Call&& call)
        {
            for (int i = 0; i < listeners.size(); ++i)
                call (listeners.getUnchecked (i));
        }

        Scene* scene = nullptr;
        Object* parent = nullptr;
        juce::String name { "(Empty)" };
        int category = 8;
        GraphManager::Ptr graph;
        bool visible = true;
        int blendingMode = 1;
        float opacity = 1.0f;
        bool browserFlag = false;
        std::unique_ptr<XImage> previewImage;
        int sourceImageIndex = 0;
        juce::ReferenceCountedArray<Object> children;
        std::unique_ptr<XImage> compositeImage;
        juce::ReferenceCountedArray<Layer> layers;
        bool openedFromCommandLine = false;
        juce::CriticalSection lock;
        juce::OwnedArray<PropertyGroup> propertyGroups;
        int flags = 0;
        bool nameIsUserSupplied = false;
        juce::Array<ObjectListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Object)
    };

    /** The application's graph listener (the main content) that every object registers on its
        graph in declarePropertiesNow; none until the shell installs it. */
    struct ObjectGraphListener : ServiceSlot<ObjectGraphListener, IGraphManagerCallbacks> {};
}
