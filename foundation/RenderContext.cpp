/*
 * Tells a filter computation which area to compute, whether to stop and where its progress goes. A
 * context puts the cancel question to its own target or, without one, to the installed pipeline
 * state. The first question looks up a hint, and while that hint stays quiet the inline check in
 * the header answers without coming here. Sub-contexts start from a copy of this state and then go
 * their own way.
 */
#include "foundation/RenderContext.h"

namespace quill
{
    RenderContext::RenderContext (IRenderCallbackTarget* t, Area area, bool isCancelled, int mode)
        : target (t), areaToCompute (area), cancelled (isCancelled), renderMode (mode)
    {
    }

    RenderContext RenderContext::createSubContext (Area area) const
    {
        RenderContext copy;
        cloneInto (copy, area);
        return copy;
    }

    std::unique_ptr<RenderContext> RenderContext::clone (Area area) const
    {
        auto copy = std::make_unique<RenderContext>();
        cloneInto (*copy, area);
        return copy;
    }

    void RenderContext::cloneInto (RenderContext& other, Area area) const
    {
        other.target = target;
        other.areaToCompute = area.has_value() ? area : areaToCompute;
        other.cancelled = cancelled;
        other.renderMode = renderMode;
        // Units reported on the copy reach the shared target but not this context's listener.
        other.listener = nullptr;
        other.standAlone = false;
        // The same target gives the same hint; a stand-alone context's is not the copy's.
        other.hint = standAlone ? nullptr : hint;
        // A stand-alone context without a target holds the hint that is never raised. Carried
        // over, it would hide the pipeline's cancel from the copy, which does consult the
        // pipeline.
        other.hintState = standAlone ? nullptr : hintState;
        other.hintResolved = hintResolved && ! standAlone;
    }

    RenderContext::Area RenderContext::getArea (const RenderContext* ctx) noexcept
    {
        return ctx != nullptr ? ctx->areaToCompute : Area();
    }

    double RenderContext::getScale (const RenderContext* ctx)
    {
        if (ctx == nullptr || ctx->target == nullptr)
            return 1.0;
        return ctx->target->getRenderScale();
    }

    RenderCancelHint& RenderCancelHint::neverRaised() noexcept
    {
        // Both counters stay at 0, so this one shared hint is quiet for every context that uses
        // it.
        static RenderCancelHint hint;
        return hint;
    }

    bool RenderContext::askQuestion()
    {
        // A target decides even when the stand-alone flag is set; the flag only matters without
        // one.
        if (target != nullptr)
            return target->isRenderCancelled();
        if (standAlone)
            return false;

        auto* state = RenderPipelineState::get();
        return state != nullptr && state->isRenderCancelled();
    }

    bool RenderContext::askIfCancelled (RenderContext& ctx)
    {
        auto* state = RenderPipelineState::get();

        // The separate flag is needed because a null state equals the initial hintState, and a
        // null hint is a valid result of the lookup. Storing the state also lets the inline check
        // notice a changed pipeline.
        if (! ctx.hintResolved || state != ctx.hintState)
        {
            ctx.hintState = state;
            ctx.hintResolved = true;

            if (ctx.target != nullptr)
                ctx.hint = ctx.target->getCancelHint();
            else if (ctx.standAlone || state == nullptr)
                ctx.hint = &RenderCancelHint::neverRaised();   // nothing to ask: always "no"
            else
                ctx.hint = state->getCancelHint();
        }

        // Going through the hint lowers it on a "no", which makes the following questions cheap.
        // Without a hint the question is asked in full each time.
        const bool stop = ctx.hint != nullptr ? ctx.hint->ask ([&ctx] { return ctx.askQuestion(); })
                                              : ctx.askQuestion();
        if (stop)
            ctx.cancelled = true;
        return stop;
    }

    void RenderContext::reportProgress (RenderContext* ctx, juce::int64 units)
    {
        if (ctx == nullptr)
            return;

        // Reporting may itself ask the cancel question and set the sticky flag. The listener below
        // receives the units even after a cancel.
        if (ctx->target != nullptr && ! ctx->cancelled && ! isCancelled (ctx))
            ctx->target->reportRenderProgress (units);

        if (ctx->listener != nullptr)
            ctx->listener->progressUnits (units);
    }

    int RenderContext::getRenderMode (const RenderContext* ctx)
    {
        if (ctx == nullptr)
            return 0;
        // 0 means that no mode was set, so a context cannot use it to override the current job's
        // mode.
        if (ctx->renderMode != 0)
            return ctx->renderMode;
        auto* state = RenderPipelineState::get();
        return state != nullptr ? state->getCurrentThreadRenderMode() : 0;
    }


    RenderContext::ScopedArea::ScopedArea (RenderContext* ctx, Area area) : context (ctx)
    {
        if (context != nullptr)
        {
            remembered = RenderContext::getArea (context).value_or (juce::Rectangle<int>());
            context->setArea (area);
        }
    }

    RenderContext::ScopedArea::~ScopedArea()
    {
        if (context != nullptr)
        {
            // An area of 0 x 10 is not put back: the context ends up with none, which means the
            // whole output.
            if (remembered.getWidth() > 0 && remembered.getHeight() > 0)
                context->setArea (remembered);
            else
                context->setArea ({});
        }
    }
}
