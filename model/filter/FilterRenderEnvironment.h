#pragma once

#include "base/ServiceSlot.h"
#include "model/filter/IRenderTargetContext.h"

namespace quill
{
    class OutputPin;

    /** What filters and pins need to know of the program around them that lies above the model:
        the render target of the calling thread, whether a final render runs, whether a project is
        open, and a way to render a pin at once. The render pipeline installs itself; with nothing
        installed there is no target (scale 1, size 0 x 0), no final render and no project, and a
        pin renders itself on the calling thread.
    */
    class IFilterRenderEnvironment
    {
    public:
        virtual ~IFilterRenderEnvironment() = default;

        /** The render target context registered for the calling thread, else the default one
            (the current project's preview); null only when there is none at all. */
        virtual IRenderTargetContext* getTargetContextForCurrentThread() = 0;

        /** True while a final render runs. */
        virtual bool isFinalRenderRunning() = 0;

        /** True when a project is open. */
        virtual bool hasCurrentProject() = 0;

        /** Renders the pin's whole output now and waits until it is done. */
        virtual void renderPinSynchronously (OutputPin& pin) = 0;
    };

    /** The installed environment. */
    struct FilterRenderEnvironment : ServiceSlot<FilterRenderEnvironment, IFilterRenderEnvironment> {};
}
