#pragma once

#include "document/Object2D.h"
#include "foundation/XImage.h"
#include "graph/RenderCallbacks.h"
#include "styledb/StyleDBPreset.h"
#include <atomic>
#include <memory>

namespace quill
{
    class PropertyContainerPresetViewer;

    /** Whatever shows the preset thumbnails (the preset viewer): images arrive here on the
        message thread only, through posted messages that check first that it still exists. */
    class PresetThumbnailReceiver : public juce::Component
    {
    public:
        virtual void setThumbnailImage (StyleDBPreset* preset, const XImage* image) = 0;
    };

    class PropertyContainerPresetModel;

    //==============================================================================
    /** Renders one preset applied to a picture through the render queue and streams the growing
        image to the receiver.

        The private object and the style are set up on the message thread (startRendering); the
        render threads only deliver tiles. Locks, in this order: imageLock (the assembled image),
        receiverLock (the receiver); itemLock (render item and state) is taken alone.
    */
    class PropertyContainerPresetRenderer : public juce::ReferenceCountedObject,
                                            public IRenderCallbacks,
                                            public IRenderTargetContext,
                                            private juce::ComponentListener
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PropertyContainerPresetRenderer>;

        enum State { idle = 0, rendering = 1, finished = 2 };

        PropertyContainerPresetRenderer (StyleDBPreset* preset, PropertyContainerPresetModel* model);
        ~PropertyContainerPresetRenderer() override;

        /** Message thread: renders the preset over the picture into the receiver unless a render
            runs or has finished already; null receiver: only forgets the old one. */
        void startRendering (const XImage* sourcePicture, PresetThumbnailReceiver* receiver);

        /** Message thread: cancels the render (waiting for a running job) and goes back to idle. */
        void detach();

        StyleDBPreset* getPresetItem() const noexcept      { return preset.get(); }
        int getState() const;
        bool hasPrivateObject() const noexcept              { return sceneObject != nullptr; }

        // IRenderCallbacks
        void tileRendered (const XImage* tile, juce::Rectangle<int> area, OutputPin* pin) override;
        void progressChanged (double, OutputPin*, const juce::String&) override  {}
        void renderStarted (int width, int height, int reserved, OutputPin* pin) override;
        void renderReset() override                                              {}
        void renderFinished (bool cancelled, OutputPin* pin) override;
        int getRenderMode() override                                             { return 0; }
        void renderQueued() override;
        void setRenderItem (IRenderItem* item) override;
        void clearRenderItem (IRenderItem* item) override;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() override { return this; }
        juce::String getName() override                                         { return {}; }

        // IRenderTargetContext
        void getTargetSize (int& w, int& h) override        { w = width.load(); h = height.load(); }
        float getScale() override                           { return 1.0f; }

        /** The queue priority of preset renders. */
        static constexpr int renderPriority = 16;

    private:
        void componentBeingDeleted (juce::Component& component) override;
        void setReceiver (PresetThumbnailReceiver* receiver);
        bool createObject();

        StyleDBPreset::Ptr preset;
        PropertyContainerPresetModel* model;
        Object2D::Ptr sceneObject;
        std::unique_ptr<XImage> image;
        std::atomic<int> width { 0 }, height { 0 };
        int state = idle;
        IRenderItem* renderItem = nullptr;
        PresetThumbnailReceiver* receiver = nullptr;
        juce::CriticalSection itemLock, imageLock, receiverLock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyContainerPresetRenderer)
    };

    //==============================================================================
    /** Walks the model's presets: posts each stored thumbnail and asks the message thread to
        start that preset's live render, 9 ms apart. It never touches a scene object, a style
        or the database's tree itself. */
    class StaticPresetThumbnailRenderThread : public juce::Thread
    {
    public:
        /** What the posted messages check on the message thread: cleared when the run they
            belong to is stopped, so that nothing of a stopped run arrives. */
        struct Run
        {
            PropertyContainerPresetModel* model = nullptr;
            juce::Component::SafePointer<PresetThumbnailReceiver> receiver;
        };

        StaticPresetThumbnailRenderThread();
        ~StaticPresetThumbnailRenderThread() override;

        /** Called while stopped: the presets to walk, the run token and the picture (taken). */
        void prepare (juce::ReferenceCountedArray<StyleDBPreset> presets, std::shared_ptr<Run> run,
                      std::unique_ptr<XImage> sourcePicture);

        void run() override;

        static constexpr int pauseBetweenPresetsMs = 9;

    private:
        juce::ReferenceCountedArray<StyleDBPreset> presets;
        std::shared_ptr<Run> currentRun;
        std::shared_ptr<const XImage> source;
    };

    //==============================================================================
    /** The presets of one style, and their thumbnails: stored ones first, then live renders of
        each preset applied to a picture of the active object. Message thread only. */
    class PropertyContainerPresetModel : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PropertyContainerPresetModel>;

        /** The model of the style with that id, or of the preset's style; null when the id is
            unknown or the style has no preset whose file can be found. */
        static Ptr createForItem (const juce::Uuid& id);

        ~PropertyContainerPresetModel() override;

        /** The style's presets again (all of them); an empty model stays empty. */
        void refreshPresets();

        bool isEmpty() const noexcept                       { return presets.isEmpty(); }
        int size() const noexcept                           { return presets.size(); }
        StyleDBPreset* getPreset (int index) const          { return presets[index].get(); }
        const juce::Uuid& getStyleId() const noexcept       { return styleId; }

        /** The preset the model was made for, or the one applied last (null: none). */
        StyleDBPreset* getCurrentPreset() const noexcept    { return presetItem.get(); }
        void setCurrentPreset (StyleDBPreset* p)            { presetItem = p; }

        /** Stops a run under way, then starts the walk over the presets with the picture. */
        void startStaticRendering (std::unique_ptr<XImage> sourcePicture, PresetThumbnailReceiver* receiver);

        /** Stops the walk (waiting for it) and detaches every renderer from its render. */
        void stopRendering();

        /** That preset's renderer (made once), started with the picture. */
        void renderPreset (StyleDBPreset* preset, const XImage* sourcePicture, PresetThumbnailReceiver* receiver);

        void removeRenderer (StyleDBPreset* preset);
        PropertyContainerPresetRenderer* findRenderer (StyleDBPreset* preset) const;
        int getNumRenderers() const noexcept                { return renderers.size(); }

        bool isStaticThreadRunning() const                  { return staticThread != nullptr && staticThread->isThreadRunning(); }

        /** Removes a preset from the list (after its deletion). */
        void forgetPreset (StyleDBPreset* preset);

    private:
        PropertyContainerPresetModel (const juce::Uuid& styleId, StyleDBPreset* presetItem);

        juce::ReferenceCountedArray<StyleDBPreset> presets;
        juce::Uuid styleId;
        StyleDBPreset::Ptr presetItem;
        juce::ReferenceCountedArray<PropertyContainerPresetRenderer> renderers;
        std::unique_ptr<StaticPresetThumbnailRenderThread> staticThread;
        std::shared_ptr<StaticPresetThumbnailRenderThread::Run> currentRun;
        bool starting = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyContainerPresetModel)
    };

    //==============================================================================
    /** One preset's picture in the viewer; a click applies it (the viewer listens). */
    class PropertyContainerPresetThumbnail : public juce::Component
    {
    public:
        static constexpr int size = 80;
        static constexpr juce::uint32 selectionColour = 0xffffa500;

        PropertyContainerPresetThumbnail (StyleDBPreset* preset, PropertyContainerPresetViewer* viewer);
        ~PropertyContainerPresetThumbnail() override;

        bool isSelected() const noexcept                    { return selected; }
        void setSelected (bool flag);
        StyleDBPreset* getPreset() const noexcept           { return preset.get(); }

        /** A full copy of the image (null drops it). */
        void setImage (const XImage* newImage);
        bool hasImage() const;
        std::unique_ptr<XImage> getImageCopy() const;

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;

    private:
        StyleDBPreset::Ptr preset;
        PropertyContainerPresetViewer* viewer;
        std::unique_ptr<XImage> image;
        juce::CriticalSection lock;
        bool selected = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyContainerPresetThumbnail)
    };
}
