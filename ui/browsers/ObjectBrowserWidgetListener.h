#pragma once

#include "graph/ObjectBrowserElement.h"

namespace quill
{
    class ObjectBrowserWidget;

    /** What the row widget reports. The widget changes no document: the listeners do, with undo.
        Position arguments are -1 above, 0 on, 1 below the target row; side arguments -1 left of
        the name, 0 none, 1 right of it. */
    class ObjectBrowserWidgetListener
    {
    public:
        virtual ~ObjectBrowserWidgetListener() = default;

        /** A row became selected, or a slow second click re-announced it (event null then). */
        virtual void selectionChanged (ObjectBrowserWidget* widget, IObjectBrowserElement* element,
                                       const juce::MouseEvent* event, int thumbnailIndex) = 0;
        /** A top-level row's place after a move, or a row added to a group at an index. */
        virtual void elementIndexChanged (ObjectBrowserWidget* widget, IObjectBrowserElement* element, int index) = 0;
        virtual void deleteRequested (ObjectBrowserWidget* widget, IObjectBrowserElement* element) = 0;
        virtual void contextMenuRequested (ObjectBrowserWidget* widget, IObjectBrowserElement* element) = 0;
        virtual void visibilityToggleRequested (ObjectBrowserWidget* widget, IObjectBrowserElement* element) = 0;
        /** Kept for the browsers; the widget decides interest from the description itself. */
        virtual bool isInterestedInDragSource (ObjectBrowserWidget* widget, const juce::String& description) = 0;
        /** A drag that is not a row (a style, a preset) was dropped on a row. */
        virtual void itemDropped (ObjectBrowserWidget* widget, const juce::String& description, juce::Component* source,
                                  IObjectBrowserElement* element, int position, int side) = 0;
        /** A row was added to a group (parent null) or to a row. */
        virtual void rowAdded (ObjectBrowserWidget* widget, IObjectBrowserElement* parent, IObjectBrowserElement* element) = 0;
        virtual void rowRemoved (ObjectBrowserWidget* widget, IObjectBrowserElement* parent, IObjectBrowserElement* element) = 0;
        virtual void rowMoved (ObjectBrowserWidget* widget, IObjectBrowserElement* dragged, IObjectBrowserElement* target, int position)
        { juce::ignoreUnused (widget, dragged, target, position); }
        /** Before a dropped row moves; the token comes back in endMove. */
        virtual void beginMove (ObjectBrowserWidget* widget, void*& token) = 0;
        virtual void endMove (ObjectBrowserWidget* widget, bool cancelled, void* token) = 0;
        /** Accepted files dropped on a row or (element null) on the widget. */
        virtual void filesDropped (const juce::StringArray& files, IObjectBrowserElement* element, int position, int side)
        { juce::ignoreUnused (files, element, position, side); }
        virtual void thumbnailDoubleClicked (ObjectBrowserWidget* widget, IObjectBrowserElement* element, int index)
        { juce::ignoreUnused (widget, element, index); }
        virtual void nameDoubleClicked (ObjectBrowserWidget* widget, IObjectBrowserElement* element, bool& handled) = 0;
        /** Asked before every mouse press, drag, release and double click on a row. */
        virtual void canInteract (ObjectBrowserWidget* widget, bool& allow)  { juce::ignoreUnused (widget); allow = true; }
    };

    /** Hears the end of an in-place rename. */
    class IInplaceEditorListener
    {
    public:
        virtual ~IInplaceEditorListener() = default;
        virtual void nameEdited (IObjectBrowserElement* element, const juce::String& newText) = 0;
        virtual void editorClosed (IObjectBrowserElement* element)  { juce::ignoreUnused (element); }
    };
}
