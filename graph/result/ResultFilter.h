#pragma once

// The result filter lives in two libraries. Its parts that need only the model (masks, layer
// properties, post-processing, captions, the interfaces to the shell and the painting editor) are
// in model/result. The filter itself is here because it needs the graph: it connects and removes
// layer chains through GraphManager (connectPins with its cycle check, removeFilter), it is the
// IRenderAlphaMapSource the scene workers apply the image mask of, and ResultFilterInstaller gives
// every new graph one through GraphManager::InstalledResultFilterFactory.

#include "graph/RenderScene.h"
#include "model/filter/GenericFilter.h"
#include <vector>
#include "model/result/AlphaMap.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "model/result/LayerProperties.h"
#include "model/result/PostProcessing.h"
#include "model/result/ResultFilterEventSource.h"

namespace quill
{
    /** What a property panel's layer wrapper hears back when it changed a layer property. */
    class ILayerPropertyWrapper
    {
    public:
        virtual ~ILayerPropertyWrapper() = default;
        /** `what` is the layer property offset that changed (2 for "Visible"). */
        virtual void layerPropertyNotification (int what, ILayerPropertyWrapper* wrapper) = 0;
    };

    //==============================================================================
    /** The filter every graph ends in: it composites the graph's layers and delivers the scene
        object's picture on its one output pin "Output".

        Layers are its input pins: input 0 is the top layer, the last input the bottom one. Layer i
        owns the properties i x 8 to i x 8 + 7 of the filter's property list ("Blending Mode",
        "Opacity (%)", "Visible", "Locked", "Name", "Use custom name", "Alpha map", "Use alpha
        map"). Compositing starts with the bottom visible layer (its alphas multiplied by its
        opacity) and blends every visible layer above it with its blend mode and opacity, each
        masked by its alpha map first; then the post-processing runs and the composite is stored.
        Hidden layers and layers at 0 % are not computed.

        Besides the layer masks the filter owns the image mask, an alpha map that the scene
        composition applies to the object's whole image (applyAlphaMap). Both kinds of mask can be
        painted in the painting editor (editMaskInBitmapEditor, editLayerMask, bitmapChanged).

        A layer lives from the moment its input is made (createLayerProperties) until that input
        loses its connection; while suspendLayerRemoval is held (ScopedLayerKeeping) a layer that
        loses its connection keeps its pin and properties, so that graph operations can rewire it.

        Threads: process, applyLayerAlphaMap and applyAlphaMap run on tile workers, several at once;
        everything else runs on the message thread, with rendering suspended around changes of the
        layers.
    */
    class ResultFilter : public GenericFilter,
                         public BitmapEditorChangeListener,
                         public ResultFilterEventSource,
                         public ICanRecordMacro,
                         public IConnectedFilterInfo,
                         public IEditableInBitmapEditor,
                         public AlphaMapListener,
                         public IRenderAlphaMapSource
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ResultFilter>;

        /** Kind 5, type id 16, one image output "Output", no layers, mask edit mode 0, a new
            post-processing; the name is translated. */
        ResultFilter (const juce::String& name = "Result", const juce::String& description = {});

        /** Leaves the painting editor's listeners and every alpha map's listeners. */
        ~ResultFilter() override;

        void createPins() override;

        /** Nothing: layer properties come with each layer input. */
        void declareProperties() override;

        /** Mask edit modes. */
        enum MaskEditMode { noMaskEdited = 0, layerMaskEdited = 1, imageMaskEdited = 2 };

        //==============================================================================
        // Layers

        int getNumLayers()                             { return getNumInputPins(); }

        /** Makes a layer at `index` (0 .. number of layers): an unnamed image input (1, 1) and its
            eight properties, new ones or copies of a template's eight. Nothing is invalidated; the
            caller connects the pin next. Null for an index outside the range or a template with
            fewer than eight properties. */
        InputPin* createLayerProperties (int index, const juce::OwnedArray<Property>* templateProperties = nullptr);

        /** Appends `count` new layers. */
        void addLayers (int count);

        /** Finds or makes the layer input a new source goes into and connects the source to it
            (through the graph when there is one): mode 0 a new layer at 0, 1 after the last, 2 at
            `index`, 3 at index + 1, 4 the content of layer `index` is replaced (its chain removed,
            the layer kept) or, when that layer is unconnected, a new layer at `index`. The pin, or
            null for a null source, another mode, an index out of range or a refused connection
            (a new, unconnected layer then stays). */
        InputPin* getInputPinForInsert (OutputPin* source, int mode, int index) override;

        /** Appends the eight properties of the layer of that input (not copies); nothing for a pin
            that is not an input of this filter. */
        void getLayerProperties (InputPin* pin, juce::Array<Property*>& properties);

        /** Appends new copies of those eight (owned by the caller). */
        void collectLayerPropertyCopies (InputPin* pin, juce::OwnedArray<Property>& copies);

        /** The layer's blend mode (1 .. 23); 1 (Normal) without properties or a choice outside the
            list (a damaged file). */
        int getLayerBlendMode (int layer);

        /** Selects mode 1 .. 23 (other values are ignored), then propertiesChanged. */
        void setLayerBlendMode (int layer, int mode);

        /** "Name" when it is not empty, else the default caption; empty without properties. */
        juce::String getLayerName (int layer);

        /** The default caption (see getInputCaption in LayerCaption.h). */
        juce::String getInputCaption (int layer);

        /** Refills the array with the filter feeding the layer and every filter upstream of it,
            source filters left out; empty when a source feeds the layer or it is unconnected. */
        void collectInputFilters (int layer, juce::ReferenceCountedArray<GenericFilter>& filters);

        /** Appends, layer by layer, the alpha map each layer holds; the array's new length. */
        int collectAlphaMaps (juce::ReferenceCountedArray<AlphaMap>& maps);

        //==============================================================================
        // Layer property accessors; the getters tolerate any index.

        int getLayerOpacity (int layer);
        bool isLayerVisible (int layer);
        bool isLayerLocked (int layer);
        juce::String getLayerCustomName (int layer);
        bool getUseLayerCustomName (int layer);
        bool getUseLayerAlphaMap (int layer);

        /** The layer's alpha map (no reference for the caller), or null. */
        AlphaMap* getLayerAlphaMap (int layer);

        /** The mask image of the layer's alpha map, read under the map's image lock; null without. */
        std::shared_ptr<const XImage> getLayerMaskImage (int layer);

        /** Setters store only a different value and count one change; see each. Then
            propertiesChanged (changed or not). */
        void setLayerOpacity (int layer, int percent);
        void setLayerVisible (int layer, bool visible);
        void setUseLayerCustomName (int layer, bool use);

        /** Stores the name; nothing else. */
        void setLayerCustomName (int layer, const juce::String& name);

        /** Then propertiesChanged, a preview refresh and the result-filter listeners. */
        void setUseLayerAlphaMap (int layer, bool use);

        /** The previous map loses this filter as listener, the new one gains it; no notification. */
        void setLayerAlphaMap (int layer, AlphaMap* map);

        /** setLayerAlphaMap (layer, null), then the result-filter listeners. */
        void clearLayerAlphaMap (int layer);

        /** The layer's map; when it has none, a new one (which switches "Use alpha map" on). Null
            when no alpha map class is installed. */
        AlphaMap* getOrCreateLayerAlphaMap (int layer);

        /** A panel changed the property at that index: for a "Visible" the wrapper is told (2),
            and in every case the whole output is invalidated. */
        void layerPropertyChanged (int propertyIndex, ILayerPropertyWrapper* wrapper);

        //==============================================================================
        // Layer keeping

        bool isLayerRemovalSuspended() const noexcept      { return suspendLayerRemoval.load() > 0; }

        /** Holds suspendLayerRemoval for a scope (scopes nest). */
        class ScopedLayerKeeping
        {
        public:
            explicit ScopedLayerKeeping (ResultFilter* filter);
            ~ScopedLayerKeeping();
        private:
            ResultFilter::Ptr filter;
            JUCE_DECLARE_NON_COPYABLE (ScopedLayerKeeping)
        };

        //==============================================================================
        // Masks

        /** Masks a layer's image (in the layer's coordinates, covering `area`) with the layer's alpha
            map by the map's source kind; nothing without a map, for kind 0, with "Use alpha map"
            off, or when cancelled (before the image is touched). */
        void applyLayerAlphaMap (XImage* image, int layer, const Area& area, RenderContext* context);

        AlphaMap* getAlphaMap();
        AlphaMap* getOrCreateAlphaMap();
        void setAlphaMap (AlphaMap* map);
        void clearAlphaMap();
        bool isAlphaMapEnabled();
        void setAlphaMapEnabled (bool enabled);

        /** Applies the image mask to an object image covering `area` of the result: the mask is
            built at the result's size (white, with its painting replayed) when it has none or its
            size no longer matches. Always 0. */
        int applyAlphaMap (XImage* image, const Area& area, RenderContext* context);

        /** The scene workers' entry. */
        void applyAlphaMap (XImage& image, juce::Rectangle<int> area, RenderContext* context) override;

        /** A new image: the output's image, or a cleared one of the active object's source size;
            null when there is neither. */
        std::unique_ptr<XImage> getResultImageOrBlank();

        int getMaskEditMode() const noexcept               { return maskEditMode.load(); }

        //==============================================================================
        // Mask painting

        /** Opens the image mask in the painting editor (opening the editor when asked). */
        void editMaskInBitmapEditor (bool activate);

        /** Opens a layer's mask in the painting editor. */
        void editLayerMask (int layer, bool openEditor);

        /** Makes sure the layer has a mask: a new one becomes automatic at strength 100; one of
            another kind than automatic is opened for painting. Null without alpha map class. */
        AlphaMap* ensureLayerMask (int layer, bool openEditor);

        void bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* recallProps) override;
        bool isEditedBy (IBitmapEditorControl* control) override;
        IMacroRecorder* getMacroRecorder (IBitmapEditorControl* control) override;
        int getEditTitle (juce::String& title) override;

        /** Reopens the mask the mask edit mode names; 0. */
        int openInBitmapEditor (IBitmapEditorControl* control) override;

        //==============================================================================
        PostProcessing* getPostProcessing() const noexcept  { return postProcessing.get(); }

        //==============================================================================
        // GenericFilter

        /** 5 when the pin is not an input of this filter. */
        int removeInputPin (InputPin* pin) override;

        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;
        int loadFromXml (const juce::XmlElement* element) override;

        /** Removes the layer of an input that lost its connection, unless layers are kept. */
        void pinDisconnected (Pin* pin) override;

        /** A change of the bottom layer maps to the same area, any other to the whole output; the
            output's area is the bottom layer's. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;

        /** Visits output pin 0 when the filter has a layer. */
        void visitInputFilter (IPinVisitor& visitor, int index) override;

        /** The compositing step. */
        int process (RenderContext* context) override;

        /** The layers below `layer` composited as the output composites them (visibility,
            opacity, masks, blend modes), over `area`, without the post-processing: what shows
            through that layer where it is transparent. A transparent picture when none shows;
            null when cancelled. Computed on the calling thread. */
        std::unique_ptr<XImage> compositeLayersBelow (int layer, juce::Rectangle<int> area, RenderContext* context = nullptr);

        // AlphaMapListener
        void alphaMapChanged (AlphaMap* map) override;
        void alphaMapPaintRequested (AlphaMap* map) override;
        void alphaMapResetToAutomatic (AlphaMap* map) override;

    private:
        /** Blends the pictures of the shown layers below `above` into `composite`, the bottom one
            first; 0 or the blend's failure code. */
        int compositeBottomUp (std::vector<std::unique_ptr<XImage>>& slots, const std::vector<bool>& shown,
                               const std::vector<int>& opacities, int above, bool applyMasks, const juce::Rectangle<int>& area,
                               RenderContext* context, std::unique_ptr<XImage>& composite);
        Property* getLayerProperty (int layer, int offset) const;
        AlphaMap::Ptr getImageMaskReference();
        AlphaMap::Ptr getLayerAlphaMapReference (int layer);
        /** True when applyLayerAlphaMap changes the layer's pixels (a mask is set and used). */
        bool layerMaskApplies (int layer);
        int indexOfLayerMap (const AlphaMap* map);
        void dropMapListenerUnlessShared (AlphaMap* map, int exceptLayer);
        std::optional<juce::Point<int>> getResultImageSize();
        void openMaskSession (IBitmapEditorControl& control, int layerIndex, AlphaMap& map,
                              std::unique_ptr<XImage> picture, std::unique_ptr<XImage> background);

        std::atomic<int> suspendLayerRemoval { 0 };
        const int propertiesPerLayer = LayerProperty::perLayer;
        std::atomic<int> compositingStartIndex { 0 };
        juce::SpinLock imageMaskLock;   // around reading or replacing the pointer only
        AlphaMap::Ptr imageMask;
        std::atomic<int> maskEditMode { noMaskEdited };
        PostProcessing::Ptr postProcessing;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultFilter)
    };

    //==============================================================================
    /** Disconnects a result filter's input and removes the filters that feed only it, recursively,
        up to but not including source filters. 2 for a null pin, 14 for a locked pin, else 0. */
    int removeInputChain (ResultFilter* resultFilter, InputPin* pin);

    /** A new image of that size filled with opaque white. */
    std::unique_ptr<XImage> createWhiteImage (int width, int height);

    /** A new image of the image's size filled with opaque white; null for null. */
    std::unique_ptr<XImage> createWhiteImageLike (const XImage* image);
}
