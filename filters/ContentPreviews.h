#pragma once

#include "foundation/ServiceSlot.h"

namespace quill
{
    /** What the filters ask of the main window's content component after a command changed a
        filter: the graph editor's node previews and the preview of the active object. The
        application shell installs it; without it both calls do nothing. Message thread. */
    class IContentPreviews
    {
    public:
        virtual ~IContentPreviews() = default;

        /** When the style editor is shown with node previews on: queues a preview of output pin 0
            of the edited filter. */
        virtual void renderNodePreviews() = 0;

        /** Refreshes the property pane's viewport (not in the simple layout) and queues a preview
            of the active object. */
        virtual void refreshPreview() = 0;
    };

    struct ContentPreviews : ServiceSlot<ContentPreviews, IContentPreviews>
    {
        static void renderNodePreviews()    { if (auto* s = get()) s->renderNodePreviews(); }
        static void refreshPreview()        { if (auto* s = get()) s->refreshPreview(); }
    };
}
