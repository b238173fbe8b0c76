#pragma once

#include "base/QuillJuce.h"
#include <map>

namespace quill
{
    class HasProperties;
    class Property;
    class PropertyContainer;
    class PropertyPage;

    /** What a listener keeps across a modal dialog that a row opens: objects stored by keys of
        the listeners' own ("bitmapeditor" for the painting editor's window position). */
    class ModalDialogContext
    {
    public:
        /** The object stored under the key, or null. */
        juce::ReferenceCountedObject* find (const juce::String& key) const
        {
            auto it = objects.find (key);
            return it != objects.end() ? it->second.get() : nullptr;
        }

        /** Stores the object under the key, replacing the old one. */
        void set (const juce::String& key, juce::ReferenceCountedObject* object)  { objects[key] = object; }

    private:
        std::map<juce::String, juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject>> objects;
    };

    /** What the property page tells the panels around it; every operation does nothing unless
        overridden (the key handlers answer false). */
    class PropertyPageListener
    {
    public:
        virtual void containerHeightChanged (PropertyPage*, PropertyContainer*) {}
        /** Remove that set's filter from the current layer (the layer browser does it). */
        virtual void dropFilterRequested (PropertyPage*, HasProperties*) {}
        virtual void containerActivated (PropertyPage*, PropertyContainer*) {}
        virtual bool keyPressed (PropertyPage*, const juce::KeyPress&)      { return false; }
        virtual bool keyStateChanged (PropertyPage*, bool)                  { return false; }
        virtual void modalDialogClosed (PropertyPage*, ModalDialogContext*) {}
        virtual void modalDialogOpening (PropertyPage*, ModalDialogContext*) {}

    protected:
        ~PropertyPageListener() = default;
    };

    /** Adds decorations to the rows of a page (the publish-style dialog's export toggles). */
    class IPropertyDecoratorBuilder
    {
    public:
        virtual ~IPropertyDecoratorBuilder() = default;

        /** Decorates the row whose first component is `row`. */
        virtual void buildRowDecoration (juce::Component& rows, juce::Component* row, Property& property,
                                         HasProperties* group) = 0;

        /** False when edits on the page must not be applied to the property sets. */
        virtual bool appliesChanges() = 0;
    };
}
