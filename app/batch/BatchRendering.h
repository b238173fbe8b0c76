#pragma once

#include "graph/RenderIntoImageTarget.h"
#include <functional>
#include <optional>

namespace quill
{
    class Variation;
    class Object;
    class IProgressChangeListener;

    /** The render steps the batch workers share: queueing a final render of the current
        variation into an image of the canvas size, waiting for it, and letting go of its target
        only once no render can reach it any more. */
    namespace BatchRendering
    {
        /** The current project's current variation, or null. Message thread. */
        Variation* getCurrentVariation();

        /** Message thread: a cleared image of the canvas size, a target on it and a final render of
            the variation queued (over the area when given). Null when the canvas is empty or the
            render could not be queued. */
        std::unique_ptr<RenderIntoImageTarget> enqueueFinalRender (Variation& variation, IProgressChangeListener* listener,
                                                                std::optional<juce::Rectangle<int>> area);

        enum class WaitResult { finished, cancelled, interrupted, lost };

        /** Polls the target every 100 ms until its render has ended (finished, or cancelled), until
            `stop` answers true (interrupted), or until for three polls in a row no render can be
            working for it: neither queued nor running, or only queued while rendering is aborted
            (lost). Any thread but the message thread. */
        WaitResult waitForRender (RenderIntoImageTarget& target, const std::function<bool()>& stop);

        /** True while a request of the target is queued or a render runs that may be its. */
        bool isPending (RenderIntoImageTarget& target);

        /** True when rendering was stopped without a suspension that will start it again: a render
            aborted by an error the user was shown (not enough memory for the picture). Nothing
            queued runs until something enables rendering again. */
        bool isRenderingAborted();

        /** Drops the target's requests (stopping its running render with `stopRendering`, as a
            suspend guard with its clear flag does) on the message thread, then deletes it once no
            render can reach it, waiting up to 5 s; a target still in reach then is kept alive
            rather than freed under a render. */
        void release (juce::Thread* caller, std::unique_ptr<RenderIntoImageTarget> target, bool stopRendering);
    }
}
