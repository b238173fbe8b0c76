#pragma once

#include "graph/GraphManager.h"
#include "graph/editing/ICanAcceptPresets.h"
#include "model/generators/GeneratorFilter.h"

namespace quill
{
    /** A filter that remembers the canvas size its size-dependent settings were made for. */
    class IHasOriginalCanvasSize
    {
    public:
        virtual ~IHasOriginalCanvasSize() = default;

        virtual void setOriginalCanvasSize (int width, int height) = 0;
        virtual void getOriginalCanvasSize (int& width, int& height) = 0;
        virtual bool hasOriginalCanvasSize() = 0;
    };

    //==============================================================================
    /** A style used as one filter: it owns an inner graph, shows chosen pins of the inner filters
        as its own pins and chosen properties of the inner filters as its own properties.

        Pins: one VirtualOutputPin "Output" per output of the inner result filter, then one per
        exported inner output pin; inputs are VirtualInputPins that feed either an exported inner
        source or generator (its generator input) or a VirtualSourceFilter added to the inner graph
        for an exported inner input pin. Virtual pins take their type from the inner pin they stand
        for.

        Properties are copies of the exported inner properties. Each copy knows its inner filter
        (by position in the inner graph) and the inner property (by alternative name); a newer value
        set on the copy is passed on to the inner property (updatePropertiesFrom).

        A complex filter is loaded once (loadFromComplexFilterXml); the loaded element is kept and
        written back when the filter is saved.
    */
    class ComplexFilter : public GenericFilter,
                          public IGraphManagerCallbacks,
                          public ICanAcceptPresets,
                          public IHasOriginalCanvasSize
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ComplexFilter>;

        /** Kind 4, type index -1, no inner graph, no pins and no properties yet. */
        explicit ComplexFilter (const juce::String& name = {}, const juce::String& description = {});

        /** Drops the stored element and releases the inner graph. */
        ~ComplexFilter() override;

        //==============================================================================
        /** Builds the inner graph from a "complexFilter" element: a new inner graph (which adopts
            `context` when given), an owned copy of the element, the name from "filterName"
            (translated), the applied style id from "id", the inner filters with the properties
            they export re-exported as this filter's own, the connections, the exported pins, and
            finally this filter's virtual pins.

            @returns 0; 2 for a null element; 1 when a nested style or a filter type cannot be made
                     (the stored element and the inner graph are dropped again), or when the filter
                     was loaded or built before (a filter is loaded once; the second load changes
                     nothing) */
        int loadFromComplexFilterXml (const juce::XmlElement* element, IRenderTargetContext* context);

        /** The inner graph, null before it is made. */
        GraphManager* getInnerGraph() const noexcept            { return innerGraph.get(); }

        /** The element the filter was loaded from (or the coded graph's element), or null. */
        const juce::XmlElement* getStoredElement() const noexcept { return storedElement.get(); }

        //==============================================================================
        void createPins() override {}
        void declareProperties() override {}

        /** Builds the inner graph of a coded style; nothing here. */
        virtual void build() {}

        /** build, then createPins and declareProperties. */
        void initialize() override;

        /** Joins or leaves a graph; when joining, the inner graph adopts the outer graph's render
            target context and every inner source filter is invalidated. */
        int setGraphManager (IFilterGraph* graph, const juce::String& name) override;

        /** The "filter" element with the inner graph as its "complexFilter" child (with this
            filter's descriptor and vendor texts, and "systemstyle" copied from the stored element). */
        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;

        /** Passed to every inner filter; then the size-dependent own properties take the scaled
            value, range and step of their inner counterparts. */
        void scaleSizeProperties (double factor) override;
        void adaptToCanvasSize (int width, int height) override;

        /** Nothing here; a coded style adapts to 800 x 600. */
        virtual void adaptToDefaultCanvasSize() {}

        /** Passes a change arriving through a virtual input into the inner filter it feeds, and
            the recorded invalid parts of the inner outputs to the consumers of the virtual outputs. */
        void invalidateArea (const Area& area, Pin* pin) override;

        /** invalidateArea with no area. */
        void invalidateAll() override;

        /** The bypass step: the image of input 0 over the context's area is stored as the inner
            result behind output 0. 9 when the bypass input is no virtual input, 1 when it is not
            input 0 or it delivers no image, else 0. */
        virtual int passInputThrough (RenderContext* context);

        int processBypassed (RenderContext* context) override;

        /** The inner graph computes; the complex filter itself has nothing to do. 0. */
        int process (RenderContext* context) override;

        //==============================================================================
        /** 2 when `out` is set; 19 when no property belongs in a preset; else the inner graph's
            preset (createGraphPreset). */
        int savePresetToXml (std::unique_ptr<juce::XmlElement>& out, const juce::String& presetName, int thumbnailSize) override;

        /** The inner graph applies the preset; the own properties take the inner values; the
            preset's "presetid" becomes the applied preset. 2 for null; a failed step's code. */
        int applyPresetXml (const juce::XmlElement* element) override;

        /** Values newer than the own ones (by change counter) go to the inner properties and the
            own copies; both filters are invalidated, everything downstream is told, and the own
            properties take the inner option flags. 2 for a null list, else 0. */
        int updatePropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context) override;

        /** The generic descriptor with type index -1 and the id of the stored element. */
        int getDescriptor (FilterInfo* info) override;

        /** The generic reaction, then the whole output is invalidated. */
        void propertyChanged (int index, PropertyChangeContext* context) override;

        /** True when any inner filter says so. */
        bool isAppliedPresetOrStyleModified() override;

        /** Passed to every inner filter. */
        void setAppliedPresetOrStyleModified (bool modified) override;

        //==============================================================================
        // IGraphManagerCallbacks (of the inner graph)

        /** A new inner result reaches the outer graph through output 0. */
        void graphOutputChanged (GenericFilter* filter, OutputPin* outputPin) override;

        /** Passed on to the outer graph with this filter as the source. */
        void filterMessage (int severity, GenericFilter* filter, int code, const juce::String& text) override;

        // ICanAcceptPresets
        bool canAcceptPresets() override   { return true; }
        bool canAcceptStyles() override    { return false; }

        // IHasOriginalCanvasSize
        void setOriginalCanvasSize (int width, int height) override;
        void getOriginalCanvasSize (int& width, int& height) override;
        bool hasOriginalCanvasSize() override   { return true; }

    protected:
        /** Makes a new inner graph owned by this filter (releasing the previous one). */
        GraphManager* makeInnerGraph();

        /** Releases the inner graph and drops the stored element. */
        void dropInnerGraph();

        void setStoredElement (std::unique_ptr<juce::XmlElement> element) { storedElement = std::move (element); }

        /** Appends a VirtualInputPin of the type that feeds the generator; returns it. */
        InputPin* addGeneratorInput (PinType type, const juce::String& name, GeneratorFilter* generator);

        /** The virtual outputs (inner result filter's outputs, then exported inner outputs) and the
            virtual inputs of exported sources and generators; with `exportedInputPins` also one
            virtual input (through a new VirtualSourceFilter) per exported inner input pin. */
        void buildVirtualPins (bool exportedInputPins);

        /** Copies the exported properties of an inner filter as own properties (file properties
            excepted). `nested` gives every copy its display text. */
        void reExportProperties (GenericFilter& innerFilter, bool nested);

        /** The inner counterpart of an own property (by inner filter number and inner property
            name, matched against alternative name or name), or null. */
        Property* findInnerCounterpart (const Property& own);

    private:
        void copySizeDependentValuesFromInner();
        juce::String chooseGeneratorInputName (GenericFilter& filter, OutputPin& pin);

        GraphManager::Ptr innerGraph;
        std::unique_ptr<juce::XmlElement> storedElement;
        int originalWidth = 0, originalHeight = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComplexFilter)
    };
}
