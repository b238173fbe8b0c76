#pragma once

#include "base/ServiceSlot.h"
#include "model/filter/GenericFilter.h"
#include "model/filter/IFilterGraph.h"
#include "model/filter/IRenderTargetContext.h"
#include <functional>

namespace quill
{
    class GraphManager;
    class IStyleFactory;
    class ILayerOwner;
    class Layer;

    /** Result codes of the graph operations. */
    namespace GraphErrorCode
    {
        enum
        {
            ok                = ResultCode::ok,
            alreadyPresent    = ResultCode::failed,             ///< filter already in the graph; a refused layer connection or drop
            nullArgument      = ResultCode::nullArgument,       ///< null argument, a missing pin or a missing owner filter
            layerOutOfRange   = ResultCode::doesNotExist,
            linkFailed        = ResultCode::notAllowed,         ///< a link failed, or a filter kind is not allowed there
            alreadyConnected  = ResultCode::alreadyConnected,
            incompatible      = ResultCode::notPossible,        ///< incompatible filters, or the link would close a cycle
            pinTypesDiffer    = ResultCode::incompatibleKinds,
            notFound          = ResultCode::notFound,           ///< not in the graph, or a mode out of range
            pinLocked         = ResultCode::locked,
            refused           = ResultCode::failed              ///< a refused drop, or the source could not be connected as a layer
        };

        static_assert (ok == 0);
        static_assert (alreadyPresent == 1);
        static_assert (nullArgument == 2);
        static_assert (layerOutOfRange == 5);
        static_assert (linkFailed == 6);
        static_assert (alreadyConnected == 10);
        static_assert (incompatible == 11);
        static_assert (pinTypesDiffer == 12);
        static_assert (notFound == 13);
        static_assert (pinLocked == 14);
        static_assert (refused == 1);
    }

    /** What a graph tells the objects that watch it. The graph does not own its listeners and
        never deletes them through this interface. */
    class IGraphManagerCallbacks
    {
    public:
        /** The filter's first output pin holds a new result (arrives on the storing thread,
            as a rule a render worker). */
        virtual void graphOutputChanged (GenericFilter* filter, OutputPin* outputPin) = 0;

        /** A filter reports a message. */
        virtual void filterMessage (int severity, GenericFilter* filter, int code, const juce::String& text) = 0;

        /** A filter was added (called under the graph lock). */
        virtual void filterAdded (GraphManager* graph, GenericFilter* filter)   { juce::ignoreUnused (graph, filter); }

        /** A filter was removed (called under the graph lock). */
        virtual void filterRemoved (GraphManager* graph, GenericFilter* filter) { juce::ignoreUnused (graph, filter); }

    protected:
        ~IGraphManagerCallbacks() = default;
    };

    /** One filter graph: the style of one scene object or the inner graph of a complex filter.

        It owns its filters by counted references, wires their pins under one re-entrant graph lock
        with a cycle check, always holds one result filter (kind 5, named "Result"), finds the
        source and result filters, reports changes to its listeners and tells its filters for
        which render target they compute.

        The list is changed on the message thread; render threads read it (getFilter) while
        rendering is suspended around model changes.
    */
    class GraphManager : public juce::ReferenceCountedObject,
                         public IFilterGraph
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphManager>;

        /** Makes the result filter of a new graph. The result filter's own module installs it
            (installResultFilter, called by installEngineServices); without one a graph starts
            empty. */
        using ResultFilterFactory = std::function<GenericFilter::Ptr()>;
        struct InstalledResultFilterFactory : ServiceSlot<InstalledResultFilterFactory, ResultFilterFactory> {};

        /** A graph holding only a new result filter "Result"; a non-null listener is added first,
            so it hears of that filter being added. */
        explicit GraphManager (IGraphManagerCallbacks* listener = nullptr);

        /** Forgets the listeners without telling them, then releases the filters from the last to
            the first; each filter's pointer back to this graph is cleared first, so a filter held
            elsewhere never reaches a graph that is gone. */
        ~GraphManager() override;

        //==============================================================================
        /** 2 for null; under the lock 1 when already listed; else the filter's setGraphManager
            (this graph, name) (a non-empty name renames it), whose non-zero code is answered with
            the filter not added; else appends it, tells the listeners and answers 0. */
        int addFilter (GenericFilter* filter, const juce::String& name = {});

        /** 2 for null; under the lock 13 when not listed; else detaches the filter (disconnecting
            all its pins), removes it, tells the listeners and answers 0. */
        int removeFilter (GenericFilter* filter);

        /** Appends every filter, in order; 0. */
        int getAllFilters (juce::ReferenceCountedArray<GenericFilter>& out) const;

        int getNumFilters() const noexcept;

        /** The filter at the index (no reference taken), null outside the list. */
        GenericFilter* getFilter (int index) const noexcept;

        /** The index of the filter, -1 when absent. */
        int indexOfFilter (const GenericFilter* filter) const noexcept;

        /** The first filter whose global id equals the id, or null. */
        GenericFilter* findFilterByGlobalId (const juce::Uuid& id) const;

        /** The first filter of kind 0, or null. */
        GenericFilter* getSourceFilter() override;

        /** The first filter of kind 5, or null. */
        GenericFilter* getResultFilter() const;

        /** Exchanges the result filter with the filter at index 0; 0. */
        int moveResultFilterFirst();

        /** The first filter that has an output pin without any connection, or null. */
        GenericFilter* findFilterWithFreeOutput() const;

        //==============================================================================
        /** Connects an output pin to an input pin: 2 when a pin or its owner is missing, 11 when
            both pins belong to one filter or when the link would close a cycle, else (under the
            graph lock) OutputPin::connect's answer. */
        int connectPins (OutputPin* outputPin, InputPin* inputPin);

        /** True when `candidate` can be reached downstream from `start` (through the filters fed by
            its output pins, and theirs): a link from `candidate`'s output to `start`'s input would
            close a cycle. */
        static bool isDownstreamOf (GenericFilter* candidate, GenericFilter* start);

        /** Connects output pin 0 of the source filter to a new layer input of the result filter at
            the index; 0, or 1 when there is no source filter or the connection failed. */
        int connectSourceToResult (int layerIndex);

        /** Connects the source as a new layer: at the last layer's index when `index` is -1, else
            at `index`, one further down when `above` is 1. The layer count comes from buildLayers
            (which first makes the source layer 0 of a result filter without inputs). 0; the
            connection's own result is not reported. */
        int addSourceLayer (int index, int above);

        /** Refills `out` with one new Layer per input of the result filter, in input order, and
            answers their number. A result filter without any input first gets the source as layer 0.
            With an owner each layer copies the input's blend mode, opacity, visibility, mask, mask
            switch, custom-name switch and name (before it joins the owner's array, so nothing is
            written back); with or without one it lists the filters that feed the input. */
        int buildLayers (ILayerOwner* owner, juce::ReferenceCountedArray<Layer>& out);

        //==============================================================================
        /** Ignored when null or already listed. */
        void addListener (IGraphManagerCallbacks* listener);
        void removeListener (IGraphManagerCallbacks* listener);

        /** While notifications are disabled, no listener is called. */
        void setNotificationsEnabled (bool enabled) noexcept { notificationsEnabled.store (enabled); }
        bool areNotificationsEnabled() const noexcept        { return notificationsEnabled.load(); }

        void notifyOutputChanged (GenericFilter* filter, OutputPin* pin) override;
        void notifyFilterMessage (int severity, int code, GenericFilter* filter, const juce::String& text) override;
        void notifyFilterAdded (GenericFilter* filter);
        void notifyFilterRemoved (GenericFilter* filter);

        //==============================================================================
        /** The graph's own render target context (not owned), or null. */
        void setRenderTargetContext (IRenderTargetContext* context) noexcept { renderTargetContext.store (context); }
        IRenderTargetContext* getRenderTargetContext() const noexcept       { return renderTargetContext.load(); }

        /** The scale of the graph's own context; else of the context registered for the calling
            thread, which is the registry's default context (the project's preview) without one. */
        double getRenderScale() override;

        /** The size from the same two sources in the same order. */
        void getTargetSize (int& width, int& height) override;

        //==============================================================================
        /** Invalidates the whole output of every source, generator and image generator other than
            the source filter, after the source image or the canvas size changed. */
        void updateSizeDependents();

        /** Scales the size-dependent properties of every filter. */
        void scaleSizeProperties (double factor);

        /** Clears the export marks of every filter and of all their pins; 0. */
        int clearPinAndFilterExports();

        /** Clears the exported flag of every property of every filter; 0. */
        int unexportAllProperties();

        /** Sets the alternative name of every property of every filter to its name; 0. */
        int resetAlternativeNames();

        /** The graph lock (re-entrant). */
        const juce::CriticalSection& getLock() const noexcept { return lock; }

        //==============================================================================
        // Editing operations (defined in graph/editing/). They run on the message thread,
        // as a rule inside an undo scope, and answer GraphErrorCode values; every operation that
        // rewires around the result filter keeps its layers (ResultFilter::ScopedLayerKeeping)
        // while it does.

        /** The pin of `candidates` that matches `pin` of `pins` by type (strict: kind and format,
            else kind): the first such one, or with `sameOrdinal` the one whose position among the
            matching pins equals pin's among its own. Null when pin is null, not in `pins`, or
            nothing matches. */
        static Pin* findMatchingPin (const juce::Array<Pin*>& pins, const juce::Array<Pin*>& candidates, Pin* pin,
                                     bool sameOrdinal, bool strict);

        /** Adds the filter and connects it relative to layer `layer` of the result filter by an
            insertion mode (0 new first layer, 1 new last layer, 2 new layer at `layer`, 3 at
            layer + 1, 4 replaces layer's content, 5 in front of the layer's input, 6 behind the
            source in the layer's chain). 13 for a mode above 7, 2 for null, a refused addFilter's
            code, 6 when the filter cannot be connected there. */
        int insertFilter (GenericFilter* filter, int mode, int layer);

        /** Drops a filter on a layer (position 0) or as a new layer (other positions); refused
            drops and failed connections are told to the user and the filter goes. 0 or 1. */
        int dropFilter (int layer, GenericFilter* filter, const FilterInfo* styleInfo, int position, int placement, int replace);

        /** A style made by the factory dropped on a layer: 5 for a layer out of range, the
            factory's code, 1 for a refused drop, else 0 with the filter handed out when asked. */
        int applyStyleToLayer (IStyleFactory* factory, int layer, int position, int placement, GenericFilter::Ptr* created);

        /** Puts `b` in front of input `inputIndex` of `a`. */
        int insertFilterBefore (GenericFilter* a, int inputIndex, GenericFilter* b, const juce::String& name);

        /** Puts `b` behind output `outputIndex` of `a`: for all its consumers, or with onlyOne 1
            for consumer number `consumerIndex` only. */
        int insertFilterAfter (GenericFilter* a, int outputIndex, int consumerIndex, GenericFilter* b,
                               const juce::String& name, int onlyOne);

        /** A new painting filter behind the pin (an output of `filter`, or an input fed by one);
            null when there is no pin or it was not found. */
        GenericFilter::Ptr attachBitmapEditorFilter (GenericFilter* filter, Pin* pin, bool pinIsOutput);

        /** Links the consumers of the filter's output 0 to the source of its input 0, so that
            the filter can be taken out of its chain; the last link's result (0 when none). */
        int bridgeFilter (GenericFilter* filter);

        /** Exchanges two neighbouring filters of a chain, or with testOnly only answers whether
            they can be exchanged. */
        int swapFilters (GenericFilter* a, GenericFilter* b, bool testOnly);

        /** Puts `newFilter` in `oldFilter`'s place: inputs and outputs relinked by type and
            ordinal, the old filter removed. 11 when either is the result filter. */
        int replaceFilter (GenericFilter* oldFilter, GenericFilter* newFilter, const juce::String& name);

        /** Removes every filter (the source stays, disconnected, when asked) and adds a new result
            filter after what is left. 0. */
        int reset (bool keepSource);

        /** The graph becomes its source, its result filter and this style on layer 0; the layer
            masks of layers that exist again are kept. */
        int setStyleFilter (GenericFilter* styleFilter);

        /** Installs a style made by the factory (dissolved into this graph when the factory asks
            for it); the filter is handed out when asked. */
        int applyStyleFromFactory (IStyleFactory* factory, GenericFilter::Ptr* created, const juce::var& argument);

        /** Installs a style read from a "complexFilter" element; with a canvas its size-dependent
            settings are adapted to it. 1 when the element is no "complexFilter". */
        int loadStyleFromXml (const juce::XmlElement* element, const juce::Rectangle<int>* canvas);

    private:
        juce::ReferenceCountedArray<GenericFilter, juce::CriticalSection> filters;
        juce::CriticalSection lock;
        // Walked after every tile a filter of the graph stores, by every worker.
        SpreadReadList<IGraphManagerCallbacks> listeners;
        std::atomic<bool> notificationsEnabled { true };
        std::atomic<IRenderTargetContext*> renderTargetContext { nullptr };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphManager)
    };
}
