#pragma once

// The result filter lives in two libraries. Here, in the model, are its parts that need only
// properties, pins and kernels: the masks (AlphaMap), the eight properties of a layer, the
// post-processing, the layer captions and the interfaces to the shell and the painting editor,
// so that they are built and tested without the graph. The filter itself (graph/result) wires its
// layers through GraphManager and serves the scene workers, so it sits in the graph library.

#include "base/ServiceSlot.h"
#include "model/ObjectWithProperties.h"
#include "model/ObjectValueInterfaces.h"
#include "model/result/BitmapEditorInterfaces.h"
#include <functional>
#include <memory>

namespace quill
{
    class AlphaMap;
    class GenericFilter;
    class RenderContext;

    /** Told by an alpha map; the result filter is its implementer. Called on the message thread. */
    class AlphaMapListener
    {
    public:
        virtual ~AlphaMapListener() = default;

        /** The map's mask changed. */
        virtual void alphaMapChanged (AlphaMap* map) = 0;

        /** The user asked to paint the mask. */
        virtual void alphaMapPaintRequested (AlphaMap* map) = 0;

        /** The map was reset to the automatic mask. */
        virtual void alphaMapResetToAutomatic (AlphaMap* map) = 0;
    };

    //==============================================================================
    /** A mask of a layer or of a whole object image: what the result filter multiplies into the
        alpha of a picture.

        This class keeps the state the result filter works with: the cached mask image at the size
        it was last built for, the source kind, the enabled and mask-changed flags, the listeners
        and the two locks. The document model's alpha map derives from it and supplies the rest:
        the automatic mask drawn from its mask properties, the recorded painting, the painted mask
        image, the thumbnail, the tool settings and the saved form; it installs its factory so that
        create makes one.

        Locks: getLock guards the mask image and the kind; getImageLock is held, in addition, while
        a mask image is rebuilt and while getLayerMaskImage reads it. A replaced mask image stays
        alive for a worker that took it with getSharedImage.
    */
    class AlphaMap : public ObjectWithProperties,
                     public ISerializable
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<AlphaMap>;

        /** Source kinds. */
        enum SourceKind
        {
            notMasked        = 0,
            paintedOverAuto  = 1,   ///< painted in the editor over the automatic mask (a recorded macro)
            automatic        = 2,   ///< computed from the mask properties
            paintedImage     = 3    ///< a painted mask image scaled to the layer's size
        };

        AlphaMap();
        ~AlphaMap() override;

        //==============================================================================
        /** A new alpha map made by the installed factory (enabled, mask not changed); null when no
            alpha map class is installed. */
        static Ptr create();

        /** The installed factory of the document model's alpha map. */
        struct Factory : ServiceSlot<Factory, std::function<Ptr()>> {};

        //==============================================================================
        juce::CriticalSection& getLock() const noexcept       { return lock; }
        juce::CriticalSection& getImageLock() const noexcept  { return imageLock; }

        /** The cached mask image, or null (kept by the map). */
        XImage* getImage() const;

        /** The cached mask image with a share of its ownership, so that it outlives a replacement. */
        std::shared_ptr<const XImage> getSharedImage() const;

        /** Replaces the cached mask image (the old one is released). */
        void setMaskImage (std::unique_ptr<XImage> image);

        /** The same, and sets the source kind alone (as storeSourceKind). */
        void setMaskImageAndKind (std::unique_ptr<XImage> image, int kind);

        /** True when there is no mask image or its size differs. */
        bool isSizeDifferent (int width, int height) const;

        int getSourceKind() const noexcept                 { return sourceKind.load(); }

        /** Sets the source kind; the document's map also sets its properties' enablement by the
            kind and drops the painted image when leaving paintedImage. */
        virtual void setSourceKind (int kind)              { storeSourceKind (kind); }

        /** Whether the image mask is applied (true when made). */
        bool isEnabled() const noexcept                    { return enabled.load(); }
        void setEnabled (bool shouldBeEnabled) noexcept    { enabled.store (shouldBeEnabled); }

        /** Set while the mask is open in the painting editor. */
        bool getMaskChanged() const noexcept               { return maskChanged.load(); }
        void setMaskChanged (bool changed) noexcept        { maskChanged.store (changed); }

        //==============================================================================
        /** Adds the listener unless it is present. */
        void addListener (AlphaMapListener* listener);
        void removeListener (AlphaMapListener* listener);

        /** Empties the listener list. */
        void clearListeners();

        int getNumListeners() const;

        /** Tell every listener, in order, through its first, second or third operation. */
        void notifyChanged();
        void notifyPaintRequested();
        void notifyResetToAutomatic();

        //==============================================================================
        // Supplied by the document model's alpha map.

        /** Draws the automatic mask (from the mask properties, over the filter's graph source size)
            into the image; with `applyInversion` the Invert property is applied inside. */
        virtual void renderMaskImage (GenericFilter* filter, XImage& image, bool applyInversion, RenderContext* context) = 0;

        /** Replays the recorded painting into the image at that size. */
        virtual void replayPaintMacro (XImage& image, int width, int height, RenderContext* context) = 0;

        /** True when the recorded painting holds any steps. */
        virtual bool hasPaintMacro() = 0;

        /** The "Invert" property. */
        virtual bool isInverted() = 0;

        /** The "Mask strength" property. */
        virtual int getMaskStrength() = 0;

        /** Sets "Mask strength" and reports the property change. */
        virtual void setMaskStrength (int strength) = 0;

        /** The painted mask image (kind 3), or null. */
        virtual const XImage* getPaintedMask() = 0;

        /** Rebuilds the map's thumbnail from a finished painting. */
        virtual void buildThumbnail (const XImage& image) = 0;

        /** The tool settings kept with the map (null: none). */
        virtual RecallProps* getPaintParams() = 0;
        virtual void setRecallProps (RecallProps* settings) = 0;

        /** The recorder of the map's painting, or null. */
        virtual IMacroRecorder* getMacroRecorder() = 0;

    protected:
        /** Sets the kind alone: enablement and painted image stay as they are. */
        void storeSourceKind (int kind) noexcept           { sourceKind.store (kind); }

    private:
        mutable juce::CriticalSection lock, imageLock;
        mutable juce::SpinLock imagePointerLock;   // only around reading or swapping the pointer
        std::shared_ptr<XImage> maskImage;
        std::atomic<int> sourceKind { notMasked };
        std::atomic<bool> enabled { true }, maskChanged { false };

        mutable juce::CriticalSection listenerLock;
        juce::Array<AlphaMapListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlphaMap)
    };
}
