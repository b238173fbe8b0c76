#pragma once

#include "base/ServiceSlot.h"
#include "base/Singleton.h"
#include "graph/RenderCallbacks.h"
#include "graph/RenderScene.h"
#include "model/pins/OutputPin.h"
#include <atomic>

namespace quill
{
    class CalculatingThread;
    class GenericFilter;

    /** Colour management's conversion of delivered tiles into the display's colour space. Colour
        management installs it while it is switched on; with none installed tiles are delivered as
        they were computed. Called on tile workers at the same time: it must be thread-safe. */
    class IRenderDisplayTransform
    {
    public:
        virtual ~IRenderDisplayTransform() = default;

        /** Converts the tile image in place. */
        virtual void convertTile (XImage& tile, RenderContext* context) = 0;
    };

    //==============================================================================
    /** The thread that runs one render job at a time: one output pin (a pin job) or a whole
        variation with its objects composited over the canvas background (a scene job, final or
        preview).

        A job cuts its target into tiles (RenderOrderGenerator), keeps up to the configured number
        of tile workers (CalculatingThread) running, one per tile, reaps them, reports progress to
        the job's callbacks and, at the end of a completed final render, writes the result files.

        The job fields are written only while the thread is idle: a new pin job cancels the running
        one and waits for it; a new scene job waits for it without cancelling. Starters serialise
        on a lock of their own, so two threads starting jobs at once never mix their fields.

        Cancellation is cooperative: the thread checks its exit and cancel flags between steps,
        workers check them before copying and before delivering, filters and kernels poll their
        RenderContext (isRenderCancelled). Nothing is ever killed: a thread that holds pin, filter or
        cache locks must be allowed to leave them.

        docs/render-path.md tells the whole road of one tile, from the render queue through this
        thread, the tile workers, the pins and filters to the image cache, and the lock order
        across those classes.
    */
    class RenderExecutionThread : public juce::Thread,
                                  public Singleton<RenderExecutionThread>
    {
    public:
        /** The process-wide thread, created on first use; null once shut-down has begun. While it
            exists, the render pipeline's services (RenderPipelineServices: cancel state, render
            environment, final-render query of the tile order, the image cache's cancel request)
            answer for it. */
        static RenderExecutionThread* getInstance();

        // getInstanceWithoutCreating and deleteInstance come from the accessor; deleteInstance
        // cancels and waits for the running job before it destroys the thread.

        ~RenderExecutionThread() override;

        //==============================================================================
        /** Starts a pin job: cancels and waits for a running job first, holds the pin (until the
            next job replaces it), sets the job fields (mode 2) and starts the thread. `variation`
            is the one whose object holds the pin, or null; with it and a non-empty rectangle the
            workers place the pin's image at the object's position. False when nothing was started
            (shutting down, no pin). */
        bool startPinJob (OutputPin* pin, IRenderCallbacks* callbacks, juce::Rectangle<int> rectangle,
                          IRenderVariation* variation, bool finalRender, IRenderTargetContext* context);

        /** startPinJob with the final flag clear: how an output pin asks to be rendered. */
        bool startRender (OutputPin* pin, IRenderCallbacks* callbacks, juce::Rectangle<int> rectangle,
                          IRenderVariation* variation, IRenderTargetContext* context);

        /** Starts a scene job: waits (9 ms steps) while a job still runs, without cancelling it,
            drops the held pin, sets the job fields and starts the thread. */
        bool startJob (IRenderVariation* variation, IRenderCallbacks* callbacks, juce::Rectangle<int> rectangle,
                       SceneRenderMode mode, bool finalRender, IRenderTargetContext* context);

        /** startJob with the final flag clear. */
        bool startSceneJob (IRenderVariation* variation, IRenderCallbacks* callbacks, juce::Rectangle<int> rectangle,
                            SceneRenderMode mode, IRenderTargetContext* context);

        /** startJob of all objects with the final flag set. */
        bool startFinalSceneJob (IRenderVariation* variation, IRenderCallbacks* callbacks, juce::Rectangle<int> rectangle,
                                 IRenderTargetContext* context);

        /** Sets the cancel flag and, when the thread runs, tells it to exit and waits until it has
            stopped: on the message thread in 100 ms waits with the message loop running 100 ms
            after each; elsewhere in 10 000 ms rounds, logging each round that ends with the thread
            still running. Then clears the cancel flag. Called on the execution thread or a worker
            it only sets the flags, since those threads cannot wait for themselves. */
        void cancelAndWait();

        /** Sets the cancel flag and tells the thread to exit, without waiting. */
        void requestCancel();

        /** cancelAndWait when the running job reports to these callbacks: their owner calls it on
            its way to deletion, so the job's last reports do not reach freed memory. */
        void cancelJobFor (IRenderCallbacks* callbacksGoing);

        //==============================================================================
        /** True while a job runs. */
        bool isRenderRunning() const noexcept           { return isThreadRunning(); }

        /** True when the job started last is a final render. */
        bool isFinalRender() const noexcept             { return finalFlag.load(); }

        /** True while a final render runs. */
        bool isFinalRenderRunning() const noexcept      { return finalFlag.load() && isThreadRunning(); }

        /** The cancel flag. */
        bool isCancelRequested() const noexcept         { return cancelFlag.load(); }

        /** True when the job that ran last reached its end without being told to exit or cancelled. */
        bool lastJobCompleted() const noexcept          { return completedFlag.load(); }

        /** While set, preview object collection leaves compositing guides out; the host connection
            sets it before it renders for the host, and a job that reaches its normal end clears it. */
        void setExcludeGuides (bool shouldExclude) noexcept { excludeGuidesFlag.store (shouldExclude); }
        bool isExcludingGuides() const noexcept         { return excludeGuidesFlag.load(); }

        /** True while the running job was cancelled or told to exit. */
        bool isJobCancelled() const noexcept;

        /** True when the calling thread is this thread or one of its tile workers. */
        bool isCalledFromRenderThread() const;

        //==============================================================================
        /** Colour management's display conversion, when installed. */
        struct DisplayTransform : ServiceSlot<DisplayTransform, IRenderDisplayTransform> {};
        static IRenderDisplayTransform* getDisplayTransform() noexcept  { return DisplayTransform::get(); }

        /** Runs one job (the thread's body). */
        void run() override;

    private:
        friend class CalculatingThread;
        struct ProgressEntry;

        friend class Singleton<RenderExecutionThread>;
        RenderExecutionThread();

        /** Cancels and waits for the running job while the accessor still answers. */
        void prepareForDeletion();

        /** What a starter sets of the next job. */
        struct JobFields
        {
            OutputPin* pin;                     ///< null for a scene job
            IRenderVariation* variation;
            IRenderTargetContext* context;
            juce::Rectangle<int> rectangle;
            SceneRenderMode mode;
            IRenderCallbacks* callbacks;
            bool finalRender;
        };

        /** What startPinJob and startJob share: the running job cancelled and waited for (pin
            jobs) or only waited for, then the fields set under the start lock and the thread
            started. */
        bool startWithFields (const JobFields& fields, bool cancelRunningJob);

        struct JobEndReport;

        void runJob();
        // The steps of runJob, in their order.
        void beginJobState();
        /** renderStarted with the pin's output size or the canvas's scaled one. */
        void announceStart (IRenderCallbacks& callbacks, OutputPin* pin, IRenderVariation* variation);
        /** The size the job tiles (at least 1 x 1); false for a pin without an output area or owner. */
        bool findJobSize (OutputPin* pin, IRenderVariation* variation, int& width, int& height);
        /** The tiles cut and computed, up to the configured number of workers at once, with progress. */
        void runTiles (const OutputPin::Ptr& pin, IRenderVariation* variation, IRenderCallbacks* callbacks, int width, int height);
        /** Whether the job completed; a completed final render's result files written. */
        void concludeJob (IRenderVariation* variation);
        bool buildProgressList (int width, int height);
        void reportProgress();
        bool readFilterProgress (GenericFilter& filter, float& done);
        void deliverRestorePreviewScale();
        bool told() const noexcept { return threadShouldExit() || cancelFlag.load(); }
        void waitForWorkers (juce::OwnedArray<CalculatingThread>& workers, bool keepAll);

        // Job fields: written by a starter while the thread is idle, under startLock.
        OutputPin::Ptr targetPin;
        IRenderVariation* targetVariation = nullptr;
        IRenderTargetContext* targetContext = nullptr;
        juce::Rectangle<int> jobRectangle;
        SceneRenderMode jobMode = SceneRenderMode::allObjects;
        IRenderCallbacks* callbacks = nullptr;

        std::atomic<bool> cancelFlag { false }, completedFlag { false }, finalFlag { false }, excludeGuidesFlag { false };
        std::atomic<bool> tileFailed { false };   // a worker of the running job met an exception
        double jobStartTime = 0;
        float totalWork = 0;
        std::vector<ProgressEntry> progressEntries;
        juce::CriticalSection startLock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderExecutionThread)
    };

    //==============================================================================
    /** The process-wide cancel test that filters, kernels, pins and the image cache ask: true while
        the running job is cancelled or told to exit, while the render manager stops rendering, and
        while a RenderSuspendGuard is held. */
    bool isRenderCancelled();

    /** True while a render job runs. */
    bool isRenderRunning();

    /** True while a final render runs. */
    bool isFinalRenderRunning();

    /** On the message thread: shows the text in a warning box titled "Quillmont", then cancels the
        running job and drops every queued render (RenderManager::abortAll). */
    void showRenderErrorAndAbort (const juce::String& text);

    /** Posts showRenderErrorAndAbort to the message thread; further posts are dropped while one is
        still waiting to be shown, so one failure met by several workers gives one box. */
    void postRenderErrorAndAbort (const juce::String& text);
}
