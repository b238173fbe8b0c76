#pragma once

#include "graph/GraphManager.h"

namespace quill
{
    /** The built-in type of the painting filters, whose picture the user paints by hand. */
    constexpr int paintingFilterTypeIndex = 22;

    /** Appends every painting filter of the graph that is not bypassed, in graph order. */
    void collectPaintingFilters (GraphManager& graph, juce::ReferenceCountedArray<GenericFilter>& out);

    /** Asked before a graph is saved as a style: a style that keeps painting filters would carry
        one picture's strokes onto every picture it is applied to. Without such filters, true at
        once. Otherwise the user chooses to remove them, bypass them or save anyway: true to go on,
        with `graph` replaced by a cleaned copy for the first two (the caller then holds it); false
        when the user cancelled or the copy could not be made. The given graph is never changed.
        Message thread only. */
    bool checkPaintingFilters (GraphManager::Ptr& graph);
}
