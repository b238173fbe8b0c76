#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class GenericFilter;
    class OutputPin;

    /** The graph that holds a filter, as the filter sees it. The graph itself lives above the model
        (GraphManager); a filter keeps a plain pointer to it, set when the graph adds the filter and
        cleared when it removes it. */
    class IFilterGraph
    {
    public:
        virtual ~IFilterGraph() = default;

        /** The filter's first output pin holds a new result. */
        virtual void notifyOutputChanged (GenericFilter* filter, OutputPin* pin) = 0;

        /** A filter reports a message (for instance severity 0, a code and "Cannot activate filter."). */
        virtual void notifyFilterMessage (int severity, int code, GenericFilter* filter, const juce::String& text) = 0;

        /** The scale of the render target the graph's filters compute for. */
        virtual double getRenderScale() = 0;

        /** The size of that render target. */
        virtual void getTargetSize (int& width, int& height) = 0;

        /** The graph's source filter (its first filter of kind 0), or null. */
        virtual GenericFilter* getSourceFilter() = 0;
    };
}
