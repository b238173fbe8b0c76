#pragma once

#include "graph/complex/ComplexFilter.h"

namespace quill
{
    /** A style whose inner graph is assembled by code (populate) instead of read from a file.

        A concrete coded style has two constructors: the one with name and description (the filter
        factory's) sets its type index and then runs initialize, which builds the coded graph;
        the one without arguments builds nothing, for a graph about to be read from a stored
        "complexFilter" element (createComplexFilterFromXml).

        Building: a new inner graph with an image source exported as "Image", populate, the virtual
        outputs of the inner result filter and virtual inputs for the exported sources and
        generators; the built graph is then written as the stored element.
    */
    class CodedComplexFilter : public ComplexFilter
    {
    public:
        /** Builds nothing. */
        CodedComplexFilter();

        /** Builds nothing yet: the concrete class sets its type index, then runs initialize. */
        CodedComplexFilter (const juce::String& name, const juce::String& description);

        ~CodedComplexFilter() override;

        /** Adds and links the inner filters of the coded style. */
        virtual void populate() = 0;

        /** The coded graph (see the class description). */
        void build() override;

        /** adaptToCanvasSize with 800 x 600. */
        void adaptToDefaultCanvasSize() override;

        /** The generic descriptor: the coded style's own type index and catalogue GUID. */
        int getDescriptor (FilterInfo* info) override;

        /** False: a coded style is made for no particular canvas. */
        bool hasOriginalCanvasSize() override   { return false; }

        //==============================================================================
        /** Creates a built-in filter, adds it to the inner graph under its own name, validates its
            properties and invalidates it when it is a source or generator. Null when the type
            cannot be made (the inner graph is released then) or there is no inner graph. */
        GenericFilter* addFilterByType (int typeId);

        /** Links an output of one inner filter to an input of another: into a result filter as a
            new layer at `inputIndex` (0, or 1 when refused), else through the inner graph
            (connectPins's code). 2 for a null filter or pin. */
        int link (GenericFilter* source, int outputIndex, GenericFilter* destination, int inputIndex);

        /** Exports an inner filter's property under a name as one of this filter's properties.
            Nothing when the index is outside the filter's list, the filter is not in the inner
            graph, the name is taken already, or the property is a file. */
        void exportProperty (GenericFilter* innerFilter, int propertyIndex, const juce::String& name);

        using ComplexFilter::addGeneratorInput;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CodedComplexFilter)
    };
}
