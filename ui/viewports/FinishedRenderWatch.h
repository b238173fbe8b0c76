#pragma once

#include "ui/viewports/IViewport2DListener.h"
#include "ui/viewports/Viewport2D.h"
#include <functional>

namespace quill
{
    /** Calls its function after every render of the watched viewport that was not cancelled (the
        browsers re-read their rows' pictures then). One viewport at a time; message thread. */
    class FinishedRenderWatch : private IViewport2DListener
    {
    public:
        explicit FinishedRenderWatch (std::function<void()> onFinished) : finished (std::move (onFinished)) {}
        ~FinishedRenderWatch() override                 { watch (nullptr); }

        /** Listens to the viewport instead of the one before (null: to none). */
        void watch (Viewport2D* viewport)
        {
            if (watched != nullptr)
                watched->removeViewport2DListener (this);
            watched = viewport;
            if (viewport != nullptr)
                viewport->addViewport2DListener (this);
        }

        FinishedRenderWatch (const FinishedRenderWatch&) = delete;
        FinishedRenderWatch& operator= (const FinishedRenderWatch&) = delete;

    private:
        void renderingFinished (Viewport2D*, bool cancelled) override
        {
            if (! cancelled && finished)
                finished();
        }

        std::function<void()> finished;
        juce::Component::SafePointer<Viewport2D> watched;
    };
}
