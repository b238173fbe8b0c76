#pragma once

#include "model/filter/GenericFilter.h"

namespace quill
{
    class GraphManager;
    class IStyleFactory;
    class ResultFilter;

    /** The filter type of freehand painting ("Bitmap Editor"). */
    constexpr int paintingFilterType = 22;

    /** The painting filter of a painting layer laid over another layer, as the painting tab adds
        one: result input `layer` is fed by a painting filter whose cloning source (its input 1) is
        the picture that feeds another result input, and whose painted-on input (input 0) is fed
        by that picture too, directly or through filters of its own (a transparent ground). Null
        for any other layer. `beneath` gets the index of the layer painted over. */
    GenericFilter* findPaintingOverLayer (ResultFilter& result, int layer, int* beneath = nullptr);

    /** The filters the property pages show for result input `layer`: those feeding it, source
        filters left out (ResultFilter::collectInputFilters), but for a painting layer laid over
        another layer only its painting filter; the picture beneath is the other layer's, and the
        filters between belong to the graph, not to the layer's look. */
    void collectLayerPageFilters (ResultFilter& result, int layer, juce::ReferenceCountedArray<GenericFilter>& out);

    /** Applies the style in place of the look of the layer a painting layer lies over
        (GraphManager::applyStyleToLayer, position 0, placement 0), and lays the painting over the
        new look: what the painting took from the old look's picture it takes from the new one.
        5 when `paintingLayer` is no painting layer laid over another; the style's codes pass
        through, and on a failure the painting keeps the old look beneath it. */
    int applyStyleBeneathPainting (GraphManager& graph, IStyleFactory* factory, int paintingLayer,
                                   GenericFilter::Ptr* created = nullptr);
}
