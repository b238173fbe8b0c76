#pragma once

#include <utility>

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <atomic>
#include <optional>

namespace quill
{
    /** Lets a cancel question that would answer "no" go unasked.

        The states behind a cancel question raise the hint each time they may have begun to
        answer "cancelled" (after changing themselves); a question asked in full that answers "no"
        lowers it again to what had been raised before it was asked. While nothing has been raised
        since the last lowering the hint is quiet, and the question would answer "no": a caller
        may take that answer without asking. A raise that comes while a question is in full flight
        keeps the hint up, so no cancel is lost: the next question is asked in full.
    */
    class RenderCancelHint
    {
    public:
        /** True while nothing was raised since a full question last answered "no". */
        bool isQuiet() const noexcept   { return raised.load() == lowered.load(); }

        /** Called by a state after it may have begun to answer "cancelled". */
        void raise() noexcept           { ++raised; }

        /** Asks the question in full; when it answers "no", lowers the hint to what had been
            raised before asking. Answers the question's answer. */
        template <typename Question>
        bool ask (Question&& question)
        {
            const auto seen = raised.load();
            const bool stop = question();

            if (! stop)
                for (auto current = lowered.load(); current < seen && ! lowered.compare_exchange_weak (current, seen);) {}

            return stop;
        }

        /** A hint nobody raises, for a question that always answers "no". */
        static RenderCancelHint& neverRaised() noexcept;

    private:
        std::atomic<juce::uint64> raised { 0 }, lowered { 0 };
    };

    /** A filter as its render contexts see it: progress sink, cancel question and render scale. */
    class IRenderCallbackTarget
    {
    public:
        virtual ~IRenderCallbackTarget() = default;
        /** Receives finished work units. */
        virtual void reportRenderProgress (juce::int64 units) = 0;
        /** True when running work should stop. */
        virtual bool isRenderCancelled() = 0;
        /** The scale of the render target (1 at full size). */
        virtual double getRenderScale() = 0;
        /** A hint that covers isRenderCancelled while the installed RenderPipelineState stays the
            same (see RenderCancelHint); null, the default, when every question must be asked. */
        virtual RenderCancelHint* getCancelHint()   { return nullptr; }
    };

    /** Receives progress units reported on a context. */
    class IRenderProgressListener
    {
    public:
        virtual ~IRenderProgressListener() = default;
        virtual void progressUnits (juce::int64 units) = 0;
    };

    /** What a context needs of the render pipeline when it has no target of its own. The pipeline
        installs itself; with none installed nothing is cancelled and the render mode is 0. */
    class IRenderPipelineState
    {
    public:
        virtual ~IRenderPipelineState() = default;
        /** The render manager's stop state. */
        virtual bool isRenderCancelled() = 0;
        /** The render mode of the job the calling thread works for, 0 for none. */
        virtual int getCurrentThreadRenderMode() = 0;
        /** A hint that covers isRenderCancelled (see RenderCancelHint); null, the default, when
            every question must be asked. */
        virtual RenderCancelHint* getCancelHint()   { return nullptr; }
    };

    /** The installed render pipeline state. */
    struct RenderPipelineState : ServiceSlot<RenderPipelineState, IRenderPipelineState> {};

    /** The context of one filter computation: the rectangle to compute (none: the whole output),
        the target for progress and cancellation, a sticky cancelled flag and the render mode.

        Contexts are passed by pointer and may be null; every accessor is static and accepts a null
        context, answering the defaults (whole output, not cancelled, scale 1, mode 0).
        A context belongs to the one thread that runs the computation.
    */
    class RenderContext
    {
    public:
        using Area = std::optional<juce::Rectangle<int>>;

        RenderContext (IRenderCallbackTarget* target = nullptr, Area area = {}, bool cancelled = false, int renderMode = 0);

        /** A sub-context for one step of a calculation: the given area (none: a copy of this one's),
            the same target, cancelled flag and render mode; the listener and the stand-alone flag
            are not carried over. Afterwards the two are independent: an area change or a cancel
            seen through one does not reach the other. */
        RenderContext createSubContext (Area area = {}) const;

        /** The same sub-context on the heap. */
        std::unique_ptr<RenderContext> clone (Area area = {}) const;

        /** Builds the same sub-context into an existing object. */
        void cloneInto (RenderContext& other, Area area = {}) const;

        void setArea (Area area) noexcept       { areaToCompute = area; }
        void setTarget (IRenderCallbackTarget* t) noexcept { target = t; forgetHint(); }
        IRenderCallbackTarget* getTarget() const noexcept  { return target; }
        void setProgressListener (IRenderProgressListener* l) noexcept { listener = l; }
        /** With the flag set and no target, the render pipeline's stop state is not consulted. */
        void setStandalone (bool b) noexcept    { standAlone = b; forgetHint(); }
        void setStandAlone (bool b) noexcept    { standAlone = b; forgetHint(); }
        bool isStandAlone() const noexcept      { return standAlone; }
        void setCancelled() noexcept            { cancelled = true; }
        void setRenderMode (int m) noexcept     { renderMode = m; }

        /** The area to compute, none for the whole output (and for a null context). */
        static Area getArea (const RenderContext* ctx) noexcept;

        /** 1 for a null context or one without target; else the target's render scale. */
        static double getScale (const RenderContext* ctx);

        /** Sticky: once true, stays true. Null contexts never cancel. Kernels ask it every few
            pixels, so a question that its target's or the pipeline's hint says would answer "no"
            is answered here without being asked. */
        static bool isCancelled (RenderContext* ctx)
        {
            if (ctx == nullptr)
                return false;
            if (ctx->cancelled)
                return true;
            if (wouldAnswerNoUnasked (ctx))
                return false;
            return askIfCancelled (*ctx);
        }

        /** True when isCancelled would answer "no" now without asking anything (its hint is
            quiet): questions asked one after another may then all be taken as "no" at once. */
        static bool wouldAnswerNoUnasked (const RenderContext* ctx) noexcept
        {
            return ctx != nullptr && ! ctx->cancelled && ctx->hint != nullptr
                && RenderPipelineState::get() == ctx->hintState && ctx->hint->isQuiet();
        }

        /** Passes finished units to the target (unless cancelled) and to the listener. */
        static void reportProgress (RenderContext* ctx, juce::int64 units);

        /** The context's render mode, else the current render job's, else 0. */
        static int getRenderMode (const RenderContext* ctx);

        /** The installed render pipeline state (RenderPipelineState), or null. */
        static IRenderPipelineState* getPipelineState() noexcept   { return RenderPipelineState::get(); }

        /** Sets a context's area for a scope. On entry it remembers the area (an empty rectangle
            when there is none); on exit it puts it back when its width and height are both above 0,
            else it leaves the context without an area. A null context is ignored. */
        class ScopedArea
        {
        public:
            ScopedArea (RenderContext* ctx, Area area);
            ~ScopedArea();

        private:
            RenderContext* context;
            juce::Rectangle<int> remembered;
            JUCE_DECLARE_NON_COPYABLE (ScopedArea)
        };

    private:
        static bool askIfCancelled (RenderContext& ctx);
        bool askQuestion();

        // Another target or stand-alone state asks another question: its hint is found anew.
        void forgetHint() noexcept              { hint = nullptr; hintState = nullptr; hintResolved = false; }

        IRenderCallbackTarget* target = nullptr;
        IRenderProgressListener* listener = nullptr;
        Area areaToCompute;
        bool cancelled = false;
        bool standAlone = false;
        int renderMode = 0;

        // The hint that covers this context's question, found at its first question and again
        // whenever the installed pipeline state changed; null when every question is asked.
        RenderCancelHint* hint = nullptr;
        IRenderPipelineState* hintState = nullptr;
        bool hintResolved = false;
    };

    /** Progress that a row loop reports as it goes, passed on in batches. A report after every
        row of every tile worker would make the workers meet at the filter's shared counters tens
        of thousands of times a picture; batched, a 256 x 256 tile reports about once. The units
        reach the context whenever `batchUnits` have gathered and when the tally goes, so a loop
        that finishes has reported exactly what it did (a render cancelled meanwhile drops them,
        as reportProgress does). Belongs to the thread of its loop. */
    class RenderProgressTally
    {
    public:
        explicit RenderProgressTally (RenderContext* c) noexcept : context (c) {}
        ~RenderProgressTally()                  { flush(); }

        void add (juce::int64 units)
        {
            if (context == nullptr)
                return;
            pending += units;
            if (pending >= batchUnits)
                flush();
        }

        /** Reports what has gathered now. */
        void flush()
        {
            if (pending != 0)
                RenderContext::reportProgress (context, std::exchange (pending, 0));
        }

        static constexpr juce::int64 batchUnits = 65536;

    private:
        RenderContext* const context;
        juce::int64 pending = 0;

        JUCE_DECLARE_NON_COPYABLE (RenderProgressTally)
    };

    using ScopedRenderArea = RenderContext::ScopedArea;

}
