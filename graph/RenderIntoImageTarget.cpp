#include "graph/RenderIntoImageTarget.h"

namespace quill
{
    RenderIntoImageTarget::RenderIntoImageTarget (std::unique_ptr<XImage> image, Options o)
        : RenderVirtualTarget (std::move (image)), options (std::move (o))
    {
    }

    void RenderIntoImageTarget::progressChanged (double progress, OutputPin*, const juce::String&)
    {
        if (options.onProgress)
            options.onProgress (progress);
    }

    void RenderIntoImageTarget::renderFinished (bool cancelled, OutputPin*)
    {
        finish (cancelled);
    }

    void RenderIntoImageTarget::renderQueued()
    {
        finish (true);
    }

    void RenderIntoImageTarget::finish (bool cancelled)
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

        if (options.onEnd)
            options.onEnd();
    }

    bool RenderIntoImageTarget::isFinished() const
    {
        const juce::ScopedLock sl (finishedLock);
        return finished;
    }

    bool RenderIntoImageTarget::wasCancelled() const
    {
        const juce::ScopedLock sl (finishedLock);
        return cancelledEnd;
    }
}
