#pragma once

#include "graph/RenderCallbacks.h"

namespace quill
{
    class Object;
    class Variation;

    /** What a render for output asks of the rendering side: the sizes to render at, the brakes and
        the two kinds of request. The save dialog uses the render queue (RenderQueueOutputService);
        tests script it. Message thread. */
    class IOutputRenderService
    {
    public:
        virtual ~IOutputRenderService() = default;

        /** The canvas size times the preview scale. */
        virtual juce::Point<int> getPreviewSize() = 0;
        /** The canvas size. */
        virtual juce::Point<int> getFullSize() = 0;

        /** True while a render runs, and whether the one started last is a final render. */
        virtual bool isRenderRunning() = 0;
        virtual bool isFinalRender() = 0;

        /** Stops the running render and drops every queued one. */
        virtual void stopAllRendering() = 0;

        /** True while a request of these callbacks is queued, or some render may still be
            running for them. */
        virtual bool isPending (IRenderCallbacks* callbacks) = 0;

        /** Leaves compositing guides out of the next render, lets it run (suspend count 0) and,
            for a preview, marks every image source dirty at the current scale. */
        virtual void prepareOutputRender (bool preview) = 0;

        /** Queues a render of the whole variation (priority 2) / a final render; rendering is
            enabled afterwards. */
        virtual void enqueuePreview (IRenderCallbacks* callbacks) = 0;
        virtual void enqueueFinal (IRenderCallbacks* callbacks) = 0;

        /** Drops every request of these callbacks, queued, running or ended but still held, so
            that nothing reaches them once they are deleted. */
        virtual void forget (IRenderCallbacks* callbacks) = 0;

        /** Sets the object's source to the input size (keeping resolution, unit and resampling)
            and the canvas to the object's image size, with the queue blocked meanwhile. */
        virtual void useInputSize (Object* object, juce::Point<int> inputSize) = 0;
    };

    //==============================================================================
    /** The output renders of a variation through the render queue and the execution thread. */
    class RenderQueueOutputService : public IOutputRenderService
    {
    public:
        /** The variation is not owned and must outlive the service. */
        explicit RenderQueueOutputService (Variation* variation);

        juce::Point<int> getPreviewSize() override;
        juce::Point<int> getFullSize() override;
        bool isRenderRunning() override;
        bool isFinalRender() override;
        void stopAllRendering() override;
        bool isPending (IRenderCallbacks* callbacks) override;
        void prepareOutputRender (bool preview) override;
        void enqueuePreview (IRenderCallbacks* callbacks) override;
        void enqueueFinal (IRenderCallbacks* callbacks) override;
        void useInputSize (Object* object, juce::Point<int> inputSize) override;
        void forget (IRenderCallbacks* callbacks) override;

    private:
        Variation* const variation;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderQueueOutputService)
    };
}
