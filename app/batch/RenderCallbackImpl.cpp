/*
 * Forwards render progress to the listener and records under a lock how the render ended, for
 * another thread to ask. A completed end is final, whereas a cancelled one can still be replaced
 * by a later call of renderFinished.
 */
#include "app/batch/RenderCallbackImpl.h"
#include "app/savedialog/IProgressChangeListener.h"

namespace quill
{
    RenderCallbackImpl::RenderCallbackImpl (std::unique_ptr<XImage> image, IProgressChangeListener* l)
        : RenderVirtualTarget (std::move (image)), listener (l)
    {
    }

    void RenderCallbackImpl::progressChanged (double progress, OutputPin*, const juce::String&)
    {
        if (listener != nullptr)
            listener->fileProgressChanged (progress);
    }

    void RenderCallbackImpl::renderFinished (bool cancelled, OutputPin*)
    {
        const juce::ScopedLock sl (finishedLock);
        // A job that was interrupted and then ran again to its end has completed after all.
        if (finished && ! cancelledEnd)
            return;
        finished = true;
        cancelledEnd = cancelled;
    }

    // Records a cancelled end unless some end is already known, so a completed render keeps its
    // result. If the job runs to its end afterwards, renderFinished(false) turns the record into a
    // completed one.
    void RenderCallbackImpl::renderQueued()
    {
        const juce::ScopedLock sl (finishedLock);
        if (! finished)
        {
            finished = true;
            cancelledEnd = true;
        }
    }

    bool RenderCallbackImpl::isFinished() const
    {
        const juce::ScopedLock sl (finishedLock);
        return finished;
    }

    bool RenderCallbackImpl::wasCancelled() const
    {
        const juce::ScopedLock sl (finishedLock);
        return cancelledEnd;
    }
}
