#include "graph/RenderTargetContext.h"

namespace quill
{
    std::unique_ptr<DefaultRenderTargetContext> DefaultRenderTargetContext::create()
    {
        return std::make_unique<DefaultRenderTargetContext>();
    }

    void DefaultRenderTargetContext::getTargetSize (int& width, int& height)
    {
        width = height = 0;
        if (auto* info = RenderCanvasInfo::get())
        {
            width = (int) info->getScaledWidth();
            height = (int) info->getScaledHeight();
        }
    }

    float DefaultRenderTargetContext::getScale()
    {
        auto* info = RenderCanvasInfo::get();
        return info != nullptr ? info->getPreviewScale() : 1.0f;
    }

    juce::Rectangle<int>& ViewportRenderRectProvider::getRenderRect (juce::Rectangle<int>& rect)
    {
        rect = {};
        if (source != nullptr)
            rect = source->getCurrentRenderRectangle();
        return rect;
    }
}
