#pragma once

#include "ui/viewports/IRenderingControlListener.h"

namespace quill
{
    /** A list of IRenderingControlListeners (not owned, each at most once), kept in the order they
        were added; the graph editor's frame is one and forwards the user's rendering controls
        through it. Message thread. */
    class RenderingControlEventSource
    {
    public:
        virtual ~RenderingControlEventSource() = default;

        void addRenderingControlListener (IRenderingControlListener* listener)
        {
            if (listener != nullptr)
                renderingControlListeners.addIfNotAlreadyThere (listener);
        }

        void removeRenderingControlListener (IRenderingControlListener* listener)
        {
            renderingControlListeners.removeFirstMatchingValue (listener);
        }

        int getNumRenderingControlListeners() const noexcept   { return renderingControlListeners.size(); }

        /** Tells every listener, in order, that the user asked to stop the running render; a
            listener may remove itself meanwhile. */
        void notifyAbortRequested()
        {
            for (int i = 0; i < renderingControlListeners.size(); ++i)
            {
                auto* l = renderingControlListeners.getUnchecked (i);
                l->abortRequested();

                if (i < renderingControlListeners.size() && renderingControlListeners.getUnchecked (i) != l)
                    --i;   // the listener removed itself: the next one moved into its place
            }
        }

    private:
        juce::Array<IRenderingControlListener*> renderingControlListeners;
    };
}
