#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    class GenericFilter;
    class IBitmapEditorControl;

    /** What the main window's content does with its editors: the painting editor (through the
        interface the painted filters use), the switch to the style editor's tab, the painting's
        end and the object browser's repaint. The content installs it while it exists (Editors);
        the editors' components themselves are asked of EditorComponents
        (ui/grapheditor/EditorComponents.h). The painting editor is null while it does not exist,
        while the program shuts down and while the simple layout is shown. Message thread only. */
    class IEditors
    {
    public:
        virtual ~IEditors() = default;

        virtual IBitmapEditorControl* getBitmapEditorControl() const = 0;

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
