#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    class PropertyPage;
    class GraphEditor;
    class ObjectBrowser;
    class LayerBrowser;

    /** The editors of the main window's content as components: the property page, the graph
        editor and the object and layer browsers. Declared beside the graph editor, the highest of
        them, so that the publish dialog above it reaches the editor. The content installs it while
        it exists (EditorComponents). Every getter answers null while its editor does not exist,
        and all but the property page while the simple layout is shown. Message thread only. */
    class IEditorComponents
    {
    public:
        virtual ~IEditorComponents() = default;

        virtual PropertyPage* getPropertyPage() const = 0;
        virtual GraphEditor* getGraphEditor() const = 0;
        virtual ObjectBrowser* getObjectBrowser() const = 0;
        virtual LayerBrowser* getLayerBrowser() const = 0;
    };

    /** The installed editor components, or null. */
    struct EditorComponents : ServiceSlot<EditorComponents, IEditorComponents> {};
}
