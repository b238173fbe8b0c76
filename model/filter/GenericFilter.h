#pragma once

#include "base/ServiceSlot.h"
#include "model/ObjectWithProperties.h"
#include "base/ResultCodes.h"
#include "model/filter/FilterActionEntry.h"
#include "model/FilterInfo.h"
#include "model/filter/VendorInfo.h"
#include "model/filter/FilterListener.h"
#include "model/filter/IFilterGraph.h"
#include "model/pins/ImageOutputPin.h"
#include "foundation/RenderContext.h"
#include "foundation/VectorField2D.h"
#include "foundation/XPalette.h"
#include <condition_variable>
#include <mutex>
#include "model/pins/ThreadSpread.h"
#include <shared_mutex>
#include <functional>

namespace quill
{
    /** A filter that can be bypassed. */
    class IBypassingFilter
    {
    public:
        virtual ~IBypassingFilter() = default;

        /** True when the filter has a bypass input (or is an empty-image generator). */
        virtual bool canBeBypassed() = 0;

        /** 0 not bypassed, 1 bypassed. Takes effect at the next calculation. */
        virtual void setBypassMode (juce::uint8 mode) = 0;
        virtual juce::uint8 getBypassMode() = 0;
    };

    /** The base class of every node of a filter graph: sources, generators, transformation
        filters, complex filters and the result filter.

        A concrete filter creates its pins in createPins, declares its properties in
        declareProperties and computes its outputs in process; its creator calls initialize once
        the object is complete. Filters are evaluated by pulling: an output pin that is asked for a
        rectangle it does not hold calls calculate, which computes the required area (the tile grown
        by the filter's margin, or the whole output for filters that cannot render partially) through
        process, or passes the bypass input through when the filter is bypassed. Change notices run
        downstream: invalidation, activation and the reactions to connection changes.

        Locks: the pin lists are guarded by a re-entrant pin lock (a PinLock: a holding thread passes
        through, the message thread keeps its message loop running while it waits); the properties by
        the filter's own critical section, which is the property lock of its ObjectWithProperties part;
        the busy flag of a filter that cannot render partially by a small lock of its own. The listener
        list has no lock: it is used on the message thread.

        docs/render-path.md walks one tile from the render queue through calculate and process and
        back to the cache, and gives the order of these locks against those of pins, graphs, the
        render queue and the image cache.
    */
    class GenericFilter : public ObjectWithProperties,
                          public IRenderCallbackTarget,
                          public IBypassingFilter
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GenericFilter>;
        using Area = std::optional<juce::Rectangle<int>>;

        /** Filter kinds, written as the "type" attribute of the filter element. */
        enum Kind
        {
            sourceKind    = 0,
            generatorKind = 1,
            filterKind    = 2,
            complexKind   = 4,
            resultKind    = 5
        };

        /** Result codes of this class. */
        enum Result
        {
            ok               = ResultCode::ok,
            failed           = ResultCode::failed,
            nullArgument     = ResultCode::nullArgument,
            noBypassInput    = ResultCode::notConnected,
            outsideRange     = ResultCode::notPossible,
            cancelled        = ResultCode::cancelled
        };

        static_assert (ok == 0);
        static_assert (failed == 1);
        static_assert (nullArgument == 2);
        static_assert (noBypassInput == 9);
        static_assert (outsideRange == 11);
        static_assert (cancelled == 18);

        GenericFilter (const juce::String& name, const juce::String& description);

        /** Every pin loses its owner; every output pin tells its listeners it is gone. */
        ~GenericFilter() override;

        //==============================================================================
        // Set-up

        /** Creates, types and adds the filter's pins. */
        virtual void createPins() = 0;

        /** createPins, then declareProperties; run once after construction. */
        virtual void initialize();

        /** Under the pin lock: a non-empty name renames the filter; a null graph first disconnects
            every pin; then the graph is stored. 0. */
        virtual int setGraphManager (IFilterGraph* graph, const juce::String& name);

        /** The graph that holds the filter, or null. */
        IFilterGraph* getGraphManager() const noexcept { return graph.load(); }

        /** Clears the pointer to a graph that is going away (when it still points at it). */
        void forgetGraphManager (IFilterGraph* dyingGraph) noexcept;

        juce::String getName() const;
        void setName (const juce::String& newName);
        juce::String getDescription() const;

        /** The kind field (Kind). */
        int getKind() override;
        void setKind (int newKind) noexcept { kind = newKind; }

        int getTypeIndex() const noexcept          { return typeIndex; }
        void setTypeIndex (int index) noexcept     { typeIndex = index; }

        /** True when the filter can compute any sub-rectangle of its output by itself. */
        bool rendersPartially() const noexcept     { return partialRendering.load(); }
        void setPartialRendering (bool b) noexcept { partialRendering.store (b); }

        /** The input whose image passes through when bypassed; -1 none, -2 empty-image generator. */
        int getBypassInputIndex() const noexcept   { return bypassInputIndex.load(); }
        void setBypassInputIndex (int i) noexcept  { bypassInputIndex.store (i); }

        float getPosX() const noexcept             { return posX; }
        float getPosY() const noexcept             { return posY; }
        void setPosition (float x, float y) noexcept { posX = x; posY = y; }
        bool isCollapsed() const noexcept          { return collapsed; }
        void setCollapsed (bool c) noexcept        { collapsed = c; }

        int getSourceOrGeneratorExportMode() const noexcept           { return sourceOrGeneratorExportMode; }
        void setSourceOrGeneratorExportMode (int mode) noexcept       { sourceOrGeneratorExportMode = mode; }
        juce::String getSourceOrGeneratorExportedName() const         { return sourceOrGeneratorExportedName; }
        void setSourceOrGeneratorExportedName (const juce::String& n) { sourceOrGeneratorExportedName = n; }

        int getImplVersion() const noexcept        { return implVersion; }
        void setImplVersion (int v) noexcept       { implVersion = v; }

        //==============================================================================
        // XML

        /** Creates the "filter" element into `out` with the filter's attributes and properties;
            the answer of the property writer (0 on success). */
        virtual int saveToXml (std::unique_ptr<juce::XmlElement>& out);

        /** Reads a "filter" element back; 2 for null, else the property reader's answer. Missing
            attributes take their defaults: an element without attributes gives an unnamed,
            expanded, unbypassed filter at (0, 0) with implementation version 1. */
        virtual int loadFromXml (const juce::XmlElement* element);

        //==============================================================================
        // Graph-editor hooks

        /** Colours the graph-editor node shows; nothing by default (the node draws its default). */
        virtual void getNodePreviewItems (juce::Array<juce::Colour>& items);

        /** A command of the node's menu; false when the filter does not handle it. */
        virtual bool handleNodeCommand (int commandId, PropertyChangeContext* context);

        virtual void aboutToBeRemoved();
        virtual bool canMoveRight();
        virtual bool canMoveLeft();

        //==============================================================================
        // Pin lists. The plain forms take the pin lock; the Unlocked forms are for callers that
        // hold it already. Pointers are returned without an extra reference.

        int getNumInputPins();
        int getNumOutputPins();
        int getNumInputPinsUnlocked() const noexcept;
        int getNumOutputPinsUnlocked() const noexcept;

        InputPin* getInputPin (int index);
        OutputPin* getOutputPin (int index);
        InputPin* getInputPinUnlocked (int index) const noexcept;
        OutputPin* getOutputPinUnlocked (int index) const noexcept;

        /** Appends, taking a counted reference; 2 for null, else 0. */
        int addInputPin (InputPin* pin);
        int addOutputPin (OutputPin* pin);

        /** 2 for null; 11 when the index is negative or above the count; else inserts, 0. */
        int insertInputPin (int index, InputPin* pin);

        /** Removes the pin from the input list; 2 for null, else 0 (also when not listed). */
        virtual int removeInputPin (InputPin* pin);

        /** Append every pin in index order (no references taken); 0. */
        int getInputPins (juce::Array<Pin*>& pins);
        int getOutputPins (juce::Array<Pin*>& pins);
        int getInputPinList (juce::Array<Pin*>& pins)  { return getInputPins (pins); }
        int getOutputPinList (juce::Array<Pin*>& pins) { return getOutputPins (pins); }

        /** The index of an output pin, -1 when it is not one of this filter's. */
        int indexOfOutputPin (const OutputPin* pin);
        int indexOfInputPin (const InputPin* pin);

        /** The filter's pin lock. */
        PinLock& getPinLock() noexcept { return pinLock; }

        /** A layer input of a result filter for an output pin (result filters only): null here. */
        virtual InputPin* getInputPinForInsert (OutputPin* outputPin, int mode, int index);

        //==============================================================================
        // Graph navigation

        /** The filter that feeds input pin `index`, or null. */
        GenericFilter* getInputFilter (int index);

        /** Refills the array with the owners of the inputs connected to output pin `outputIndex`,
            in connection order (counted references). */
        void getOutputFilters (int outputIndex, juce::ReferenceCountedArray<GenericFilter>& filters);

        /** The n-th entry of that list, or null. */
        GenericFilter* getOutputFilter (int n, int outputIndex);

        /** The distinct input filters in input order; the primary getInputFilters. */
        void getDistinctInputFilters (juce::ReferenceCountedArray<GenericFilter>& filters);
        virtual void getInputFilters (juce::ReferenceCountedArray<GenericFilter>& filters);

        /** The distinct filters fed by any output pin, output pin by output pin. */
        void getAllOutputFilters (juce::ReferenceCountedArray<GenericFilter>& filters);

        /** Every filter from which data can flow into this one, breadth first. */
        void collectUpstreamFilters (juce::ReferenceCountedArray<GenericFilter>& filters);

        /** Every filter into which data can flow from this one, breadth first. */
        void collectDownstreamFilters (juce::ReferenceCountedArray<GenericFilter>& filters);

        /** collectUpstreamFilters asking each filter through getInputFilters (complex filters
            answer with their inner structure). */
        void collectUpstreamFiltersVirtual (juce::ReferenceCountedArray<GenericFilter>& filters);

        /** Follows a single chain upstream from input `inputIndex` to a source filter; null when the
            chain branches, ends without source, or the input is unconnected. */
        GenericFilter* findChainSourceFilter (int inputIndex);

        /** Disconnects every output pin from its inputs, then every connected input pin. */
        void disconnectAllPins();

        //==============================================================================
        // Listeners

        void addFilterListener (FilterListener* listener);
        void removeFilterListener (FilterListener* listener);

        /** Tells every listener that a property changed. */
        void notifyListenersPropertyChanged (Property* property, PropertyChangeContext* context);

        /** Tells every listener that the filter's source content was replaced. */
        void notifyListenersSourceChanged();

        /** Tells every listener that a newly loaded picture needs its size chosen (a listener's
            LoadingAbortedException passes through to the loader). */
        void notifyListenersImageNeedsSizing();

        /** Tells every listener that the filter's content moved by an offset, or to a position. */
        void notifyListenersMovedBy (float dx, float dy);
        void notifyListenersMovedTo (float x, float y);

        //==============================================================================
        // Messages to the graph

        /** Passes a message about this filter to the graph's listeners (nothing outside a graph). */
        void notifyFilterMessage (int severity, int code, const juce::String& text);

        /** Output pins call it after storing a result; only output pin 0 reaches the graph. */
        void outputUpdated (OutputPin* pin);

        //==============================================================================
        // Render target helpers

        /** The render target size: the graph's, else the calling thread's target's. */
        void getTargetSize (int& width, int& height);

        /** The render target scale: the graph's, else the calling thread's target's, else 1. */
        double getTargetScale();

        /** The length unchanged during a final render, else times getTargetScale. */
        double scaleToTarget (double length);

        /** The same for ints: unchanged during a final render or without a project; else rounded
            to the nearest integer, ties to even. */
        int scaleToTargetInt (int length);

        /** A new cleared image of the target's size holding the part of `image` (whose origin in
            canvas coordinates is `origin`'s position) that lies under `target`. Null for a null
            image or an empty target. */
        static std::unique_ptr<XImage> cropImageToArea (RenderContext* context, const XImage* image,
                                                        juce::Rectangle<int> origin, juce::Rectangle<int> target);

        /** The same for a vector field: a new zero field of the target's size holding the part of
            `field` under `target`; null for a null field or an empty target. */
        static VectorField2D::Ptr cropVectorFieldToArea (const VectorField2D* field, juce::Rectangle<int> origin,
                                                         juce::Rectangle<int> target, RenderContext* context);

        //==============================================================================
        // Evaluation

        /** Computes the outputs over (at least) the requested rectangle: process over the required
            area, the pass-through when bypassed, or, for a filter that cannot render partially and
            that another thread is computing, a wait (in 9 ms steps, ended by cancellation) for that
            thread's result. 0 on success; process's code on failure; 18 when the computation was
            cancelled before the rectangle became valid; a waiter whose computing thread failed gets
            that thread's code. */
        int calculate (const Area& requested);
        /** A partial rendering of at least this many pixels (a whole picture's pull, not a tile)
            shares its computation with a request for a rectangle it holds. */
        static constexpr juce::int64 sharedAreaPixels = 1 << 21;

        /** The area a computation of the requested rectangle covers: the rectangle grown by the
            margin (the whole output when the filter does not render partially), clipped to the
            output area of output pin 0; (0, 0, 0, 0) without output area. */
        juce::Rectangle<int> getRequiredArea (const Area& requested, int margin);

        /** Computes the outputs over the context's area and stores them; 0 on success. */
        virtual int process (RenderContext* context);

        /** The pass-through of a bypassed filter. */
        virtual int processBypassed (RenderContext* context);

        /** The input area needed for an output area (or, for invalidation, the output area a changed
            input area affects); none when the input does not matter. The base answers a copy of
            the area for a null pin or input pin 0. */
        virtual Area getInputAreaForOutputArea (const Area& area, Pin* pin);

        /** Width x height of the required area for image and vector-field outputs, else 0. */
        virtual int getWorkPixelCount (const Area& area);

        /** Megapixels of the area for image and vector-field outputs, else 0. */
        virtual float getRenderCost (const Area& area);

        /** Runs the filter's work on its current inputs a number of times and answers that number. */
        virtual int runOnTestImage();

        /** Appends the commands the filter offers in its property panel; none by default. */
        virtual void getFilterActions (juce::Array<FilterActionEntry>& actions);

        /** Runs one of them on the message thread; false for an id the filter does not know. */
        virtual bool performFilterAction (int actionId);

        /** True for filters that produce an image from nothing (generators and sources). */
        virtual bool isImageGenerator();

        /** Sets the busy flag under its lock. */
        void setBusy (bool flag);
        bool isBusy();

        /** Milliseconds per run of a fixed test: ten colour inversions of a 1000 x 1000 image. */
        static double measureRenderSpeed();

        /** A palette of `count` colours extracted with a method (extractPalette) from the whole
            image connected to the input, sampled down to 200 x 200 by nearest neighbour. Null
            when the pin is null or unconnected, when no image arrives and when the render was
            cancelled. */
        static XPalette::Ptr extractPaletteFromInputImage (RenderContext* context, InputPin* input, int count, int method);

        //==============================================================================
        // Invalidation and reactions to changes

        /** Invalidates the outputs for a change of `area` (none: everything) arriving through `pin`
            (none: from no particular input). The entry everything else calls. */
        void invalidate (const Area& area = {}, Pin* pin = nullptr);

        /** Maps the change to the outputs and invalidates them. */
        virtual void invalidateArea (const Area& area, Pin* pin);

        /** Invalidates the whole output; filters with caches of their own drop them here first. */
        virtual void invalidateAll();

        /** Revalidates the properties, invalidates every output and activates everything
            downstream; 0, or a filter's code when its settings cannot be used. */
        virtual int onPropertiesChanged (PropertyChangeContext* context);

        /** The property side's batch notice: onPropertiesChanged. */
        void propertiesChanged (PropertyChangeContext* context) override;

        /** An input pin was just connected: revalidates the properties. */
        virtual void validate (Pin* pin);

        /** onPropertiesChanged; a non-zero code goes to the graph as "Cannot activate filter.". */
        virtual void activate (Pin* pin);

        /** With a pin and a connected input, invalidates every output. */
        virtual void inputsChanged (Pin* pin);

        /** An input pin dropped its source. */
        virtual void pinDisconnected (Pin* pin);

        /** An input was connected to another source or its source was reset: when the input matters
            to the outputs (sources and generators excepted), every output pin forgets its results. */
        void onInputConnectionChanged (InputPin* pin);

        /** Tells this filter and every filter downstream, each once. */
        void propertiesUpdated (int code) override;

        /** Nothing here; the painting filter reacts. */
        virtual void upstreamPropertiesUpdated (int code);

        /** Scales the size-dependent int and double properties; invalidates when any was scaled. */
        virtual void scaleSizeProperties (double factor);

        //==============================================================================
        // HasProperties

        void propertyChanged (int index, PropertyChangeContext* context) override;
        void propertiesApplied (PropertyChangeContext* context) override;
        void adaptToReferenceCanvasSize() override;
        void adaptToCanvasSize (int referenceWidth, int referenceHeight) override;
        bool getPropertyImage (const juce::String& propertyName, std::unique_ptr<XImage>& image) override;
        int getDescriptor (FilterInfo* info) override;
        int mapPropertyIndex (int index) override;
        void visitInputFilter (IPinVisitor& visitor, int index) override;

        /** Writes a "filterPropertyPreset" element of this filter's values (see saveFilterPreset). */
        int savePresetToXml (std::unique_ptr<juce::XmlElement>& out, const juce::String& presetName, int thumbnailSize) override;
        /** Applies a "filterPropertyPreset" element to this filter (see applyFilterPreset). */
        int applyPresetXml (const juce::XmlElement* element) override;

        //==============================================================================
        // IRenderCallbackTarget

        void reportRenderProgress (juce::int64 units) override;
        bool isRenderCancelled() override;
        double getRenderScale() override;
        /** The installed pipeline state's hint (its question is this filter's); without a state,
            one that is never raised (nothing cancels then). */
        RenderCancelHint* getCancelHint() override;

        // IBypassingFilter
        bool canBeBypassed() override;
        void setBypassMode (juce::uint8 mode) override;
        juce::uint8 getBypassMode() override;

        //==============================================================================
        /** Where getDescriptor finds the GUID of a catalogue type (installEngineServices installs
            the catalogue's); without one, every type has the null GUID. */
        struct TypeGuidLookup : ServiceSlot<TypeGuidLookup, std::function<juce::Uuid (int typeIndex)>> {};

    private:
        struct PinLists
        {
            juce::ReferenceCountedArray<InputPin> inputs;
            juce::ReferenceCountedArray<OutputPin> outputs;
        };

        // Guards changes of the output list (together with the pin lock) and the progress pass
        // that reads it without the pin lock. Every tile worker takes it after each of its rows:
        // a reader takes only its own slot, so the workers do not pass one lock word between them
        // (a spin lock that yields would make each of their rows a system call).
        SpreadSharedMutex outputListLock;

        void scaleSizeDependentProperties (double factor, bool& anyScaled);
        int waitForBusyFilter (RenderContext& context, const Area& requested);
        int processSharingLargeArea (RenderContext& context, juce::Rectangle<int> required);

        juce::String name;
        std::atomic<int> kind { filterKind };
        juce::String description;
        int typeIndex = 0;
        std::atomic<bool> partialRendering { true };
        std::atomic<int> bypassInputIndex { 0 };
        float posX = 0.1f, posY = 0.1f;
        bool collapsed = false;
        PinLock pinLock;
        std::atomic<IFilterGraph*> graph { nullptr };
        juce::CriticalSection filterLock;
        juce::Array<FilterListener*> listeners;
        int sourceOrGeneratorExportMode = 0;
        juce::String sourceOrGeneratorExportedName;
        std::mutex busyLock;   // taken by every calculation: not priority-inheriting
        std::condition_variable busyEnded;   // the whole output computed (or given up)
        bool busy = false;
        int lastBusyResult = 0;
        std::vector<juce::Rectangle<int>> largeAreasInFlight;   // under busyLock: see processSharingLargeArea
        std::atomic<juce::uint8> bypassMode { 0 };
        int implVersion = 0;
        PinLists pins;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericFilter)
    };
}
