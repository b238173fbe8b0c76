#pragma once

#include "graph/complex/ComplexFilter.h"

namespace quill
{
    /** Opens a style up: the filters of the complex filter's inner graph are made anew in the graph
        that holds it, the inner result filter's layers become a chain of "Blend" filters over a
        transparent "Color Generator" (layer 0 on top; a bottom layer at 100 % Normal needs neither),
        what fed the style's inputs feeds the inner filters directly, what its outputs fed is fed by
        their inner counterparts, and the complex filter goes. With `recursive` the complex filters
        among the new filters are opened up in turn.

        The style must belong to a graph. Nothing is changed when the operation is refused.
        @returns 0; 11 for a coded style (its type id is not -1) or a filter outside a graph;
                 1 when the "Color Generator" or a "Blend" filter cannot be made; 6, after a message
                 to the user, when an input or output of the style cannot be carried over to the
                 filters inside it (an input that feeds a generator other than the style's source,
                 or an inner filter that could not be made). */
    int unpackComplexFilter (ComplexFilter* complexFilter, bool recursive);

    /** Dissolves a style into the graph that holds it: its inner filters join the graph and the
        inner result filter's layers become new layers of the graph's own result filter, with their
        blend modes, opacities, visibility and masks; the layer the style filled goes with the style.
        Listener notifications of the graph are off meanwhile.
        @returns 0; 11 for a coded style or a filter outside a graph; 6 as for unpackComplexFilter. */
    int dissolveComplexFilter (ComplexFilter* complexFilter);
}
