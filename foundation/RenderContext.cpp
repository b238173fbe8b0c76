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
        other.listener = nullptr;
        other.standAlone = false;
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

    bool RenderContext::isCancelled (RenderContext* ctx)
    {
        if (ctx == nullptr)
            return false;
        if (ctx->cancelled)
            return true;

        bool stop;
        if (ctx->target != nullptr)
            stop = ctx->target->isRenderCancelled();
        else if (ctx->standAlone)
            stop = false;
        else
        {
            auto* state = RenderPipelineState::get();
            stop = state != nullptr && state->isRenderCancelled();
        }

        if (stop)
            ctx->cancelled = true;
        return stop;
    }

    void RenderContext::reportProgress (RenderContext* ctx, juce::int64 units)
    {
        if (ctx == nullptr)
            return;

        if (ctx->target != nullptr && ! ctx->cancelled)
        {
            if (ctx->target->isRenderCancelled())
                ctx->cancelled = true;
            else
                ctx->target->reportRenderProgress (units);
        }

        if (ctx->listener != nullptr)
            ctx->listener->progressUnits (units);
    }

    int RenderContext::getRenderMode (const RenderContext* ctx)
    {
        if (ctx == nullptr)
            return 0;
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
            if (remembered.getWidth() > 0 && remembered.getHeight() > 0)
                context->setArea (remembered);
            else
                context->setArea ({});
        }
    }
}
