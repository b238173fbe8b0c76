#pragma once

#include "model/filter/GenericFilter.h"
#include "model/result/AlphaMap.h"
#include "foundation/XImage.h"
#include "graph/ObjectBrowserElement.h"

namespace quill
{
    class GraphManager;
    class InputPin;
    class Layer;

    /** The scene object that holds layers: its style graph and the position of a layer in its
        layer array. The document's Object implements it. */
    class ILayerOwner
    {
    public:
        /** The object's style graph, or null. */
        virtual GraphManager* getGraphManager() = 0;

        /** The index of the layer in the owner's layer array, -1 when it is not there. */
        virtual int indexOfLayer (const Layer* layer) const = 0;

    protected:
        ~ILayerOwner() = default;
    };

    /** One layer of a scene object's style: a mirror of one input of the style's result filter
        (its name, visibility, blend mode, opacity, custom name and mask), the filters that feed it
        and a small preview.

        Every setter stores its value and, when the layer sits in its owner's layer array, writes
        the value to the owner's result filter for that input, so the graph stays the one truth and
        layers can be thrown away and rebuilt at any time (GraphManager::buildLayers). A layer that
        is not (yet) in its owner's array changes only itself.

        The preview is made on the message thread and on render threads under previewLock; the
        message thread never waits for it in getThumbnail.
    */
    class Layer : public juce::ReferenceCountedObject,
                  public IObjectBrowserElement,
                  public IHasLockablePreview
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Layer>;

        /** "Default Layer", visible, blend mode 1, opacity 1, no mask, no custom name, no owner. */
        Layer();
        ~Layer() override;

        //==============================================================================
        juce::String getName() const override               { return name; }
        /** Display only: nothing is written to the result filter. */
        void setName (const juce::String& newName)          { name = newName; }

        ILayerOwner* getOwner() const noexcept              { return owner; }
        void setOwner (ILayerOwner* newOwner) noexcept      { owner = newOwner; }

        bool isVisible() override                           { return visible; }
        void setVisible (bool shouldBeVisible);

        int getBlendMode() const noexcept                   { return blendMode; }
        void setBlendMode (int mode);

        float getOpacity() const noexcept                   { return opacity; }
        /** Writes the opacity times 100, truncated, as "Opacity (%)". */
        void setOpacity (float newOpacity);

        bool isLocked() override                            { return locked; }

        const juce::String& getCustomName() const noexcept  { return customName; }
        void setCustomName (const juce::String& text);

        bool getUseCustomName() const noexcept              { return useCustomName; }
        void setUseCustomName (bool use);

        AlphaMap* getAlphaMap() const noexcept              { return alphaMap.get(); }
        void setAlphaMap (AlphaMap* map);

        bool getUseAlphaMap() const noexcept                { return useAlphaMap; }
        void setUseAlphaMap (bool use);

        //==============================================================================
        /** The filters that feed the layer's input (source filters left out). */
        juce::ReferenceCountedArray<GenericFilter>& getFilters() noexcept  { return filters; }
        int getFilterCount() const noexcept                 { return filters.size(); }

        //==============================================================================
        /** Renews the preview from the output pin that feeds the input pin; nothing for a null or
            unconnected pin or an output that was never computed. With `force` a new thumbnail is
            always made. On the message thread a preview busy on a render thread is tried again
            after retryDelayMs instead of waited for. */
        void updatePreview (InputPin* inputPin, bool force);

        /** updatePreview for the input this layer mirrors, without force. */
        void refreshPreview();

        /** 0: a copy of the preview (null without one); 1: a copy of the mask (null without one),
            crossed out in red while the mask is disabled. The caller owns the image. On the message
            thread null at once while another thread holds the preview. */
        std::unique_ptr<XImage> getThumbnail (int which) override;

        /** 2 when the owner's result filter holds a mask for this layer's input, else 1. */
        int getThumbnailCount() override;

        /** The lock that guards the preview. */
        juce::CriticalSection& getPreviewLock() override    { return previewLock; }

        // A layer is a leaf of the browser: no parent, no children, no category or flags.
        juce::ReferenceCountedObject* getElementObject() override          { return this; }
        void setParentElement (IObjectBrowserElement*) override            {}
        IObjectBrowserElement* getParentElement() override                 { return nullptr; }
        int getCategory() override                                         { return 0; }
        int getChildCount() override                                       { return 0; }
        IObjectBrowserElement* getChildElement (int) override              { return nullptr; }
        void addChildElement (IObjectBrowserElement*) override             {}
        void removeChildElement (IObjectBrowserElement*) override          {}
        void insertChildElement (int, IObjectBrowserElement*) override     {}
        bool acceptsChildElement (IObjectBrowserElement*) override         { return false; }
        int getBrowserFlags() override                                     { return 0; }

        /** The edge previews are made at: the browsers' row height, which the thumbnail mode
            sets (40, the "Normal" rows, until it does). */
        static int getPreviewSize() noexcept;
        static void setPreviewSize (int edge) noexcept;

        /** How long the message thread waits before it tries a busy preview again. */
        static constexpr int retryDelayMs = 10;

    private:
        /** The result filter and this layer's input index in it, when the layer is in its owner's
            array; else null. */
        GenericFilter* findResultInput (int& index) const;

        /** Enters previewLock off the message thread, sleeping 9 ms between tries. */
        void enterPreviewLock();

        juce::ReferenceCountedArray<GenericFilter> filters;
        juce::String name { "Default Layer" };
        ILayerOwner* owner = nullptr;
        bool visible = true;
        int blendMode = 1;
        float opacity = 1.0f;
        bool locked = false;
        juce::CriticalSection previewLock;
        int previewVersion = 0;
        bool useCustomName = false;
        AlphaMap::Ptr alphaMap;
        bool useAlphaMap = false;
        juce::String customName;
        std::unique_ptr<XImage> preview;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Layer)
    };

    /** Draws the red cross over a disabled mask's thumbnail: two lines of thickness 2 from (2, 2) to
        (w - 3, h - 3) and from (2, h - 3) to (w - 3, 2). */
    void drawDisabledMaskCross (XImage& image);
}
