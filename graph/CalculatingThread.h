#pragma once

#include "graph/RenderCallbacks.h"
#include "graph/RenderScene.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    class RenderExecutionThread;
    class RenderContext;

    /** A render thread that can say for which callbacks it works. */
    class IQueryRenderCallbacks
    {
    public:
        virtual ~IQueryRenderCallbacks() = default;

        /** The callbacks of the job the thread works for, or null. */
        virtual IRenderCallbacks* getRenderCallbacks() = 0;

        /** The callbacks of the job the calling thread works for; null on threads that are no
            render threads. */
        static IRenderCallbacks* getForCurrentThread();
    };

    //==============================================================================
    /** One tile worker: computes one tile of a render job by pulling images through the graph and
        hands it to the job's callbacks.

        A pin worker copies the pin's image over its tile (placed at the object's position when the
        job names a variation and a rectangle); a scene worker copies the canvas background and
        composites the variation's objects back to front, each with its blending mode, opacity and
        image mask. The finished tile goes through the display transform and is delivered unless
        the worker was told to exit or the render was cancelled.

        Created and started by the execution thread, deleted by it once it no longer runs.
    */
    class CalculatingThread : public juce::Thread,
                              public IQueryRenderCallbacks
    {
    public:
        /** What a worker needs of its job. */
        struct Job
        {
            OutputPin::Ptr pin;                          ///< pin workers; null for scene workers
            IRenderTargetContext* context = nullptr;
            IRenderVariation* variation = nullptr;
            juce::Rectangle<int> jobRectangle;           ///< empty: the whole target
            SceneRenderMode mode = SceneRenderMode::allObjects;   ///< object selection of scene workers
            bool finalRender = false;
            IRenderCallbacks* callbacks = nullptr;
        };

        CalculatingThread (const Job& job, juce::Rectangle<int> tile, RenderExecutionThread& owner);
        ~CalculatingThread() override;

        IRenderCallbacks* getRenderCallbacks() override   { return job.callbacks; }

        /** The tile this worker computes. */
        juce::Rectangle<int> getTile() const noexcept     { return tile; }

        /** Computes and delivers the tile; exceptions end the worker (an image-cache failure shows
            its message and aborts the renders, anything else goes to the unhandled-exception
            handler). */
        void run() override;

        /** True once run() has done its work: the thread is about to end, so waiting for it takes
            no time. */
        bool hasFinishedWork() const noexcept { return finishedWork.load(); }

        /** The render mode of the job the calling thread computes a tile for; 0 elsewhere. */
        static int getCurrentThreadRenderMode() noexcept;

        /** Scales every byte (alpha and premultiplied colour) of the image by percent / 100. */
        static void applyOpacity (XImage& image, float percent) noexcept;

    private:
        void renderTile();
        void renderPinTile (XImage& tileImage, RenderContext& context);
        void renderSceneTile (XImage& tileImage, RenderContext& context);
        bool stopped() const;

        const Job job;
        const juce::Rectangle<int> tile;
        RenderExecutionThread& owner;
        std::atomic<bool> finishedWork { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalculatingThread)
    };

    /** The top-level object of the variation whose graph holds a filter with this output pin, or
        null. `stop` is asked between steps; when it answers true the search ends with null. */
    IRenderSceneObject* findObjectHoldingPin (IRenderVariation& variation, OutputPin* pin,
                                              const std::function<bool()>& stop = {});
}
