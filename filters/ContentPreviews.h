#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    /** What the filters ask of the shell after a command changed a filter: the graph editor's
        node previews (the active object's preview is PreviewRendering's). The application shell
        installs it; without it the call does nothing. Message thread. */
    class IContentPreviews
    {
    public:
        virtual ~IContentPreviews() = default;

        /** When the style editor is shown with node previews on: queues a preview of output pin 0
            of the edited filter. */
        virtual void renderNodePreviews() = 0;
    };

    struct ContentPreviews : ServiceSlot<ContentPreviews, IContentPreviews>
    {
        static void renderNodePreviews()    { if (auto* s = get()) s->renderNodePreviews(); }
    };
}
