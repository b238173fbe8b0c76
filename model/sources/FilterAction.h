#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class GenericFilter;
    class OutputPin;
    class IFilterActionHandler;
    class PropertyChangeContext;

    /** Hears about an action that a filter performed for the property panel. */
    class IFilterActionObserver
    {
    public:
        virtual ~IFilterActionObserver() = default;

        /** The action is done. */
        virtual void actionPerformed (GenericFilter* filter) = 0;

        /** The action changed what an output pin delivers. */
        virtual void outputPinChanged (GenericFilter* filter, OutputPin* pin) = 0;

        /** The change context of the user's action, for handlers whose action changes properties
            (its undo text, its preview refresh); null when the caller has none. */
        virtual PropertyChangeContext* getChangeContext()   { return nullptr; }
    };

    /** What a filter or object offers the property panel as buttons. */
    class IFilterAction
    {
    public:
        virtual ~IFilterAction() = default;

        /** Whether a button is offered for the action (or property) name: fills the caption, the
            width and the two further numbers, and the handler that performs it. */
        virtual bool getActionButton (const juce::String& name, juce::String& caption, int& width,
                                      int& first, int& second, IFilterActionHandler*& handler) = 0;

        /** Appends the names of the free-standing actions; true. */
        virtual bool listActions (juce::StringArray& names) = 0;
    };

    /** Performs the actions of an IFilterAction. */
    class IFilterActionHandler
    {
    public:
        virtual ~IFilterActionHandler() = default;

        /** Performs the named action; false when the name is not one of the handler's. */
        virtual bool performAction (const juce::String& name, int argument, IFilterActionObserver* observer) = 0;
    };
}
