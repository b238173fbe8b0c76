#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class GenericFilter;

    /** The default caption of a result filter's layer: the names of the filters of the chain that
        feeds input `layer`, upstream first, joined by " > ". A source feeding the layer directly
        gives "Layer #<layer + 1>"; a filter with several input filters makes the caption "Complex
        Filter"; a chain that does not end at a source or a generator begins with "Input Not
        Connected" (alone for an unconnected layer). The texts are translated. */
    juce::String getInputCaption (GenericFilter& resultFilter, int layer);
}
