#pragma once

#include "model/result/AlphaMap.h"
#include "model/macro/IMacroRecorder.h"
#include "model/macro/RecallProps.h"
#include "model/sources/FilterAction.h"

namespace quill
{
    /** The alpha map of the document: an elliptical automatic mask drawn from eight properties, a
        painted bitmap (kind 3), the recorded painting and the tool settings of its last session,
        the thumbnail, the saved form and the undo-time mask file. The recorder and the settings
        come from the painting editor's factories; while none is installed a map records nothing
        and keeps no settings.

        The base class keeps the cached mask image, kind, listeners and locks. Property changes
        drop the mask image and the thumbnail and tell the listeners. */
    class DocumentAlphaMap : public AlphaMap,
                             public IClonable,
                             public IPersistable,
                             public ICanCopy,
                             public IFilterAction,
                             public IFilterActionHandler
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<DocumentAlphaMap>;

        DocumentAlphaMap();
        ~DocumentAlphaMap() override;

        /** A new map with its properties declared. */
        static Ptr createMap();

        /** Installs the factory of AlphaMap::create and the registry's "AlphaMap" class. */
        static void registerFactory();

        /** The property indices, in declaration order. */
        enum PropertyIndex { strength = 0, size, aspect, rotation, positionX, positionY, blur, invert, numProperties };

        /** "Invert" always; the other seven when the kind last set with its enablement (by
            setSourceKind, setPaintedMask, resetToAutoMask or a load) was the automatic mask.
            setMaskImageAndKind leaves the enablement as it is. */
        bool isPropertyEnabled (int index) const;

        /** Sets the kind and the enablement; leaving kind 3 deletes the painted image. */
        void setSourceKind (int kind) override;

        /** Kind 3 with its enablement and the image (owned); the mask image is dropped. */
        void setPaintedMask (std::unique_ptr<XImage> image);

        void setInverted (bool value, bool notify);

        /** Kind 2 with every mask property but "Invert" at its default. */
        bool isUnchangedAutoMask();

        /** The thumbnail, made from the mask image when missing; null without one. */
        const XImage* getThumbnail();

        /** The edge of the thumbnail's square (the layer-thumbnail size preset; 64 unless set). */
        static void setThumbnailEdge (int edge) noexcept;

        /** "Reset to auto-mask": the bitmap goes, kind 2, listeners told. */
        void resetToAutoMask();

        /** "Paint mask": the listeners are asked to open the painting. */
        void requestPainting()                           { notifyPaintRequested(); }

        /** The action names offered now: "Paint mask", and "Reset to auto-mask" unless automatic. */
        juce::StringArray getActionNames() const;

        juce::Time getCreationTime() const noexcept      { return creationTime; }

        //==============================================================================
        // The property page's buttons: "Paint mask" (flags 6) and "Reset to auto-mask" (flags 0),
        // each 100 wide at the default position (-1), performed by the map. Performing one tells
        // the observer to refresh when the kind changed ("Paint mask") or always ("Reset").
        bool getActionButton (const juce::String& name, juce::String& caption, int& width,
                              int& position, int& flags, IFilterActionHandler*& handler) override;
        bool listActions (juce::StringArray& names) override;
        bool performAction (const juce::String& name, int argument, IFilterActionObserver* observer) override;
        IFilterAction* asFilterAction() override         { return this; }

        //==============================================================================
        // AlphaMap
        void renderMaskImage (GenericFilter* filter, XImage& image, bool applyInversion, RenderContext* context) override;
        void replayPaintMacro (XImage& image, int width, int height, RenderContext* context) override;
        bool hasPaintMacro() override;
        bool isInverted() override;
        int getMaskStrength() override;
        void setMaskStrength (int value) override;
        const XImage* getPaintedMask() override          { return painted.get(); }
        void buildThumbnail (const XImage& image) override;
        RecallProps* getPaintParams() override           { return recallProps.get(); }
        void setRecallProps (RecallProps* settings) override { recallProps = settings; }
        IMacroRecorder* getMacroRecorder() override      { return recorder.get(); }

        /** Draws the automatic mask at that size (W x H of the layer) with these values. The shape
            is drawn over the area given (canvas pixels; none: W x H grown by the blur's reach and
            one pixel), so that the blur near the edges sees the outside colour, and the part at
            (0, 0, W, H) lands in the image. */
        static void drawAutoMask (XImage& image, int width, int height, int strength, float sizePercent, int aspectValue,
                                  int rotationDegrees, int px, int py, int blurPercent, bool inverted, RenderContext* context,
                                  std::optional<juce::Rectangle<int>> area = {});

        /** The margin the automatic mask's blur needs around W x H. */
        static int autoMaskMargin (int width, int height, float sizePercent, int aspectValue, int blurPercent);

        //==============================================================================
        // Properties and persistence
        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;
        void propertiesChanged (PropertyChangeContext*) override {}
        int getDescriptor (FilterInfo* descriptor) override;
        int getObjectTraits() override                   { return keepsPanePreviewTrait; }
        PropertyObjectPtr cloneObject() override         { return PropertyObjectPtr (this); }
        juce::String getClassName() const override       { return "AlphaMap"; }
        bool canCopy() const override;
        bool canSerialize() const override;
        int saveToXml (juce::XmlElement* element) override;
        int loadFromXml (const juce::XmlElement* element) override;

        /** The map's mask file inside the undo snapshot being written or restored. */
        juce::File getUndoMaskFile();

        /** The side file of the recorded painting inside an undo snapshot; none outside one. */
        juce::File getUndoPaintingFile();

    private:
        int intValue (int index) const;
        void setIntValue (int index, int value);

        /** The enablement of the seven automatic-mask properties for that kind. */
        void enableByKind (int kind) noexcept            { automaticPropertiesEnabled.store (kind == automatic); }

        std::unique_ptr<XImage> painted, thumbnail;
        std::atomic<bool> automaticPropertiesEnabled { false };   // a new map is of kind 0
        std::unique_ptr<IMacroRecorder> recorder { IMacroRecorder::create() };
        RecallProps::Ptr recallProps;
        juce::Time creationTime { juce::Time::getCurrentTime() };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DocumentAlphaMap)
    };

    /** The longest text readAlphaMapFromText takes. */
    inline constexpr int maxAlphaMapTextChars = 4 * 1024 * 1024;

    /** A new map read from outside text (the clipboard): only a document of at most
        maxAlphaMapTextChars characters that the checked reader takes (so without document types or
        entities), whose root is "alphamap", that names no file, path or address in any attribute
        and whose mask kind is known; null otherwise. */
    AlphaMap::Ptr readAlphaMapFromText (const juce::String& text);

    /** A deep copy with a fresh global id (written and read through "alphaMap"); null on failure. */
    AlphaMap::Ptr cloneAlphaMap (AlphaMap* map);

    /** While alive, alpha maps answer that they can't be copied (styles never carry masks). */
    class DisableAlphamapCopying
    {
    public:
        DisableAlphamapCopying();
        ~DisableAlphamapCopying();
    private:
        const bool previous;
        JUCE_DECLARE_NON_COPYABLE (DisableAlphamapCopying)
    };

    /** While alive, alpha maps answer that they can't be serialised. */
    class DisableAlphamapSerializing
    {
    public:
        DisableAlphamapSerializing();
        ~DisableAlphamapSerializing();
    private:
        const bool previous;
        JUCE_DECLARE_NON_COPYABLE (DisableAlphamapSerializing)
    };
}
