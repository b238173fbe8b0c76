#pragma once

#include "graph/GraphManager.h"

namespace quill
{
    /** Writes the property values of every filter of a graph as a "filterPropertyPreset" element
        ("presetName", "type" 4, "thumbnail", then "filters" with one "filter" element per filter in
        graph order). The thumbnail is the picture of the graph's free output (its first filter with
        an unconnected output pin), scaled to `thumbnailSize` on its longer side, as PNG bytes in
        the memory-block text form; empty when that output has no area yet.

        @returns 0 with the element in `out` (owned by the caller); 2 when `out` is set already
                 (nothing is written); 1 when building the element failed (nothing is handed out) */
    int createGraphPreset (GraphManager& graph, std::unique_ptr<juce::XmlElement>& out,
                           const juce::String& presetName, int thumbnailSize);

    /** Applies a "filterPropertyPreset" element to a graph: every "filter" element goes to the first
        filter of the graph with exactly its "name" (a name no filter has is logged and skipped);
        a filter whose values changed is invalidated once per changed property; at the end every
        source filter re-reads its properties.

        @returns 0; 2 for null; 1 without "filters"; a filter's own code when it refuses its element
                 (the filters before it keep their new values) */
    int applyGraphPreset (GraphManager& graph, const juce::XmlElement* element);
}
