#pragma once

#include "graph/RenderVirtualTarget.h"
#include <functional>

namespace quill
{
    /** The render target of one render into an image of its own (a batch file, an output render
        of the save dialog): it assembles the tiles into its image, passes the progress on and
        records the end of the render.

        A request that the queue drops before it ever runs ends the render too (as cancelled), so
        nobody waits for an end that cannot come. A job that was interrupted and then ran again to
        its end has completed after all; any other end after the first changes nothing. Whether
        each end that counts is reported as well is the owner's choice (Options::onEnd). The
        finished flags have a lock of their own; the image has the target's.
    */
    class RenderIntoImageTarget : public RenderVirtualTarget
    {
    public:
        struct Options
        {
            /** Render progress, 0 to 1 (on the render threads); none: not passed on. */
            std::function<void (double)> onProgress;
            /** Called (outside the lock, on the thread that ends the render) after each end that
                counts: the first end, or a completed re-run after a cancelled end; none: not reported. */
            std::function<void()> onEnd;
        };

        /** A new, unfinished target of the image (which it owns from now on, or none). */
        RenderIntoImageTarget (std::unique_ptr<XImage> image, Options options);

        void progressChanged (double progress, OutputPin* pin, const juce::String& message) override;
        void renderFinished (bool cancelled, OutputPin* pin) override;
        /** The request was dropped without running: ends the render as cancelled. */
        void renderQueued() override;

        /** True once the render has ended. */
        bool isFinished() const;
        /** True when it ended without completing. */
        bool wasCancelled() const;

    private:
        void finish (bool cancelled);

        const Options options;
        mutable juce::CriticalSection finishedLock;
        bool finished = false, cancelledEnd = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderIntoImageTarget)
    };
}
