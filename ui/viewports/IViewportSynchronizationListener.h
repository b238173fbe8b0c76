#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Object;
    class Viewport2D;

    /** A viewport kept in step with another one: it hears the other's view changes and repeats
        them on itself, without sending notifications of its own from these handlers. Every
        notification does nothing unless overridden. Message thread only. */
    class IViewportSynchronizationListener
    {
    public:
        virtual ~IViewportSynchronizationListener() = default;

        /** The source zoomed with the wheel by `increment` steps at the point. */
        virtual void wheelZoomed (Viewport2D* /*source*/, juce::Point<int> /*mousePoint*/, double /*increment*/) {}

        /** The source chose fit-to-window. */
        virtual void fitToWindowChosen (Viewport2D* /*source*/) {}

        /** The source zoomed to actual pixels. */
        virtual void zoomedToActualPixels (Viewport2D* /*source*/) {}

        /** The source's scroll offsets and fit-to-window flag changed. */
        virtual void offsetChanged (Viewport2D* /*source*/, int /*x*/, int /*y*/, bool /*fitToWindow*/) {}

        /** The source's zoom changed. */
        virtual void zoomChanged (Viewport2D* /*source*/, double /*zoom*/) {}

        /** The source entered or left pan mode. */
        virtual void panModeChanged (Viewport2D* /*source*/, bool /*on*/) {}

        /** The pointer entered the source. */
        virtual void pointerEntered (Viewport2D* /*source*/) {}

        /** The source moved a document object. */
        virtual void objectMoved (Viewport2D* /*source*/, Object* /*object*/) {}
    };
}
