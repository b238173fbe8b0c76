#pragma once

#include "graph/RenderVirtualTarget.h"

namespace quill
{
    class IProgressChangeListener;

    /** The render target of one batch file: it assembles the tiles into its image, passes the
        progress on to the batch's listener and records the end of the render.

        A request that the queue refuses or drops before it ever runs ends the render too (as
        cancelled), so the worker never waits for an end that cannot come. The finished flags have
        a lock of their own; the image has the target's.
    */
    class RenderCallbackImpl : public RenderVirtualTarget
    {
    public:
        /** Renders into the image (which it owns from now on), reporting to the listener (not owned). */
        RenderCallbackImpl (std::unique_ptr<XImage> image, IProgressChangeListener* listener);

        void progressChanged (double progress, OutputPin* pin, const juce::String& message) override;
        void renderFinished (bool cancelled, OutputPin* pin) override;
        void renderQueued() override;

        /** True once the render has ended. */
        bool isFinished() const;
        /** True when it ended without completing. */
        bool wasCancelled() const;

    private:
        mutable juce::CriticalSection finishedLock;
        bool finished = false, cancelledEnd = false;
        IProgressChangeListener* const listener;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderCallbackImpl)
    };
}
