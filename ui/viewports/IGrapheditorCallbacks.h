#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class GenericFilter;
    class GraphEditor;
    class OutputPin;
    class Pin;

    /** What the graph editor tells the views that follow it, in the order the editor's listeners
        were added; every call does nothing unless overridden. Message thread. */
    class IGrapheditorCallbacks
    {
    public:
        virtual ~IGrapheditorCallbacks() = default;

        /** A node for the filter joined the editor. */
        virtual void filterAdded (GraphEditor* /*editor*/, GenericFilter* /*filter*/) {}

        /** A filter is about to be deleted. */
        virtual void filterRemoving (GraphEditor* /*editor*/, GenericFilter* /*filter*/) {}

        /** A filter node was selected; its output pin, or null. */
        virtual void pinSelected (GraphEditor* /*editor*/, OutputPin* /*pin*/) {}

        /** A pin of the result filter is shown (as the editor fills its result node). */
        virtual void pinAdded (GraphEditor* /*editor*/, Pin* /*pin*/) {}

        /** The link ending at the input pin was taken off it (a re-route started). */
        virtual void inputPinDetached (GraphEditor* /*editor*/, Pin* /*pin*/) {}

        /** The editor dropped every node. */
        virtual void graphCleared (GraphEditor* /*editor*/) {}
    };
}
