#pragma once

#include "base/QuillJuce.h"
#include "foundation/RenderMode.h"

namespace quill
{
    class XImage;
    class OutputPin;

    /** A queued or running render request, as its callbacks see it. */
    class IRenderItem
    {
    public:
        virtual ~IRenderItem() = default;

        /** Marks the request as no longer wanted: it is dropped without running. */
        virtual void invalidate() = 0;
    };

    /** What a requester of a render hears about it. Implementations lock their own state:
        tileRendered, progressChanged, renderStarted and renderFinished come from render threads. */
    class IRenderCallbacks
    {
    public:
        virtual ~IRenderCallbacks() = default;

        /** A finished tile: the image (valid during the call only) and its rectangle in target
            coordinates. An empty rectangle or a null image means there is nothing to take. */
        virtual void tileRendered (const XImage* tileImage, juce::Rectangle<int> tileRect, OutputPin* targetPin) = 0;

        /** Progress 0 to 1 of a long job (the message is always empty). */
        virtual void progressChanged (double progress, OutputPin* targetPin, const juce::String& message) = 0;

        /** The job's size, announced at enqueue or at its start. */
        virtual void renderStarted (int width, int height, int reserved, OutputPin* targetPin) = 0;

        /** The target pin has no output area. */
        virtual void renderReset() = 0;

        /** The end of a job that got past its start; cancelled when it did not complete. */
        virtual void renderFinished (bool cancelled, OutputPin* targetPin) = 0;

        /** Render-mode bits (RenderMode): 1 announce at enqueue, 2 refresh the display, 4 passed to the filters. */
        virtual int getRenderMode()     { return 0; }

        /** A request of these callbacks ended without running. */
        virtual void renderQueued() = 0;

        /** A request for these callbacks was made. */
        virtual void setRenderItem (IRenderItem* item) = 0;

        /** A request for these callbacks is destroyed while still alive. */
        virtual void clearRenderItem (IRenderItem* item) = 0;

        /** The object the request keeps alive while it exists, or null. */
        virtual juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() = 0;

        /** A name for diagnostics; empty by default. */
        virtual juce::String getName()  { return {}; }
    };
}
