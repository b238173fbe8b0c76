#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class CategoryTreeItem;
    class IStyleFactoryProvider;

    /** What the style browser's views tell their listeners about the user's work with style
        cells; `source` is the sending view. All slots have empty defaults. */
    class StyleBrowserCallbacks
    {
    public:
        virtual ~StyleBrowserCallbacks() = default;

        /** Not sent by the views. */
        virtual void reserved (juce::Component* source, int id, void* data)                     { juce::ignoreUnused (source, id, data); }

        /** A cell was clicked once (no double click followed) or was activated. */
        virtual void styleClicked (juce::Component* source, IStyleFactoryProvider* provider)    { juce::ignoreUnused (source, provider); }

        /** A cell whose node can be applied was double-clicked. */
        virtual void styleDoubleClicked (juce::Component* source, IStyleFactoryProvider* provider,
                                         const juce::MouseEvent* event)                          { juce::ignoreUnused (source, provider, event); }

        /** Asked before a category cell is shown; shown only when every listener agrees. */
        virtual bool acceptCategory (juce::Component* source, const juce::String& caption,
                                     const juce::Uuid& uuid)                                     { juce::ignoreUnused (source, caption, uuid); return true; }

        /** The view dropped all its cells. */
        virtual void viewCleared (juce::Component* source)                                       { juce::ignoreUnused (source); }

        /** A command for one node (the list view's "Locate" is 0x40000000). */
        virtual void nodeCommand (juce::Component* source, int command, CategoryTreeItem* node)  { juce::ignoreUnused (source, command, node); }

        /** The node is to be shown in the other view too. */
        virtual void nodeShown (juce::Component* source, CategoryTreeItem* node)                 { juce::ignoreUnused (source, node); }

        /** The node's caption or thumbnail changed. */
        virtual void nodeRefreshed (juce::Component* source, CategoryTreeItem* node)             { juce::ignoreUnused (source, node); }

        /** The node of the newly current cell, or null. */
        virtual void nodeSelected (juce::Component* source, CategoryTreeItem* node)              { juce::ignoreUnused (source, node); }

        /** The locate command of the list view. */
        static constexpr int locateCommand = 0x40000000;
    };
}
