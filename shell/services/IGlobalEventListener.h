#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Object;
    class Object2D;
    class CanvasSetup;
    class GenericFilter;
    class Property;

    /** What an application-wide object event carries; fields an event does not use stay null or 0. */
    struct GlobalEvent
    {
        Object* object = nullptr;                 /**< The document object concerned. */
        GenericFilter* filter = nullptr;          /**< Source-property events: the filter that changed. */
        Property* property = nullptr;             /**< Source-property events: its changed property. */
        juce::Component* component = nullptr;     /**< The content component or the viewport that raised it. */
        int kind = 0;
    };

    /** Receives the application-wide events of `GlobalEventSource`, each by its own operation; all
        do nothing unless overridden. The two key events carry a "handled" flag: a listener that
        sets it ends the broadcast. */
    class IGlobalEventListener
    {
    public:
        virtual ~IGlobalEventListener() = default;

        virtual void objectLoaded (const GlobalEvent&) {}
        virtual void objectRemoved (const GlobalEvent&) {}
        virtual void sourcePropertyChanged (const GlobalEvent&) {}
        virtual void objectDragged (const GlobalEvent&) {}
        virtual void undone (const GlobalEvent&) {}
        virtual void redone (const GlobalEvent&) {}
        virtual void objectResized (const GlobalEvent&) {}
        virtual void canvasChanged (CanvasSetup*) {}
        virtual void fullScreenBegin() {}
        virtual void fullScreenEnd() {}
        virtual void keyStateChanged (bool /*isKeyDown*/, bool& /*handled*/) {}
        virtual void keyPressed (const juce::KeyPress&, bool& /*handled*/) {}
        virtual void objectResizeBegin (Object2D*) {}
        virtual void objectResizeEnd (Object2D*) {}
        virtual void objectMoved (Object2D*) {}
        virtual void renderingResumed() {}
    };
}
