#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    class GenericFilter;
    class OutputPin;

    /** What the graph editor tells the views that follow it; every call does nothing unless
        overridden. Message thread. */
    class IGrapheditorCallbacks
    {
    public:
        virtual ~IGrapheditorCallbacks() = default;

        /** A filter is about to be deleted. */
        virtual void filterRemoving (GenericFilter* /*filter*/) {}

        /** A filter node was selected; its output pin, or null. */
        virtual void pinSelected (OutputPin* /*pin*/) {}
    };
}
