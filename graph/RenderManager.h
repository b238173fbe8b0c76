#pragma once

#include "graph/RenderItem.h"
#include "graph/RenderTargetContext.h"
#include "base/Singleton.h"
#include <atomic>
#include <functional>

namespace quill
{
    /** The main window's content component as the render manager sees it. It registers itself at
        start-up and then starts the manager's queue thread. */
    class IRenderDisplayComponent
    {
    public:
        virtual ~IRenderDisplayComponent() = default;

        /** The priority of a pin request submitted with priority 0 (0 when the callbacks belong to
            none of its viewers). */
        virtual int getRenderPriority (OutputPin* pin, IRenderCallbacks* callbacks) = 0;

        /** The same for a variation request. */
        virtual int getVariationRenderPriority (IRenderVariation* variation, IRenderCallbacks* callbacks) = 0;

        /** Refreshes the views that show render results. */
        virtual void refreshRenderDisplay() = 0;

        /** Requests the graph editor's node previews. */
        virtual void renderNodePreviews() = 0;
    };

    //==============================================================================
    /** Every render enters here: requests are queued by priority, one at a time is started on the
        render execution thread, and the requester hears about progress and results through its
        IRenderCallbacks.

        The manager also owns the brakes of the pipeline: stopping the running render, emptying the
        queue, refusing new requests, and the suspend counter of RenderSuspendGuard. Its
        RenderTimer refreshes the display of render results on the message thread at most every
        300 ms.

        Its queue thread ("Main Render Queue Thread") looks at the queue every 10th turn of a 1 ms
        wait and starts at most one job per look, and only while the execution thread is idle.

        Locks: the queue lock guards the queue, the state lock the enabled and interrupted flags, the
        current-item lock the current item. Whoever needs both takes the queue lock first; the queue
        thread, which holds the current-item lock, only tries the queue lock and gives up its turn
        when it is busy. No lock is held while waiting for the execution thread.
    */
    class RenderManager : public juce::Thread,
                          public Singleton<RenderManager>
    {
    public:
        /** Render priorities in use. */
        enum Priority
        {
            askDisplayPriority  = 0,
            simpleThumbnailPriority = 1,
            previewPriority     = 16,
            raisedPriority      = 2048,
            finalRenderPriority = 8192
        };

        // The process-wide manager comes from getInstance, made on first use (its timer starts;
        // the queue thread is started by the display component, or by whoever drives the queue).
        // deleteInstance stops the queue thread and the running job before it destroys it.

        ~RenderManager() override;

        //==============================================================================
        // Requests

        /** Submits a pin request. Refusals (stopping, blocked queue, closing) are told through
            renderQueued; a pin without output area through renderReset, then renderQueued. A
            request with the same callbacks and priority as the running one interrupts it. */
        void enqueueRender (OutputPin* pin, IRenderCallbacks* callbacks, IRenderTargetContext* context,
                            juce::Rectangle<int> rectangle, IRenderVariation* variation, int priority);

        /** enqueueRender without callbacks, rectangle and variation (graph-editor node previews). */
        void enqueuePinPreview (OutputPin* pin, IRenderTargetContext* context, int priority);

        /** Submits a variation request; the running request is not touched. */
        void enqueueVariation (IRenderVariation* variation, IRenderCallbacks* callbacks, IRenderTargetContext* context,
                               juce::Rectangle<int> rectangle, SceneRenderMode mode, int priority);

        /** Submits a final render with priority 8192: empties the results folder, switches the
            variation to full scale and takes the rectangle from the provider (none: the whole
            canvas). 0 when queued or refused (a refused one puts the preview scale back and is told
            through renderQueued), 1 when preparing it failed (an image-cache failure is shown in a
            warning box). Nothing happens for a null variation (0). */
        int enqueueFinalRender (IRenderVariation* variation, IRenderCallbacks* callbacks,
                                IRenderRectProvider* rectProvider, IRenderTargetContext* context);

        /** Gives the queued request of these callbacks priority 2048; nothing while a job runs. */
        void raisePriority (IRenderCallbacks* callbacks);

        //==============================================================================
        // Control

        /** Stops the running job and disables rendering; true. */
        bool stopRendering();

        /** Drops every queued request (each told renderQueued) and kills the current item; the
            running job itself is not stopped. */
        void clearQueue();

        /** stopRendering, then clearQueue; true (at once while stopping). */
        bool abortAll();

        /** Cancels the running request of these callbacks, or drops their first queued one; false
            when there was none. */
        bool cancelRequestsFor (IRenderCallbacks* callbacks);

        /** Drops the queued requests whose callbacks the predicate accepts; with `stop` also stops
            the running job and enables rendering again. */
        void removeRequestsMatching (const std::function<bool (IRenderCallbacks*)>& predicate, bool stop);

        void enableRendering();
        bool isRenderingEnabled() const noexcept     { return enabled.load(); }

        /** Enabled and not suspended. */
        bool mayRender() const noexcept;

        /** True while stopRendering runs. */
        bool isStopping() const noexcept             { return stopping.load(); }

        /** While the block counter is not 0, new requests are refused. */
        void blockQueue() noexcept                   { ++blockCount; }
        void unblockQueue() noexcept                 { --blockCount; }

        /** Sets the render-suspend counter and answers its old value (batch, export, host code). */
        static int exchangeSuspendCount (int value) noexcept;

        /** Stops and clears (unless stopping), stops the timer, deletes the render results. */
        void shutdown();

        //==============================================================================
        // Queries

        /** The first queued request's priority; 0 for an empty queue. */
        int getQueueHeadPriority();

        /** Size and scale of the current request's target while rendering is enabled, else of the
            manager's default context (the current project's preview). */
        void getCurrentTargetSize (int& width, int& height);
        float getCurrentTargetScale();

        /** The largest preview render size: 65000 in plug-in mode; while no display component is
            registered, the headless budget a caller stated (800 unless one did); else
            "rendermanager.maxpreviewsize" (default defaultDisplayBudget). */
        int getRenderSizeBudget();

        /** The budget with a display unless the settings say otherwise: the largest side of a
            picture the program opens (the image sources lower their Resize (%) to the budget,
            so a smaller one made the final render and the saved file of a large photo smaller
            than the photo; the previews are fitted to the viewport anyway). */
        static constexpr int defaultDisplayBudget = 30000;

        /** What a caller without a display (batch work, tools, tests) wants as its render size
            budget: pixels, noHeadlessBudget for none (the largest size), or defaultHeadlessBudget
            to go back to 800. */
        void setHeadlessRenderSizeBudget (int pixels) noexcept;
        static constexpr int noHeadlessBudget = 0, defaultHeadlessBudget = -1;

        /** True when the budget comes from the headless default, not from a display or a caller. */
        bool isRenderSizeBudgetUnstated();

        /** Asks the display component for the graph editor's node previews. */
        void requestNodePreviews();

        /** Marks the display as due for a refresh at the timer's next turn. */
        void requestDisplayUpdate() noexcept;

        /** requestDisplayUpdate on the manager when it exists (render threads never create it). */
        static void requestDisplayUpdateIfRunning() noexcept;

        /** Registers the display component (not owned; null unregisters). */
        void setDisplayComponent (IRenderDisplayComponent* component) noexcept { displayComponent.store (component); }
        IRenderDisplayComponent* getDisplayComponent() const noexcept          { return displayComponent.load(); }

        /** A queued request, as the queue's diagnostics list it. */
        struct QueuedRequest
        {
            IRenderCallbacks* callbacks;
            OutputPin* pin;
            IRenderVariation* variation;
            int priority;
            bool finalRender;
        };

        /** The requests waiting to start in queue order, a postponed current request first. */
        std::vector<QueuedRequest> getQueuedRequests();

        /** True while the manager holds a current item. */
        bool hasCurrentItem();

        //==============================================================================
        /** The queue thread's body. */
        void run() override;

    private:
        friend void renderPinSynchronously (OutputPin* pin, IRenderTargetContext* context);
        class RenderTimer;

        friend class Singleton<RenderManager>;
        RenderManager();

        /** Stops the queue thread and the running job while the accessor still answers. */
        void prepareForDeletion();

        bool addToQueue (std::unique_ptr<RenderItem>& item);
        void sortQueue();
        void startItem();
        void setCurrentItem (RenderItem* item);
        void runTurn (int turn);

        juce::OwnedArray<RenderItem> queue;
        std::unique_ptr<RenderItem> currentItem;
        std::atomic<IRenderTargetContext*> currentContext { nullptr };

        std::atomic<bool> enabled { true }, interrupted { false }, stopping { false };
        std::atomic<bool> queueChanged { false };   ///< a request came: the next turn looks at the queue
        std::atomic<int> blockCount { 0 }, synchronousRenders { 0 };
        std::atomic<IRenderDisplayComponent*> displayComponent { nullptr };
        std::atomic<int> headlessBudget { defaultHeadlessBudget };

        std::unique_ptr<DefaultRenderTargetContext> defaultContext;
        std::unique_ptr<RenderTimer> timer;

        juce::CriticalSection queueLock, stateLock, currentItemLock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderManager)
    };

    //==============================================================================
    /** Renders one pin at once on the execution thread and returns when the job has finished.
        Nothing for a null pin or one without output area. The queue starts no job meanwhile; a
        queued request that the job interrupts goes back to the queue. Open suspend guards do not
        cancel the job: their count is set aside for it and given back afterwards. Called on a
        render thread (a filter asking for a pin inside a render), it computes the pin on the
        calling thread instead, since the execution thread cannot wait for itself. */
    void renderPinSynchronously (OutputPin* pin, IRenderTargetContext* context);
}
