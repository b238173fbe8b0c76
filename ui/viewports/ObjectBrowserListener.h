#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class HasProperties;
    class Object;

    /** What the object browser tells the panels that follow its selection (the content component,
        the layer browser, the property page); every operation does nothing unless overridden.
        Message thread. */
    class ObjectBrowserListener
    {
    public:
        virtual ~ObjectBrowserListener() = default;

        /** The active object changed (index -1 when not known). */
        virtual void activeObjectChanged (juce::Component* /*sender*/, Object* /*previous*/, Object* /*current*/, int /*index*/) {}

        /** The property holders that belong to the selection, in order (the property page shows them). */
        virtual void selectionChanged (juce::Component* /*sender*/, const juce::Array<HasProperties*>& /*holders*/) {}
    };
}
