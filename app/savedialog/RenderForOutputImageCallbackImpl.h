#pragma once

#include "graph/RenderVirtualTarget.h"
#include "app/savedialog/IProgressChangeListener.h"

namespace quill
{
    /** The render target of one output render of the save dialog: it assembles the tiles into its
        image, passes progress on to its owner and tells the owner when the render has ended.

        A render that ends cancelled, or that the queue drops before it ever runs, counts as ended
        too (with wasCancelled set), so nobody waits for a report that never comes. When the queue
        runs an interrupted render again and it completes, that end is reported as well. The
        finished flags have a lock of their own; the image has the target's.
    */
    class RenderForOutputImageCallbackImpl : public RenderVirtualTarget
    {
    public:
        /** A new, unfinished target of the image (or none) reporting to the owner (not owned). */
        RenderForOutputImageCallbackImpl (std::unique_ptr<XImage> image, IProgressChangeListener* owner);

        void progressChanged (double progress, OutputPin* pin, const juce::String& message) override;
        /** finished = true (cancelled as told), then the owner's batchCompleted. */
        void renderFinished (bool cancelled, OutputPin* pin) override;
        /** The request was dropped without running: ends the render as cancelled. */
        void renderQueued() override;

        /** True once the render has ended. */
        bool isFinished() const;
        /** True when it ended without completing. */
        bool wasCancelled() const;

    private:
        void finish (bool cancelled);

        mutable juce::CriticalSection finishedLock;
        bool finished = false, cancelledEnd = false;
        IProgressChangeListener* const owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderForOutputImageCallbackImpl)
    };
}
