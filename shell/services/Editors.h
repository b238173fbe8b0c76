#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    class GenericFilter;
    class PropertyPage;
    class BitmapEditorControl;
    class GraphEditor;
    class ObjectBrowser;
    class LayerBrowser;

    /** The editors of the main window's content: the property page, the painting editor, the
        graph editor and the object and layer browsers. The content installs it while it exists
        (Editors). Every getter answers null while its editor does not exist; the painting editor
        also while the program shuts down, and the standard layout's editors (all but the property
        page) while the simple layout is shown. Message thread only. */
    class IEditors
    {
    public:
        virtual ~IEditors() = default;

        virtual PropertyPage* getPropertyPage() const = 0;
        virtual BitmapEditorControl* getBitmapEditorControl() const = 0;
        virtual GraphEditor* getGraphEditor() const = 0;
        virtual ObjectBrowser* getObjectBrowser() const = 0;
        virtual LayerBrowser* getLayerBrowser() const = 0;

        /** Switches to the "Style Editor" tab. */
        virtual void showStyleEditorTab() = 0;

        /** Switches to the "Freehand Painting" tab with the filter to edit. */
        virtual void openInPaintingEditor (GenericFilter* filter) = 0;

        /** Ends the current painting. */
        virtual void stopPainting() = 0;

        /** Repaints the object browser, when there is one. */
        virtual void repaintObjectBrowser() = 0;
    };

    /** The installed editors, or null. */
    struct Editors : ServiceSlot<Editors, IEditors> {};
}
