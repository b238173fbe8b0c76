#include "app/savedialog/RenderForOutputImageCallbackImpl.h"

namespace quill
{
    RenderForOutputImageCallbackImpl::RenderForOutputImageCallbackImpl (std::unique_ptr<XImage> image, IProgressChangeListener* o)
        : RenderVirtualTarget (std::move (image)), owner (o)
    {
    }

    void RenderForOutputImageCallbackImpl::progressChanged (double progress, OutputPin*, const juce::String&)
    {
        if (owner != nullptr)
            owner->fileProgressChanged (progress);
    }

    void RenderForOutputImageCallbackImpl::renderFinished (bool cancelled, OutputPin*)
    {
        finish (cancelled);
    }

    void RenderForOutputImageCallbackImpl::renderQueued()
    {
        finish (true);
    }

    void RenderForOutputImageCallbackImpl::finish (bool cancelled)
    {
        {
            const juce::ScopedLock sl (finishedLock);

            // A request dropped after its job already reported is not a second end; but a job that
            // was interrupted and then ran again to its end has completed after all.
            if (finished && (cancelled || ! cancelledEnd))
                return;

            finished = true;
            cancelledEnd = cancelled;
        }

        if (owner != nullptr)
            owner->batchCompleted();
    }

    bool RenderForOutputImageCallbackImpl::isFinished() const
    {
        const juce::ScopedLock sl (finishedLock);
        return finished;
    }

    bool RenderForOutputImageCallbackImpl::wasCancelled() const
    {
        const juce::ScopedLock sl (finishedLock);
        return cancelledEnd;
    }
}
